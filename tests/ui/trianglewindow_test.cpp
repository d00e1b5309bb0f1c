// Picking triangles in the window, driven as a modder would: clicks on the model in the view,
// clicks and a box in the UV layout, Shift to add or take out, Esc to clear.
#include "mainwindow.h"
#include "statusmessages.h"
#include "modaldriver.h"
#include "qtglview.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "windowtesting.h"

#include <QAction>
#include <QDockWidget>
#include <QGLViewer/camera.h>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace QTest {
// "mesh 0: 1 4 7", for the failure messages.
template <>
char* toString(const TriangleSelection& selection)
{
    QString text = QStringLiteral("mesh %1:").arg(selection.mesh);
    for (const int triangle : selection.triangles)
        text += QStringLiteral(" %1").arg(triangle);
    return qstrdup(qPrintable(text));
}
} // namespace QTest

class TriangleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clicksInTheViewPickTriangles();
    void clicksAndBoxesInTheUvLayoutPickTriangles();

private:
    QAction* action(const char* name) const
    {
        auto* found = m_window->findChild<QAction*>(QLatin1String(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }
    QtGLView* viewer() const { return m_window->findChild<QtGLView*>(QStringLiteral("centralWidget")); }
    const TriangleSelection& selection() const { return m_window->editedModel().selection(); }
    QWidget* uvView() const;
    // The pixel of the UV layout's widget that shows the point (u, v) of the page.
    QPoint uvPixel(double u, double v) const;
    // Where the viewer draws the point of the model (in model units).
    QPoint pixelOf(const Vertex<float>& p) const;
    void openStrip();

    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void TriangleWindowTest::initTestCase()
{
    m_settingsDir = std::make_unique<TempDir>();
    useSettingsIn(QString::fromStdString(m_settingsDir->path().string()));
}

void TriangleWindowTest::init()
{
    QSettings().clear();
    m_dir = std::make_unique<TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(m_dir->path().string())));
    m_window = std::make_unique<MainWindow>();
    m_window->resize(1000, 700);
    QVERIFY(showWithViewer(*m_window));
}

void TriangleWindowTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

// Eight triangles in a strip on the floor: the first six mapped inside the page's upper left
// 64 x 64 pixels, the last two apart from them. The page is 256 x 256 pixels.
void TriangleWindowTest::openStrip()
{
    QImage page(256, 256, QImage::Format_RGB32);
    page.fill(QColor(90, 90, 90));
    QVERIFY(page.save(QString::fromStdString(m_dir->file("strip.png"))));
    const QString model = QString::fromStdString(m_dir->file("strip.pie"));
    QVERIFY(QFile::copy(QStringLiteral(ORVA_TEST_DATA_DIR "/ui/strip.pie"), model));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(model));
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(m_window->editedModel().getMesh(0).faceCount(), std::size_t{8});
}

QWidget* TriangleWindowTest::uvView() const
{
    auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("uvDock"));
    if (dock->isHidden())
        dock->toggleViewAction()->trigger();
    return dock->findChild<QWidget*>(QStringLiteral("uvView"));
}

QPoint TriangleWindowTest::uvPixel(double u, double v) const
{
    // The square page as large as fits, in the middle.
    const QWidget* view = uvView();
    const int side = std::min(view->width(), view->height());
    return QPoint(qRound((view->width() - side) / 2.0 + u * side), qRound((view->height() - side) / 2.0 + v * side));
}

QPoint TriangleWindowTest::pixelOf(const Vertex<float>& p) const
{
    // The viewer draws 128 model units to one of its own.
    const qglviewer::Vec at = viewer()->camera()->projectedCoordinatesOf(qglviewer::Vec(p.x / 128.0, p.y / 128.0, p.z / 128.0));
    return QPoint(qRound(at.x), qRound(at.y));
}

void TriangleWindowTest::clicksInTheViewPickTriangles()
{
    openStrip();
    // The middle of the last triangle (3, 9, 4) and of the first (0, 5, 6).
    const QPoint last = pixelOf({106.7f, 0.0f, -21.3f});
    const QPoint first = pixelOf({-106.7f, 0.0f, 21.3f});
    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::NoModifier, last);
    QCOMPARE(selection(), (TriangleSelection{0, {7}}));
    QVERIFY2(m_window->findChild<StatusMessages*>()->text().contains(QStringLiteral("1 triangle")),
             qPrintable(m_window->findChild<StatusMessages*>()->text()));

    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::ShiftModifier, first);
    QCOMPARE(selection(), (TriangleSelection{0, {0, 7}}));
    // Drawn tinted in the view.
    const QImage frame = viewer()->grabFramebuffer();
    const QColor tinted = frame.pixelColor(first);
    QVERIFY2(tinted.blue() > tinted.red() + 60, qPrintable(tinted.name()));

    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::ShiftModifier, last);
    QCOMPARE(selection(), (TriangleSelection{0, {0}}));

    // A drag turns the camera and picks nothing.
    QTest::mousePress(viewer(), Qt::LeftButton, Qt::NoModifier, last);
    QTest::mouseMove(viewer(), last + QPoint(40, 25));
    QTest::mouseRelease(viewer(), Qt::LeftButton, Qt::NoModifier, last + QPoint(40, 25));
    QCOMPARE(selection(), (TriangleSelection{0, {0}}));

    // While measuring, clicks pick the ends of a distance instead.
    action("actionMeasure")->trigger();
    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::NoModifier, pixelOf({106.7f, 0.0f, -21.3f}));
    QCOMPARE(selection(), (TriangleSelection{0, {0}}));
    action("actionMeasure")->trigger();

    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(selection().isEmpty());

    // Esc clears, from the window's one table of keys.
    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::NoModifier, pixelOf({106.7f, 0.0f, -21.3f}));
    QVERIFY(!selection().isEmpty());
    QCOMPARE(action("actionClearSelection")->shortcut(), QKeySequence(Qt::Key_Escape));
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    viewer()->setFocus();
    QTest::keyClick(viewer(), Qt::Key_Escape);
    QVERIFY(selection().isEmpty());
}

void TriangleWindowTest::clicksAndBoxesInTheUvLayoutPickTriangles()
{
    openStrip();
    QWidget* view = uvView();
    // A box around the upper left 64 x 64 pixels takes the six triangles mapped there.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, uvPixel(-0.01, -0.01));
    QTest::mouseMove(view, uvPixel(0.1, 0.1));
    QTest::mouseMove(view, uvPixel(0.26, 0.26));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, uvPixel(0.26, 0.26));
    QCOMPARE(selection(), (TriangleSelection{0, {0, 1, 2, 3, 4, 5}}));

    // Shown filled in the layout: the middle of triangle 2 ((0.08, 0), (0.08, 0.2), (0.16, 0.2)).
    const QImage shown = view->grab().toImage();
    const QColor filled = shown.pixelColor(uvPixel(0.1, 0.14));
    QVERIFY2(filled.blue() > filled.red() + 40, qPrintable(filled.name()));

    // Shift+click takes one out and puts it back; a plain click keeps only it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, uvPixel(0.1, 0.14));
    QCOMPARE(selection(), (TriangleSelection{0, {0, 1, 3, 4, 5}}));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, uvPixel(0.1, 0.14));
    QCOMPARE(selection(), (TriangleSelection{0, {0, 1, 2, 3, 4, 5}}));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, uvPixel(0.7, 0.6));
    QCOMPARE(selection(), (TriangleSelection{0, {7}}));

    // A box with Shift adds; a box around nothing without it clears.
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, uvPixel(-0.01, -0.01));
    QTest::mouseMove(view, uvPixel(0.1, 0.25));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, uvPixel(0.1, 0.25));
    QCOMPARE(selection(), (TriangleSelection{0, {0, 1, 7}}));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, uvPixel(0.3, 0.3));
    QTest::mouseMove(view, uvPixel(0.4, 0.4));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, uvPixel(0.4, 0.4));
    QVERIFY(selection().isEmpty());
}

QTEST_MAIN(TriangleWindowTest)
#include "trianglewindow_test.moc"
