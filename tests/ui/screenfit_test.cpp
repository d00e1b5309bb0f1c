// Under a large scale factor the forms' sizes exceed the screen: every window must still open
// within it, with its buttons and bars on the screen.
#include "glfunctions.h"
#include "helpmenu.h"
#include "mainwindow.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "windowtesting.h"

#include <QApplication>
#include <QAction>
#include <QDialogButtonBox>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// The scale factor the program is run with.
constexpr int kScale = 2;

bool isOnScreen(const QWidget& window)
{
    return window.screen()->availableGeometry().contains(window.frameGeometry());
}

// The widget lies wholly on the screen its window is on.
bool isShownWhole(const QWidget& widget)
{
    const QRect onScreen(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return widget.isVisible() && widget.window()->screen()->availableGeometry().contains(onScreen);
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<TempDir>();
        useSettingsIn(QString::fromStdString(m_settings->path().string()));
        // The point of the test: the window's form is larger than this screen, as on Xvfb's
        // 1280 x 1024 that the tests run on; a larger desktop proves nothing.
        const QSize screen = QApplication::primaryScreen()->availableSize();
        if (QSize(730, 540).expandedTo(screen) == screen)
            QSKIP("the screen holds the window's form even at this scale factor");
    }

    void windowAndDialogsOpenWithinTheScreen()
    {
        MainWindow window;
        QVERIFY(showWithViewer(window));
        QVERIFY2(isOnScreen(window), qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        QVERIFY(isShownWhole(*window.statusBar()));

        auto* textures = window.findChild<TextureDialog*>();
        textures->show();
        QVERIFY(QTest::qWaitForWindowExposed(textures));
        QVERIFY(isOnScreen(*textures));
        QVERIFY(isShownWhole(*textures->findChild<QDialogButtonBox*>()));
        textures->hide();

        window.findChild<QAction*>(QStringLiteral("actionKeyboardAndMouse"))->trigger();
        auto* help = window.findChild<QTextBrowser*>(QStringLiteral("keyboardAndMouseHelp"));
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QVERIFY(isOnScreen(*help));
    }

    void rememberedLargerGeometryIsFitted()
    {
        {
            MainWindow window;
            window.resize(2000, 1500);
            window.move(300, 200);
            QVERIFY(showWithViewer(window));
            QVERIFY(window.close());
        }
        MainWindow window;
        QVERIFY(showWithViewer(window));
        QVERIFY(isOnScreen(window));
    }

private:
    std::unique_ptr<TempDir> m_settings;
};

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    setCompatibilityDefaultFormat();
    QApplication application(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screenfit_test.moc"
