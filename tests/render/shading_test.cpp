// What the viewer shows of a model beyond its texture: light and shade from display normals,
// outlines, connector markers and texture playback, probed in real frames under Mesa.

#include "gltestmain.h"
#include "viewerfixture.h"

#include "modelbuilders.h"
#include "modelfiles.h"
#include "qkxm.h"
#include "shadertype.h"
#include "tempdir.h"

#include <QImage>
#include <QPoint>

#include <functional>
#include <memory>

namespace {

constexpr int kViewSize = 256;
constexpr double kModelScale = 128.0;
// Half a side of the cube in model units: the cube is one viewer unit wide.
constexpr float kHalf = 64.0f;

// A cube centred on the origin with four vertices per face (as a textured model has them),
// every face wound counter-clockwise seen from outside.
Mesh cube()
{
    struct Face {
        Vertex<float> normal, u, v; // u x v = normal
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    Mesh mesh;
    mesh.setName("cube");
    Mesh::TextureArray uvs;
    for (const Face& face : faces) {
        const auto first = static_cast<std::uint16_t>(mesh.vertexCount());
        for (const auto& [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            mesh.addVertex({kHalf * (face.normal.x + su * face.u.x + sv * face.v.x),
                            kHalf * (face.normal.y + su * face.u.y + sv * face.v.y),
                            kHalf * (face.normal.z + su * face.u.z + sv * face.v.z)});
            uvs.push_back({(su + 1.0f) / 2.0f, (sv + 1.0f) / 2.0f});
        }
        mesh.addTriangle({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
        mesh.addTriangle({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
    }
    mesh.addTextureArray(uvs);
    mesh.updateBounds();
    return mesh;
}

// A model that no mirror maps onto itself: the cube moved off the origin, and a triangle
// facing (1, 1, 1) beside it.
KXM lopsidedModel()
{
    KXM model;
    Mesh box = cube();
    box.scale(1.0f, 0.5f, 0.75f);
    model.addMesh(box);
    model.addMesh(makeMesh("slope", {{128, -40, 0}, {0, 88, 0}, {0, -40, 128}}, {{0, 1, 2}}));
    return model;
}

int brightness(const QColor& colour)
{
    return std::max({colour.red(), colour.green(), colour.blue()});
}

// The share of pixels whose channels differ by more than a few steps.
double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int step = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                       std::abs(p.blue() - q.blue())});
            if (step > 8)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(QKXM&)>)
Q_DECLARE_METATYPE(std::function<void(KXM&)>)

class ShadingTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_viewer = makeShownViewer(kViewSize, kViewSize);
        QVERIFY(m_viewer);
        // From the corner of +x, +y and +z: three faces that the light meets at three angles.
        lookOnlyAtDrawables(*m_viewer, qglviewer::Vec(2.0, 2.4, 2.8), qglviewer::Vec(0.0, 0.0, 0.0));
        m_model = std::make_unique<QKXM>();
        m_viewer->addToRenderList(m_model.get());
        m_background = m_viewer->grabFramebuffer().pixelColor(0, 0);
    }

    void cleanup()
    {
        if (m_viewer)
            m_viewer->clearRenderList();
        m_reference.reset();
        m_model.reset();
        m_viewer.reset();
    }

    // Without normals every face had OpenGL's one current normal, so a mesh without texture
    // was one flat colour and a textured one showed nothing of its shape.
    void litCubeShowsThreeBrightnesses_data()
    {
        QTest::addColumn<int>("shaderType");
        QTest::addColumn<bool>("textured");
        QTest::addColumn<bool>("smooth");
        QTest::newRow("fixed pipeline, no texture") << int(SHADER_FIXED_PIPELINE) << false << false;
        QTest::newRow("fixed pipeline, white texture") << int(SHADER_FIXED_PIPELINE) << true << false;
        QTest::newRow("PIE3 shader, white texture") << int(SHADER_PIE3) << true << false;
        QTest::newRow("PIE3 shader, white texture, smooth") << int(SHADER_PIE3) << true << true;
    }

    void litCubeShowsThreeBrightnesses()
    {
        QFETCH(int, shaderType);
        QFETCH(bool, textured);
        QFETCH(bool, smooth);
        if (shaderType == SHADER_PIE3) {
            m_viewer->makeCurrent();
            QVERIFY(m_viewer->loadShader(SHADER_PIE3, ":/data/shaders/pie3.vert", ":/data/shaders/pie3.frag"));
            QVERIFY(m_model->setActiveShader(SHADER_PIE3));
        }
        m_model->addMesh(cube());
        if (textured)
            m_model->loadTexture(TexDiffuse, image("white.png", Qt::white));
        m_model->setShading(smooth ? Shading::Smooth : Shading::Flat);

        const QImage frame = m_viewer->grabFramebuffer();
        // Towards the middle of each face; +y faces the light most, +x least.
        const int lightOnX = brightness(at(frame, kHalf, 16, 16));
        const int lightOnZ = brightness(at(frame, 16, 16, kHalf));
        const int lightOnY = brightness(at(frame, 16, kHalf, 16));
        const QString levels = QStringLiteral("+x %1, +z %2, +y %3").arg(lightOnX).arg(lightOnZ).arg(lightOnY);
        QVERIFY2(lightOnX + 12 < lightOnZ && lightOnZ + 12 < lightOnY, qPrintable(levels));
        QVERIFY2(lightOnX > brightness(m_background) + 12, qPrintable(levels));
    }

    // Smooth shading of a cube blends its faces, so that the middles of the three faces may
    // agree; still the surface is not one colour.
    void texturelessMeshIsNotOneColour_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("flat") << false;
        QTest::newRow("smooth") << true;
    }

    void texturelessMeshIsNotOneColour()
    {
        QFETCH(bool, smooth);
        m_model->addMesh(cube());
        m_model->setShading(smooth ? Shading::Smooth : Shading::Flat);
        const QImage frame = m_viewer->grabFramebuffer();
        int darkest = 255;
        int brightest = 0;
        for (const float a : {-48.0f, 0.0f, 48.0f})
            for (const float b : {-48.0f, 0.0f, 48.0f})
                for (const QColor& c : {at(frame, kHalf, a, b), at(frame, a, kHalf, b), at(frame, a, b, kHalf)}) {
                    darkest = std::min(darkest, brightness(c));
                    brightest = std::max(brightest, brightness(c));
                }
        QVERIFY2(brightest - darkest >= 40, qPrintable(QStringLiteral("%1 .. %2").arg(darkest).arg(brightest)));
        QVERIFY(darkest > brightness(m_background));
    }

    // What is drawn is made again after every change of positions or triangles: each change
    // through the model draws as the same change made before the model got the meshes.
    void drawingFollowsEveryChange_data()
    {
        QTest::addColumn<std::function<void(QKXM&)>>("change");
        QTest::addColumn<std::function<void(KXM&)>>("sameChange");
        QTest::newRow("mirror across x through the origin")
            << std::function<void(QKXM&)>([](QKXM& m) { m.slotMirrorAxis(3); })
            << std::function<void(KXM&)>([](KXM& m) { m.mirror(3, -1); });
        QTest::newRow("mirror one mesh across y through its centre")
            << std::function<void(QKXM&)>([](QKXM& m) {
                   m.setActiveMesh(1);
                   m.slotMirrorAxis(1);
               })
            << std::function<void(KXM&)>([](KXM& m) { m.mirror(1, 1); });
        QTest::newRow("reverse windings")
            << std::function<void(QKXM&)>([](QKXM& m) { m.reverseWindings(-1); })
            << std::function<void(KXM&)>([](KXM& m) { m.reverseWindings(-1); });
        // The preview scales the drawing, normals included, as the baked scale does.
        QTest::newRow("scale preview")
            << std::function<void(QKXM&)>([](QKXM& m) {
                   m.setScaleY(2.5f);
                   m.setScaleX(0.5f);
               })
            << std::function<void(KXM&)>([](KXM& m) { m.scale(0.5f, 2.5f, 1.0f, -1); });
        QTest::newRow("applied scale")
            << std::function<void(QKXM&)>([](QKXM& m) {
                   m.setScaleY(2.5f);
                   m.applyTransformations();
               })
            << std::function<void(KXM&)>([](KXM& m) { m.scale(1.0f, 2.5f, 1.0f, -1); });
        QTest::newRow("smooth shading")
            << std::function<void(QKXM&)>([](QKXM& m) { m.setShading(Shading::Smooth); })
            << std::function<void(KXM&)>([](KXM&) {});
    }

    void drawingFollowsEveryChange()
    {
        QFETCH(std::function<void(QKXM&)>, change);
        QFETCH(std::function<void(KXM&)>, sameChange);
        const KXM model = lopsidedModel();
        *m_model = model;
        const QImage before = m_viewer->grabFramebuffer();
        change(*m_model);
        const QImage after = m_viewer->grabFramebuffer();

        KXM changed = model;
        sameChange(changed);
        m_reference = std::make_unique<QKXM>();
        *m_reference = changed;
        m_reference->setShading(m_model->getShading());
        m_viewer->clearRenderList();
        m_viewer->addToRenderList(m_reference.get());
        const QImage expected = m_viewer->grabFramebuffer();

        QVERIFY2(differingShare(before, expected) > 0.01, "the change shows nothing: a useless case");
        QVERIFY2(differingShare(after, expected) < 0.003, qPrintable(QString::number(differingShare(after, expected))));
    }

    void outlines_data()
    {
        QTest::addColumn<bool>("wireframe");
        QTest::addColumn<int>("activeMesh");
        QTest::addColumn<QColor>("lineColour");
        QTest::newRow("wireframe") << true << -1 << QColor(20, 20, 20);
        QTest::newRow("selected mesh highlighted") << false << 0 << QColor(255, 166, 25);
        QTest::newRow("selected mesh over the wireframe") << true << 0 << QColor(255, 166, 25);
        QTest::newRow("every mesh selected, nothing to highlight") << false << -1 << QColor();
    }

    void outlines()
    {
        QFETCH(bool, wireframe);
        QFETCH(int, activeMesh);
        QFETCH(QColor, lineColour);
        m_model->addMesh(cube());
        m_model->setActiveMesh(activeMesh);
        const QImage plain = m_viewer->grabFramebuffer();
        m_model->setWireframeDrawn(wireframe);
        m_model->setActiveMeshHighlighted(true);
        const QImage outlined = m_viewer->grabFramebuffer();

        // The edge between the +x and +y faces, and the middle of the +y face's triangle.
        const QPoint edge = pixelOf(*m_viewer, kHalf / kModelScale, kHalf / kModelScale, 0.0);
        const QPoint inside = pixelOf(*m_viewer, 16 / kModelScale, kHalf / kModelScale, 40 / kModelScale);
        const auto isLine = [&lineColour](QColor c) {
            return lineColour.isValid() && std::abs(c.red() - lineColour.red()) < 16
                && std::abs(c.green() - lineColour.green()) < 16 && std::abs(c.blue() - lineColour.blue()) < 16;
        };
        QVERIFY(!anyPixelNear(plain, edge, 1, isLine));
        QCOMPARE(anyPixelNear(outlined, edge, 1, isLine), lineColour.isValid());
        QCOMPARE(outlined.pixelColor(inside), plain.pixelColor(inside));
        if (!lineColour.isValid())
            QCOMPARE(outlined, plain);
    }

    // Connectors often sit inside the model: the markers show through it.
    void connectorMarkersShowThroughTheModel()
    {
        Mesh box = cube();
        box.addConnector({0.0f, 0.0f, 0.0f});
        m_model->addMesh(box);
        // The axes come first in the overlay and leave a lit state behind them.
        m_viewer->setAxisIsDrawn(true);
        const QImage without = m_viewer->grabFramebuffer();
        m_viewer->setMarkersDrawn(true);
        const QImage with = m_viewer->grabFramebuffer();

        const QPoint centre = pixelOf(*m_viewer, 0.0, 0.0, 0.0);
        const auto isMarker = [](QColor c) { return c.red() > 200 && c.green() > 170 && c.blue() < 100; };
        QVERIFY(!anyPixelNear(without, centre, 2, isMarker));
        QVERIFY(anyPixelNear(with, centre, 2, isMarker));
        // The index is written beside the marker, up and to the right of it.
        bool labelled = false;
        for (int y = centre.y() - 24; y < centre.y() - 4; ++y)
            for (int x = centre.x() + 5; x < centre.x() + 20; ++x)
                labelled = labelled || with.pixelColor(x, y) != without.pixelColor(x, y);
        QVERIFY(labelled);
        // Nothing but the markers: far from the connector the frames agree.
        QCOMPARE(with.pixelColor(4, 4), without.pixelColor(4, 4));
    }

    // A PIE connector line holds x, depth, height: the fixture's mount, "0 5 42", sits on the
    // top of its hull 40 high, not at height 5 and 42 in front of it.
    void connectorMarkerSitsOnTheHullTopInTheSideView()
    {
        KXM loaded;
        QVERIFY(loadModelFile(QStringLiteral(ORVA_TEST_DATA_DIR "/pie/mount_on_top.pie"), loaded));
        m_model->addMesh(loaded.getMesh(0));
        Vertex<float> min{};
        Vertex<float> max{};
        QVERIFY(m_model->drawnBounds(min, max));
        m_viewer->setSceneBox(qglviewer::Vec(min.x, min.y, min.z), qglviewer::Vec(max.x, max.y, max.z));
        m_viewer->showSceneFrom(QtGLView::ViewPoint::Side);
        const QImage hullAlone = m_viewer->grabFramebuffer();
        m_viewer->setMarkersDrawn(true);
        const QImage marked = m_viewer->grabFramebuffer();

        const auto isMarker = [](QColor c) { return c.red() > 200 && c.green() > 170 && c.blue() < 100; };
        const QPoint mount = pixelOf(*m_viewer, 0.0, 42.0 / kModelScale, 5.0 / kModelScale);
        QVERIFY(anyPixelNear(marked, mount, 2, isMarker));
        QVERIFY(!anyPixelNear(marked, pixelOf(*m_viewer, 0.0, 5.0 / kModelScale, 42.0 / kModelScale), 4, isMarker));
        // The hull's outline is topped by the edge nearest the camera, a little above the
        // middle of the top face: the marker lies within a few pixels of it.
        int top = 0;
        while (top < hullAlone.height() && hullAlone.pixelColor(mount.x(), top) == m_background)
            ++top;
        QVERIFY2(std::abs(mount.y() - top) <= 8, qPrintable(QStringLiteral("outline top %1, mount %2").arg(top).arg(mount.y())));
    }

    void playbackTurnsTheTextureSetsAndStopsWhenOff()
    {
        // The texture is red on its left half and blue on its right; the two sets of the
        // square look at one half each.
        QImage halves(2, 1, QImage::Format_RGBA8888);
        halves.setPixelColor(0, 0, Qt::red);
        halves.setPixelColor(1, 0, Qt::blue);
        const QString texture = QString::fromStdString(m_files.file("halves.png"));
        QVERIFY(halves.save(texture));
        Mesh square = makeMesh("square", {{0, 0, kHalf}, {kHalf, 0, kHalf}, {kHalf, kHalf, kHalf}, {0, kHalf, kHalf}},
                               {{0, 1, 2}, {0, 2, 3}});
        Mesh::TextureArray left(4, UV<float>{0.25f, 0.5f});
        Mesh::TextureArray right(4, UV<float>{0.75f, 0.5f});
        Mesh animated;
        animated.setName("animated");
        for (const Vertex<float>& v : square.getVertices())
            animated.addVertex(v);
        for (const TriangleIndices& t : square.getIndices())
            animated.addTriangle(t);
        animated.addTextureArray(left);
        animated.addTextureArray(right);
        m_model->addMesh(animated);
        m_model->loadTexture(TexDiffuse, texture);
        const QPoint middle = pixelOf(*m_viewer, 0.25, 0.25, 0.5);
        const auto isBlue = [this, middle] {
            const QColor c = m_viewer->grabFramebuffer().pixelColor(middle);
            return c.blue() > c.red() + 40;
        };
        QVERIFY(!isBlue());

        m_viewer->setAnimationPlaying(true);
        QVERIFY(m_viewer->animationIsStarted());
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!isBlue(), 3000);

        // Off: paused where it was, and no more ticks, so nothing redraws the view on its
        // own. (Frames themselves are no measure here: windows of other tests on the same
        // display expose this one.) Rewinding goes back to the first set.
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(), 3000);
        m_viewer->setAnimationPlaying(false);
        QVERIFY(!m_viewer->animationIsStarted());
        const int paused = m_model->drawnTextureSet(0);
        QSignalSpy ticks(m_viewer.get(), &QGLViewer::animateNeeded);
        QTest::qWait(400);
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(m_model->drawnTextureSet(0), paused);
        m_model->rewind();
        QCOMPARE(m_model->drawnTextureSet(0), 0);
        QVERIFY(!isBlue());

        // Playing a model without animation runs no timer either.
        m_model->clear();
        m_model->addMesh(square);
        m_viewer->setAnimationPlaying(true);
        QVERIFY(!m_viewer->animationIsStarted());
        m_model->addMesh(animated);
        m_viewer->updateAnimation();
        QVERIFY(m_viewer->animationIsStarted());
        m_viewer->setAnimationPlaying(false);
    }

private:
    QString image(const std::string& name, const QColor& colour)
    {
        QImage picture(8, 8, QImage::Format_RGBA8888);
        picture.fill(colour);
        const QString path = QString::fromStdString(m_files.file(name));
        picture.save(path);
        return path;
    }

    // The pixel where the model point is drawn.
    QColor at(const QImage& frame, double x, double y, double z) const
    {
        return frame.pixelColor(pixelOf(*m_viewer, x / kModelScale, y / kModelScale, z / kModelScale));
    }

    TempDir m_files;
    std::unique_ptr<QtGLView> m_viewer;
    std::unique_ptr<QKXM> m_model;
    std::unique_ptr<QKXM> m_reference;
    QColor m_background;
};

ORVA_GL_TEST_MAIN(ShadingTest)
#include "shading_test.moc"
