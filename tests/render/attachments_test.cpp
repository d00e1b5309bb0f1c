// Models drawn on the connectors of the edited model, read back as pixels.
#include "gltestmain.h"
#include "viewerfixture.h"

#include "attachments.h"
#include "modelbuilders.h"
#include "qkxm.h"
#include "tempdir.h"

#include <QImage>

#include <memory>

namespace {

constexpr int kViewSize = 200;
constexpr float kUnitsPerView = ModelDrawing::kModelUnitsPerViewUnit;

// A square of the model's units around the origin, facing +z, with one texture-coordinate set
// per u given (v = 0.5 in each).
Mesh plate(const std::string& name, float half, std::initializer_list<float> us)
{
    Mesh mesh;
    mesh.setName(name);
    for (const Vertex<float>& v : {Vertex<float>{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}})
        mesh.addVertex(v);
    mesh.addTriangle({0, 1, 2});
    mesh.addTriangle({0, 2, 3});
    for (const float u : us)
        mesh.addTextureArray(Mesh::TextureArray(4, UV<float>{u, 0.5f}));
    mesh.updateBounds();
    return mesh;
}

bool isRed(const QColor& c)
{
    return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}

bool isBlue(const QColor& c)
{
    return c.blue() > 150 && c.red() < 80 && c.green() < 80;
}

} // namespace

class AttachmentsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_viewer = makeShownViewer(kViewSize, kViewSize);
        QVERIFY(m_viewer);
        lookOnlyAtDrawables(*m_viewer, qglviewer::Vec(0.0, 0.0, 3.0), qglviewer::Vec(0.0, 0.0, 0.0));
        m_host = std::make_unique<QKXM>();
        m_attachments = std::make_unique<Attachments>(m_host->drawing());
        m_viewer->addToRenderList(m_host.get());
        m_viewer->addToRenderList(m_attachments.get());

        // Red on the left half of the page, blue on the right.
        QImage halves(2, 1, QImage::Format_RGBA8888);
        halves.setPixelColor(0, 0, Qt::red);
        halves.setPixelColor(1, 0, Qt::blue);
        m_page = QString::fromStdString(m_files.file("halves.png"));
        QVERIFY(halves.save(m_page));

        // The body: a small grey plate far down on the left, its second level's connector 1 on
        // the right of the view, level 1's connector 0 somewhere else.
        Mesh body = plate("body", 8.0f, {0.5f});
        m_host->addMesh(body);
        Mesh deck = makeTriangle("deck", -300.0f, -300.0f);
        deck.addConnector({-64.0f, -64.0f, 0.0f});
        deck.addConnector({kRight, kUp, 0.0f});
        m_host->addMesh(deck);
    }

    void cleanup()
    {
        if (m_viewer)
            m_viewer->clearRenderList();
        m_attachments.reset();
        m_host.reset();
        m_viewer.reset();
    }

    // The attachment's origin is on the chosen connector, it is drawn with its own page, a
    // mirror of the body takes it across with the connector, and removing it leaves nothing.
    void anAttachmentSitsOnItsConnectorAndFollowsAMirror()
    {
        KXM turret;
        turret.addMesh(plate("turret", 12.0f, {0.25f}));
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        QVERIFY(m_attachments->isMounted(0));

        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(kRight, kUp))));
        QVERIFY(!isRed(frame.pixelColor(at(-kRight, kUp))));
        QVERIFY(!isRed(frame.pixelColor(at(0, 0))));

        m_host->mirror(3, -1);
        frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(-kRight, kUp))));
        QVERIFY(!isRed(frame.pixelColor(at(kRight, kUp))));

        // A hidden level takes its connectors, and what sits on them, out of the view.
        m_host->drawing().setLevelShown(1, false);
        QVERIFY(!m_attachments->isMounted(0));
        QVERIFY(!isRed(m_viewer->grabFramebuffer().pixelColor(at(-kRight, kUp))));
        m_host->drawing().setLevelShown(1, true);

        m_attachments->remove(0);
        QCOMPARE(m_attachments->count(), 0);
        QVERIFY(!isRed(m_viewer->grabFramebuffer().pixelColor(at(-kRight, kUp))));
    }

    // A connector that the body no longer has (its level removed) draws nothing, without
    // touching the arrays of a mesh that is not there.
    void anAttachmentWithoutItsConnectorIsNotDrawn()
    {
        KXM turret;
        turret.addMesh(plate("turret", 12.0f, {0.25f}));
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 2}, {{TexDiffuse, m_page}});
        QVERIFY(!m_attachments->isMounted(0));
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        m_host->removeMesh(1);
        QVERIFY(!m_attachments->isMounted(1));
        const QImage frame = m_viewer->grabFramebuffer();
        QVERIFY(!isRed(frame.pixelColor(at(kRight, kUp))));
    }

    // The attachment's texture animation runs on the body's clock, though the body itself
    // does not animate.
    void anAttachmentPlaysOnTheBodysClock()
    {
        KXM turret;
        Mesh flashing = plate("turret", 12.0f, {0.25f, 0.75f});
        flashing.gameData().triangleAnimations.assign(2, TextureAnimation{2, 1, 0.5f, 1.0f});
        turret.addMesh(flashing);
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        QVERIFY(!m_host->isAnimated());
        QVERIFY(m_attachments->isAnimated());

        const auto colourAt = [this](long long elapsedMs) {
            m_host->drawing().setElapsedMs(elapsedMs);
            return m_viewer->grabFramebuffer().pixelColor(at(kRight, kUp));
        };
        QVERIFY(isRed(colourAt(0)));
        QVERIFY(isBlue(colourAt(1000)));
        QVERIFY(isRed(colourAt(2000)));
    }

private:
    static constexpr float kRight = 64.0f;
    static constexpr float kUp = 40.0f;

    // Where a point of the model's units lies in the frame.
    QPoint at(float x, float y) const { return pixelOf(*m_viewer, x / kUnitsPerView, y / kUnitsPerView, 0.0); }

    TempDir m_files;
    QString m_page;
    std::unique_ptr<QtGLView> m_viewer;
    std::unique_ptr<QKXM> m_host;
    std::unique_ptr<Attachments> m_attachments;
};

ORVA_GL_TEST_MAIN(AttachmentsTest)
#include "attachments_test.moc"
