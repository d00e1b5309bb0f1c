// The offscreen view inside the window's own context, as a model browser in the window uses it:
// it draws into its own framebuffer and leaves the window's drawing as it was.

#include "gltestmain.h"
#include "viewerfixture.h"

#include "modelbuilders.h"
#include "modeldrawing.h"
#include "offscreenview.h"
#include "previewscale.h"

namespace {

// One triangle facing the front view's camera (-z), large enough to cover the picture's middle.
KXM frontFacingTriangle()
{
    KXM model;
    model.addMesh(makeMesh("front", {{-64.0f, -64.0f, 0.0f}, {0.0f, 64.0f, 0.0f}, {64.0f, -64.0f, 0.0f}}, {{0, 1, 2}}));
    return model;
}

} // namespace

class OffscreenViewTest : public QObject {
    Q_OBJECT

private slots:
    void drawsInTheWindowsContextAndLeavesItsFrameAlone()
    {
        auto viewer = makeShownViewer(120, 90);
        QVERIFY(viewer);
        const QImage before = viewer->grabFramebuffer();

        viewer->makeCurrent();
        QString problem;
        std::unique_ptr<OffscreenView> view = OffscreenView::create(problem);
        QVERIFY2(view, qPrintable(problem));
        const KXM model = frontFacingTriangle();
        const PreviewScale preview;
        ModelDrawing drawing(model, preview);
        view->attach(drawing);
        QCOMPARE(drawing.getActiveShader(), static_cast<int>(SHADER_PIE3));
        view->frameScene(drawing);
        PictureSettings settings;
        settings.size = QSize(64, 48);
        settings.viewPoint = QtGLView::ViewPoint::Front;
        settings.background = QColor(0, 0, 0, 0);
        const QImage picture = view->draw(drawing, settings);
        view->detach(drawing);

        QCOMPARE(picture.size(), QSize(64, 48));
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(picture.pixelColor(63, 47).alpha(), 0);
        QVERIFY(picture.pixelColor(32, 24).alpha() > 200);
        // Framed around the triangle with a margin: above its apex is background, below the
        // middle is the triangle.
        QCOMPARE(picture.pixelColor(32, 2).alpha(), 0);
        QVERIFY(picture.pixelColor(32, 30).alpha() > 200);

        // The window draws into its own framebuffer again, exactly as before.
        view.reset();
        QCOMPARE(viewer->grabFramebuffer(), before);
    }

    void refusesWithoutAContext()
    {
        auto viewer = makeShownViewer(32, 32);
        QVERIFY(viewer);
        viewer->doneCurrent();
        QString problem;
        QVERIFY(!OffscreenView::create(problem));
        QCOMPARE(problem, QStringLiteral("no OpenGL 2.1 context is current"));
    }
};

ORVA_GL_TEST_MAIN(OffscreenViewTest)
#include "offscreenview_test.moc"
