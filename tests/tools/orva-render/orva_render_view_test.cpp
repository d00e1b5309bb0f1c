// orva-render against the window's own view: the same model, size and view point give the same
// pixels (within a small tolerance for the edges, which orva-render smooths), team colour and
// normal map included, with orva-render run without any display.

#include "gltestmain.h"
#include "viewerfixture.h"

#include "modelfiles.h"
#include "qkxm.h"
#include "renderfixture.h"
#include "shadertype.h"
#include "viewlighting.h"

#include <QTemporaryDir>

Q_DECLARE_METATYPE(QtGLView::ViewPoint)

namespace {

constexpr int kSize = 240;
const QColor kTeamColour(230, 20, 20);
// The tolerance of one pixel, and the share of pixels (the model's anti-aliased edges) that
// may exceed it.
constexpr int kPixelTolerance = 6;
constexpr double kEdgeShare = 0.02;

// The window's viewer without its light symbol, which is drawn over the scene like the grid.
class ModelOnlyView : public QtGLView {
protected:
    void postDraw() override {}
};

struct WindowView {
    std::unique_ptr<ModelOnlyView> viewer;
    std::unique_ptr<QKXM> model;
    QImage frame;
};

// The model as the window shows it after File > Open: built-in shaders, its pages, framed from
// the view point, nothing drawn over it.
WindowView showInWindow(const QString& fileName, QtGLView::ViewPoint viewPoint)
{
    WindowView shown;
    shown.viewer = makeShownViewer<ModelOnlyView>(kSize, kSize);
    if (!shown.viewer)
        return shown;
    QtGLView& viewer = *shown.viewer;
    viewer.makeCurrent();
    viewer.setBackgroundColor(defaultViewBackground());
    KXM loaded;
    if (!loadModelFile(fileName, loaded))
        return shown;
    shown.model = std::make_unique<QKXM>();
    QKXM& model = *shown.model;
    model = loaded;
    viewer.addToRenderList(&model);
    if (!viewer.loadShader(SHADER_PIE3, QStringLiteral(":/data/shaders/pie3.vert"), QStringLiteral(":/data/shaders/pie3.frag"))
        || !model.setActiveShader(SHADER_PIE3))
        return shown;
    const QDir folder = QFileInfo(fileName).absoluteDir();
    model.loadTexture(TexDiffuse, folder.filePath(QStringLiteral("page-7-strip.png")));
    model.loadTexture(TexTCMask, folder.filePath(QStringLiteral("page-7_tcmask.png")));
    model.loadTexture(TexNormalMap, folder.filePath(QStringLiteral("page-7_nm.png")));
    model.setTeamColour(kTeamColour);
    Vertex<float> min;
    Vertex<float> max;
    if (model.drawnBounds(min, max))
        viewer.setSceneBox(qglviewer::Vec(min.x, min.y, min.z), qglviewer::Vec(max.x, max.y, max.z));
    viewer.showSceneFrom(viewPoint);
    shown.frame = viewer.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    return shown;
}

QPoint pixelOfModelPoint(const QtGLView& viewer, float x, float y, float z)
{
    return pixelOf(viewer, x / 128.0, y / 128.0, z / 128.0);
}

} // namespace

class OrvaRenderViewTest : public QObject {
    Q_OBJECT

private slots:
    void picturesMatchTheWindowsView_data()
    {
        QTest::addColumn<QtGLView::ViewPoint>("viewPoint");
        QTest::addColumn<QString>("viewName");
        QTest::newRow("start view") << QtGLView::ViewPoint::Start << QStringLiteral("angle");
        QTest::newRow("top view") << QtGLView::ViewPoint::Top << QStringLiteral("top");
    }

    void picturesMatchTheWindowsView()
    {
        QFETCH(QtGLView::ViewPoint, viewPoint);
        QFETCH(QString, viewName);
        QTemporaryDir dir;
        const QString model = writeStripModel(QDir(dir.path()));
        const QString picture = QDir(dir.path()).filePath(QStringLiteral("strip.png"));
        const RenderRun run = runRender({model, picture, QStringLiteral("--size"), QString::number(kSize),
                                         QStringLiteral("--view"), viewName, QStringLiteral("--team-colour"),
                                         kTeamColour.name()},
                                        dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QImage rendered = QImage(picture).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(rendered.size(), QSize(kSize, kSize));

        const WindowView window = showInWindow(model, viewPoint);
        QVERIFY(!window.frame.isNull());
        QCOMPARE(window.frame.size(), rendered.size());

        int differing = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                differing += channelDistance(rendered.pixelColor(x, y), window.frame.pixelColor(x, y)) > kPixelTolerance;
        QVERIFY2(differing <= kEdgeShare * kSize * kSize, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));

        // The middle of each square, where no edge is near.
        const QPoint team = pixelOfModelPoint(*window.viewer, -20.0f, 0.0f, 0.0f);
        const QPoint plain = pixelOfModelPoint(*window.viewer, 0.0f, 0.0f, 0.0f);
        const QPoint bumped = pixelOfModelPoint(*window.viewer, 20.0f, 0.0f, 0.0f);
        for (const QPoint& at : {team, plain, bumped})
            QVERIFY2(channelDistance(rendered.pixelColor(at), window.frame.pixelColor(at)) <= kPixelTolerance,
                     qPrintable(QStringLiteral("at %1, %2").arg(at.x()).arg(at.y())));
        // The mask shifts the grey towards the team colour's red, and the normal map changes the
        // light: neither would show without the shaders.
        const QColor teamPixel = rendered.pixelColor(team);
        const QColor plainPixel = rendered.pixelColor(plain);
        QVERIFY2(teamPixel.red() > plainPixel.red() + 40 && teamPixel.green() + 40 < plainPixel.green(),
                 qPrintable(teamPixel.name() + QStringLiteral(" against ") + plainPixel.name()));
        QVERIFY2(channelDistance(rendered.pixelColor(bumped), plainPixel) > 30,
                 qPrintable(rendered.pixelColor(bumped).name() + QStringLiteral(" against ") + plainPixel.name()));
    }
};

ORVA_GL_TEST_MAIN(OrvaRenderViewTest)
#include "orva_render_view_test.moc"
