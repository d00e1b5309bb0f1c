// What the view shows of an animated model at a time on its clock, read back as pixels.
#include "gltestmain.h"
#include "viewerfixture.h"

#include "modelbuilders.h"
#include "qkxm.h"
#include "tempdir.h"

#include <QImage>

#include <memory>

namespace {

constexpr int kViewSize = 200;
constexpr float kModelUnitsPerViewUnit = 128.0f;

// A flat square of the model's units, facing +z, from (x0, 0) to (x0 + 64, 64).
Mesh square(const std::string& name, float x0)
{
    return makeMesh(name, {{x0, 0, 0}, {x0 + 64, 0, 0}, {x0 + 64, 64, 0}, {x0, 64, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

AnimationKeyframe still(float index, float scale)
{
    return {index, 0, 0, 0, 0, 0, 0, scale, scale, scale};
}

} // namespace

class PlaybackTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_viewer = makeShownViewer(kViewSize, kViewSize);
        QVERIFY(m_viewer);
        lookOnlyAtDrawables(*m_viewer, qglviewer::Vec(0.0, 0.25, 3.0), qglviewer::Vec(0.0, 0.25, 0.0));
        m_model = std::make_unique<QKXM>();
        m_viewer->addToRenderList(m_model.get());
        m_background = m_viewer->grabFramebuffer().pixelColor(0, 0);
    }

    void cleanup()
    {
        if (m_viewer)
            m_viewer->clearRenderList();
        m_model.reset();
        m_viewer.reset();
    }

    // Two poses side by side, shown in turn by scale 1 and hidden by scale -1: at each
    // keyframe's time exactly its pose is drawn.
    void aFlipBookFrameShowsItsPoseAlone()
    {
        for (int pose = 0; pose < 2; ++pose) {
            Mesh level = square("pose", pose == 0 ? -80.0f : 16.0f);
            level.gameData().animation = AnimationObject{200.0f, 0.0f, {still(0, pose == 0 ? 1 : -1), still(1, pose == 0 ? -1 : 1)}};
            m_model->addMesh(level);
        }
        const auto drawn = [this](long long elapsedMs) {
            m_model->drawing().setElapsedMs(elapsedMs);
            const QImage frame = m_viewer->grabFramebuffer();
            return std::make_pair(isDrawn(frame, -48), isDrawn(frame, 48));
        };
        QCOMPARE(drawn(0), std::make_pair(true, false));
        QCOMPARE(drawn(199), std::make_pair(true, false));
        QCOMPARE(drawn(200), std::make_pair(false, true));
        QCOMPARE(drawn(400), std::make_pair(true, false));

        // The level list hides a level whatever its keyframe says.
        m_model->drawing().setLevelShown(1, false);
        QCOMPARE(drawn(200), std::make_pair(false, false));
    }

    // Rate 1, the usual rate of the game's files: the second texture frame comes after a
    // second, not after a millisecond.
    void aRateOneTextureTurnsItsFrameAfterASecond()
    {
        QImage halves(2, 1, QImage::Format_RGBA8888);
        halves.setPixelColor(0, 0, Qt::red);
        halves.setPixelColor(1, 0, Qt::blue);
        const QString texture = QString::fromStdString(m_files.file("halves.png"));
        QVERIFY(halves.save(texture));
        const Mesh shape = square("body", -32.0f);
        Mesh body;
        body.setName("body");
        for (const Vertex<float>& v : shape.getVertices())
            body.addVertex(v);
        for (const TriangleIndices& t : shape.getIndices())
            body.addTriangle(t);
        body.addTextureArray(Mesh::TextureArray(4, UV<float>{0.25f, 0.5f}));
        body.addTextureArray(Mesh::TextureArray(4, UV<float>{0.75f, 0.5f}));
        body.gameData().triangleAnimations.assign(2, TextureAnimation{2, 1, 0.5f, 1.0f});
        m_model->addMesh(body);
        m_model->loadTexture(TexDiffuse, texture);

        const auto colourAt = [this](long long elapsedMs) {
            m_model->drawing().setElapsedMs(elapsedMs);
            return m_viewer->grabFramebuffer().pixelColor(pixelOf(*m_viewer, 0.0, 0.25, 0.0));
        };
        const auto isRed = [](const QColor& c) { return c.red() > c.blue() + 40; };
        const auto isBlue = [](const QColor& c) { return c.blue() > c.red() + 40; };
        QVERIFY(isRed(colourAt(0)));
        QVERIFY(isRed(colourAt(999)));
        QVERIFY(isBlue(colourAt(1000)));
        QVERIFY(isRed(colourAt(2000)));
    }

private:
    // Whether the model point (x, 32) is drawn, in the model's units.
    bool isDrawn(const QImage& frame, float x) const
    {
        const QPoint pixel = pixelOf(*m_viewer, x / kModelUnitsPerViewUnit, 32 / kModelUnitsPerViewUnit, 0.0);
        return frame.pixelColor(pixel) != m_background;
    }

    TempDir m_files;
    std::unique_ptr<QtGLView> m_viewer;
    std::unique_ptr<QKXM> m_model;
    QColor m_background;
};

ORVA_GL_TEST_MAIN(PlaybackTest)
#include "playback_test.moc"
