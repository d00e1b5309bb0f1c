// Picking triangles in the window and editing what they show, driven as a modder would: clicks
// on the model in the view, clicks and a box in the UV layout, Shift to add or take out, Esc to
// clear; a texture animation made of the picked triangles, edited, undone and saved; the
// picked triangles moved to a level of their own.
#include "mainwindow.h"
#include "statusmessages.h"
#include "modaldriver.h"
#include "modelfiles.h"
#include "panels/newtextureanimationdialog.h"
#include "panels/textureanimationdock.h"
#include "uvlayout.h"
#include "widgettesting.h"
#include "qtglview.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "windowtesting.h"

#include <QAction>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextStream>
#include <QToolBar>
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
    void animationOfSixTrianglesUndoesRedoesAndSaves();
    void panelEditsTheChosenAnimation();
    void selectionMovesToANewLevel();

private:
    QAction* action(const char* name) const { return ::child<QAction>(*m_window, name); }
    QtGLView* viewer() const { return m_window->findChild<QtGLView*>(QStringLiteral("centralWidget")); }
    const TriangleSelection& selection() const { return m_window->editedModel().selection(); }
    QWidget* uvView() const;
    // The pixel of the UV layout's widget that shows the point (u, v) of the page.
    QPoint uvPixel(double u, double v) const;
    // Where the viewer draws the point of the model (in model units).
    QPoint pixelOf(const Vertex<float>& p) const;
    void openStrip();
    // Draws a box in the UV layout between two points of the page.
    void boxInLayout(double u0, double v0, double u1, double v1, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    TextureAnimationDock* animationDock() const;
    QPushButton* button(const char* name) const { return child<QPushButton>(*m_window, name); }
    const Mesh& mesh(int index) const { return m_window->editedModel().getMesh(index); }
    // The polygon lines of the PIE file, without their indentation.
    QStringList polygonLines(const QString& path) const;

    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void TriangleWindowTest::initTestCase()
{
    useOwnSettings(m_settingsDir);
}

void TriangleWindowTest::init()
{
    QVERIFY(openFreshWindow(m_dir, m_window, {1000, 700}));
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
    // The square page as large as fits within a margin of 8 pixels, in the middle.
    const QWidget* view = uvView();
    const int side = std::min(view->width(), view->height()) - 16;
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

void TriangleWindowTest::boxInLayout(double u0, double v0, double u1, double v1, Qt::KeyboardModifiers modifiers)
{
    QWidget* view = uvView();
    QTest::mousePress(view, Qt::LeftButton, modifiers, uvPixel(u0, v0));
    QTest::mouseMove(view, uvPixel((u0 + u1) / 2, (v0 + v1) / 2));
    QTest::mouseRelease(view, Qt::LeftButton, modifiers, uvPixel(u1, v1));
}

TextureAnimationDock* TriangleWindowTest::animationDock() const
{
    auto* dock = m_window->findChild<TextureAnimationDock*>(QStringLiteral("textureAnimationDock"));
    if (dock->isHidden())
        dock->toggleViewAction()->trigger();
    return dock;
}

QStringList TriangleWindowTest::polygonLines(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    bool isInPolygons = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QStringLiteral("POLYGONS")))
            isInPolygons = true;
        else if (!line.startsWith(QLatin1Char('\t')))
            isInPolygons = false;
        else if (isInPolygons)
            lines << line.trimmed();
    }
    return lines;
}

// The modder's round: six triangles boxed in the UV layout become a 4-frame animation of 64 x 64
// page pixels at rate 2; undo and redo take it away and bring it back; the PIE 3 save holds it
// in the polygon lines, as the expected file says.
void TriangleWindowTest::animationOfSixTrianglesUndoesRedoesAndSaves()
{
    openStrip();
    TextureAnimationDock* dock = animationDock();
    QVERIFY(!button("pbNewAnimation")->isEnabled());
    QVERIFY(m_window->findChild<QToolBar*>(QStringLiteral("animationBar"))->isHidden());
    boxInLayout(-0.02, -0.02, 0.26, 0.26);
    QCOMPARE(selection(), (TriangleSelection{0, {0, 1, 2, 3, 4, 5}}));
    QVERIFY(button("pbNewAnimation")->isEnabled());

    {
        ModalDriver driver;
        driver.expect<NewTextureAnimationDialog>([](NewTextureAnimationDialog* dialog) {
            child<QSpinBox>(*dialog, "framesBox")->setValue(4);
            child<QSpinBox>(*dialog, "rateBox")->setValue(2);
            child<QDoubleSpinBox>(*dialog, "frameWidthPixels")->setValue(64);
            child<QDoubleSpinBox>(*dialog, "frameHeightPixels")->setValue(64);
            QCOMPARE(child<QDoubleSpinBox>(*dialog, "frameWidthFraction")->value(), 0.25);
            dialog->accept();
        });
        button("pbNewAnimation")->click();
        QVERIFY(driver.isDone());
    }

    const TextureAnimation made{4, 2, 0.25f, 0.25f};
    const std::vector<std::optional<TextureAnimation>> animated{made, made, made, made, made, made, std::nullopt, std::nullopt};
    QVERIFY(mesh(0).gameData().triangleAnimations == animated);
    QCOMPARE(mesh(0).textureArrayCount(), std::size_t{4});
    QCOMPARE(action("actionUndo")->text().remove(QLatin1Char('&')), QStringLiteral("Undo New Texture Animation"));
    QVERIFY(m_window->isWindowModified());
    auto* table = child<QTableWidget>(*dock, "animationTable");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("6"));
    QCOMPARE(dock->chosenAnimation(), 0);

    // The preview plays it at once: the transport bar comes with the animation, half a
    // second on at rate 2 is the second frame, and the layout draws the other frames beside
    // the first.
    QVERIFY(!m_window->findChild<QToolBar*>(QStringLiteral("animationBar"))->isHidden());
    QCOMPARE(m_window->editedModel().drawnTextureSet(0), 0);
    const_cast<QKXM&>(m_window->editedModel()).drawing().setElapsedMs(500);
    QCOMPARE(m_window->editedModel().drawnTextureSet(0), 1);
    const_cast<QKXM&>(m_window->editedModel()).drawing().setElapsedMs(0);
    const QImage layout = uvView()->grab().toImage();
    const QPoint secondFrame = uvPixel(0.25 + 0.08, 0.0);
    bool hasFrameLine = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = 0; dy <= 2; ++dy)
            hasFrameLine = hasFrameLine || layout.pixelColor(secondFrame + QPoint(dx, dy)) == kFrameColour;
    QVERIFY(hasFrameLine);

    action("actionUndo")->trigger();
    QVERIFY(mesh(0).gameData().triangleAnimations.empty());
    QCOMPARE(mesh(0).textureArrayCount(), std::size_t{1});
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(m_window->findChild<QToolBar*>(QStringLiteral("animationBar"))->isHidden());
    action("actionRedo")->trigger();
    QVERIFY(mesh(0).gameData().triangleAnimations == animated);
    QCOMPARE(table->rowCount(), 1);

    // Into a folder of its own: the save dialog offers the model's name, and where a file
    // of that name exists the dialog would select it once it has read the folder.
    const TempDir out;
    const QString saved = QString::fromStdString(out.file("animated.pie"));
    ModalDriver saving;
    saving.expect<QFileDialog>(typePath(saved));
    action("actionSave_As")->trigger();
    QVERIFY(saving.isDone());
    QFile expectedFile(QStringLiteral(ORVA_TEST_DATA_DIR "/ui/strip_animated.polygons"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(expected.size(), 8);
    QCOMPARE(polygonLines(saved), expected);
}

// The chosen row's numbers are edited in place, and the selection joins, leaves or takes
// the animation; each is one step with its name.
void TriangleWindowTest::panelEditsTheChosenAnimation()
{
    openStrip();
    TextureAnimationDock* dock = animationDock();
    boxInLayout(-0.02, -0.02, 0.1, 0.26);
    QCOMPARE(selection(), (TriangleSelection{0, {0, 1}}));
    ModalDriver driver;
    driver.expect<NewTextureAnimationDialog>([](NewTextureAnimationDialog* dialog) {
        child<QSpinBox>(*dialog, "framesBox")->setValue(2);
        child<QDoubleSpinBox>(*dialog, "frameWidthFraction")->setValue(0.5);
        child<QDoubleSpinBox>(*dialog, "frameHeightFraction")->setValue(0.125);
        QCOMPARE(child<QDoubleSpinBox>(*dialog, "frameHeightPixels")->value(), 32.0);
        dialog->accept();
    });
    button("pbNewAnimation")->click();
    QVERIFY(driver.isDone());
    QCOMPARE(dock->chosenAnimation(), 0);

    // The frame width typed in pixels of the 256-pixel page.
    auto* width = child<QDoubleSpinBox>(*dock, "frameWidthPixels");
    QVERIFY(width->isEnabled());
    width->setValue(16);
    emit width->editingFinished();
    QCOMPARE(mesh(0).gameData().triangleAnimations[0]->frameWidth, 0.0625f);
    QCOMPARE(mesh(0).gameData().triangleAnimations[0]->frameHeight, 0.125f);
    QCOMPARE(action("actionUndo")->text().remove(QLatin1Char('&')), QStringLiteral("Undo Change Texture Animation"));

    boxInLayout(0.07, -0.02, 0.26, 0.26);
    QCOMPARE(selection(), (TriangleSelection{0, {2, 3, 4, 5}}));
    button("pbAddToAnimation")->click();
    QCOMPARE(child<QTableWidget>(*dock, "animationTable")->item(0, 0)->text(), QStringLiteral("6"));
    QCOMPARE(action("actionUndo")->text().remove(QLatin1Char('&')), QStringLiteral("Undo Add to Texture Animation"));

    QTest::mouseClick(uvView(), Qt::LeftButton, Qt::NoModifier, uvPixel(0.1, 0.14));
    QCOMPARE(selection(), (TriangleSelection{0, {2}}));
    button("pbTakeOutOfAnimation")->click();
    QVERIFY(!mesh(0).gameData().triangleAnimations[2]);
    QVERIFY(mesh(0).gameData().triangleAnimations[3]);

    // The chosen animation's triangles become the selection, and then it goes.
    button("pbSelectAnimation")->click();
    QCOMPARE(selection(), (TriangleSelection{0, {0, 1, 3, 4, 5}}));
    button("pbRemoveAnimation")->click();
    QVERIFY(mesh(0).gameData().triangleAnimations.empty());
    QCOMPARE(child<QTableWidget>(*dock, "animationTable")->rowCount(), 0);
    for (int step = 0; step < 5; ++step)
        action("actionUndo")->trigger();
    QVERIFY(mesh(0).gameData().triangleAnimations.empty());
    QVERIFY(!action("actionUndo")->isEnabled());
}

// The selected triangles leave their level for a new last one, stay selected there, and come
// back with undo.
void TriangleWindowTest::selectionMovesToANewLevel()
{
    openStrip();
    QVERIFY(!button("pbMoveToNewLevel")->isEnabled());
    boxInLayout(0.45, 0.45, 0.8, 0.8);
    QCOMPARE(selection(), (TriangleSelection{0, {6, 7}}));
    QVERIFY(button("pbMoveToNewLevel")->isEnabled());
    button("pbMoveToNewLevel")->click();
    QCOMPARE(m_window->editedModel().meshCount(), 2);
    QCOMPARE(mesh(0).faceCount(), std::size_t{6});
    QCOMPARE(mesh(1).faceCount(), std::size_t{2});
    QCOMPARE(selection(), (TriangleSelection{1, {0, 1}}));
    QCOMPARE(action("actionUndo")->text().remove(QLatin1Char('&')), QStringLiteral("Undo Move to New Level"));

    // Every triangle of a level cannot go, as the status bar says: the level would stay empty.
    button("pbMoveToNewLevel")->click();
    const QString said = m_window->statusBar()->currentMessage();
    QVERIFY2(said.contains(QStringLiteral("every triangle of level 2 is selected")), qPrintable(said));
    QCOMPARE(m_window->editedModel().meshCount(), 2);
    QCOMPARE(action("actionUndo")->text().remove(QLatin1Char('&')), QStringLiteral("Undo Move to New Level"));

    action("actionUndo")->trigger();
    QCOMPARE(m_window->editedModel().meshCount(), 1);
    QCOMPARE(mesh(0).faceCount(), std::size_t{8});
    QVERIFY(selection().isEmpty());
}

QTEST_MAIN(TriangleWindowTest)
#include "trianglewindow_test.moc"
