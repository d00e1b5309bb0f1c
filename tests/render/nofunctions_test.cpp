#include "viewerfixture.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <QtTest>

// A core-profile context has none of the 2.1 entry points the drawing code needs: the viewer
// must run without shader programs instead of crashing.
class NoFunctionsTest : public QObject {
    Q_OBJECT

private slots:
    void viewerFallsBackWithoutShaderSupport()
    {
        const auto viewer = makeShownViewer(64, 64);
        QVERIFY(viewer);
        viewer->makeCurrent();
        QVERIFY(!currentGLFunctions());

        WarningCapture warnings;
        QVERIFY(!viewer->loadShader(SHADER_PIE3, ":/data/shaders/pie3.vert", ":/data/shaders/pie3.frag"));
        viewer->freeShader(SHADER_PIE3);
        QVERIFY(!viewer->hasShader(SHADER_PIE3));
        // No support is not an error worth a message.
        QVERIFY(warnings.containing("QtGLView::loadShader").isEmpty());
        QVERIFY(!viewer->grabFramebuffer().isNull());
    }
};

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    NoFunctionsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "nofunctions_test.moc"
