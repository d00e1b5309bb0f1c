// The game-data panels driven as a modder mounting a new turret would: every edit in the
// window is one named undo step, and the save holds it where the game reads it.
#include "connectorpicking.h"
#include "mainwindow.h"
#include "mnemonics.h"
#include "modaldriver.h"
#include "pietext.h"
#include "qtglview.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "widgettesting.h"
#include "windowtesting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <QGLViewer/camera.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// A body of two levels: level 1 a square of four points with connectors 0 at (0, 12, 0) and
// 1 at the origin, level 2 a triangle with an ANIMOBJECT block of two keyframes.
const char* const kBody = "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nEVENT 1 death.wav\nLEVELS 2\n"
                          "LEVEL 1\nPOINTS 4\n\t-20 0 -20\n\t20 0 -20\n\t20 0 20\n\t-20 0 20\nPOLYGONS 2\n"
                          "\t200 3 0 1 2 0 0 1 0 1 1\n\t200 3 0 2 3 0 0 1 1 0 1\nCONNECTORS 2\n\t0 0 12\n\t0 0 0\n"
                          "LEVEL 2\nPOINTS 3\n\t0 10 0\n\t4 10 0\n\t0 14 0\nPOLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n"
                          "ANIMOBJECT 250 0 2\n\t0 0 0 0 0 0 0 1 1 1\n\t1 0 0 0 0 0 0 1 1 1\n";

// Reads in binary mode, so that the line ends compared are the ones on disk. A file that cannot be
// opened gives an empty string, which then fails the caller's search for the expected text.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Types into a cell as the table's editor hands it over.
void typeIntoCell(QTableWidget* table, int row, int column, const QString& text)
{
    // A cell without an item gives a null pointer, so this check stands before the dereference.
    // QVERIFY returns from this helper alone: the calling test runs on, already marked as failed.
    QVERIFY(table->item(row, column));
    // Changing the item's text raises the table's change signal, the same signal that an editor
    // closed with Enter raises.
    table->item(row, column)->setText(text);
    // The panels rebuild their rows once the edit is done.
    QCoreApplication::processEvents();
}

} // namespace

// Each test starts with body.pie open in a fresh window, edits through one panel's widgets and
// then checks three things: the text of the undo action, the model in memory, and the text that
// saved() reads back from disk. The undo calls at a test's end count its steps, so an edit that
// made an extra step or none would show there.
class GameDataPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectorsAreMovedAddedReorderedAndRemoved();
    void aClickAddsAConnectorOnTheVertexUnderIt();
    void typeBitsAreSetButTheDerivedOnesShown();
    void eventLinesAreAddedEditedAndRemoved();
    void keyframesAreEditedAndAFlipBookMade();
    void levelsAreAddedMovedMergedAndDeleted();

private:
    // The leading colons reach the free function child(). Without them the member template of the
    // same name would be found first.
    QAction* action(const char* name) const { return ::child<QAction>(*m_window, name); }
    template <typename T> T* child(const char* name) const { return ::child<T>(*m_window, name); }
    const KXM& model() const { return m_window->editedModel().model(); }
    // With nothing to undo the action reads plain "Undo", and a step adds its name behind it.
    QString undoText() const { return withoutMnemonic(action("actionUndo")->text()); }
    void openBody();
    void showPanel(const char* name);
    // Saves over the opened file and returns what it holds.
    std::string saved();
    // The panels rebuild their rows from the event loop, so the events are processed before a test
    // looks at a table again.
    void undo()
    {
        action("actionUndo")->trigger();
        QCoreApplication::processEvents();
    }
    void redo()
    {
        action("actionRedo")->trigger();
        QCoreApplication::processEvents();
    }

    // Lives through the whole run, while the two below are made anew for each test. Members are
    // destroyed in reverse order, so the window goes before the folders it works in.
    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    std::string m_path;
};

// Runs once, before the first init() builds a window, so that the windows already start with the
// settings kept in m_settingsDir.
void GameDataPanelsTest::initTestCase()
{
    useOwnSettings(m_settingsDir);
}

// A check that fails here or in openBody() makes Qt Test skip the test function, so the tests can
// rely on an open and unmodified body.pie.
void GameDataPanelsTest::init()
{
    QVERIFY(openFreshWindow(m_dir, m_window, {1400, 900}));
    openBody();
}

// The window goes first, while the folder of the file it has open still exists.
void GameDataPanelsTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

// The answers are queued before the action is triggered, because trigger() returns only after the
// modal dialogs have closed. isDone() then tells that both dialogs came.
void GameDataPanelsTest::openBody()
{
    // Kept for saved(), which reads the same file again after the window has written over it.
    m_path = m_dir->write("body.pie", kBody);
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(m_path)));
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(model().meshCount(), 2);
    QVERIFY(!m_window->isModelModified());
}

// The toggle action switches the panel over, so the panel has to be hidden when this is called;
// the check below fails otherwise. raise() brings it forward where docks share one place as tabs.
void GameDataPanelsTest::showPanel(const char* name)
{
    auto* panel = child<QDockWidget>(name);
    panel->toggleViewAction()->trigger();
    panel->raise();
    QVERIFY(panel->isVisible());
    QCoreApplication::processEvents();
}

// No dialog is answered here, so the save must run through without a question. It also makes the
// current undo position the unmodified one, which is why undoing past it later marks the model as
// modified.
std::string GameDataPanelsTest::saved()
{
    action("actionSave")->trigger();
    QCoreApplication::processEvents();
    return readText(m_path);
}

void GameDataPanelsTest::connectorsAreMovedAddedReorderedAndRemoved()
{
    showPanel("connectorPanel");
    auto* table = child<QTableWidget>("connectorTable");
    QCOMPARE(table->rowCount(), 2);
    // In model units, the height second.
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("12"));

    // Column 2 is x and column 3 the height, so this moves connector 1 from x 0 to -7.5. That
    // value has an exact float form, so the comparisons below can ask for equality.
    typeIntoCell(table, 1, 2, QStringLiteral("-7.5"));
    QCOMPARE(undoText(), QStringLiteral("Undo Move Connector"));
    QVERIFY(m_window->isModelModified());
    QCOMPARE(model().getMesh(0).getConnectors()[1], (KXMConnector { -7.5f, 0, 0 }));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("-7.5"));
    // What does not read as a number moves nothing.
    typeIntoCell(table, 1, 3, QStringLiteral("high"));
    // The refused text stood in the cell for a moment; the rebuilt row shows the model's value
    // again, and the undo text shows that no step was added.
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("0"));
    QCOMPARE(undoText(), QStringLiteral("Undo Move Connector"));

    // The panel's own fields: the transform dock's page "Place" has fields of the same names.
    auto* panel = child<QDockWidget>("connectorPanel");
    // The three fields give x, height and depth in the model's order: (3, 16, -5). The PIE line
    // checked further down therefore reads 3 -5 16.
    panel->findChild<QDoubleSpinBox*>(QStringLiteral("moveX"))->setValue(3);
    panel->findChild<QDoubleSpinBox*>(QStringLiteral("moveY"))->setValue(16);
    panel->findChild<QDoubleSpinBox*>(QStringLiteral("moveZ"))->setValue(-5);
    QTest::mouseClick(child<QPushButton>("pbAddConnector"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Add Connector"));
    QCOMPARE(table->rowCount(), 3);
    // The new row comes last and is selected, and the Up button below works on that selection.
    QCOMPARE(table->selectedItems().first()->row(), 2);

    // The new mount becomes number 1.
    QTest::mouseClick(child<QPushButton>("pbConnectorUp"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Move Connector Up"));
    QCOMPARE(model().getMesh(0).getConnectors()[1], (KXMConnector { 3, 16, -5 }));
    QCOMPARE(table->selectedItems().first()->row(), 1);
    // The order is now (0, 12, 0), (3, 16, -5), (-7.5, 0, 0). Removing the first leaves the two
    // lines that the saved file is checked for.
    table->selectRow(0);
    QTest::mouseClick(child<QPushButton>("pbDeleteConnector"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Remove Connector"));
    QCOMPARE(table->rowCount(), 2);

    // The PIE line holds x, the depth, the height.
    QVERIFY2(levelText(saved(), 1).find("CONNECTORS 2\n\t3 -5 16\n\t-7.5 0 0\n") != std::string::npos, m_path.c_str());
    QVERIFY(!m_window->isModelModified());

    // Four steps were made: move, add, move up and remove. The first undo brings the removed row
    // back, and the other three lead to the connectors as they were read.
    undo();
    QCOMPARE(table->rowCount(), 3);
    undo();
    undo();
    undo();
    QCOMPARE(model().getMesh(0).getConnectors(), (std::vector<KXMConnector> { { 0, 12, 0 }, { 0, 0, 0 } }));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("0"));
    redo();
    QCOMPARE(model().getMesh(0).getConnectors()[1], (KXMConnector { -7.5f, 0, 0 }));

    // A hidden level's connectors are neither listed nor pickable.
    auto* levels = child<QListWidget>("levelList");
    // Level 2 has no connectors of its own, so hiding level 1 leaves the table empty.
    levels->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(table->rowCount(), 0);
}

void GameDataPanelsTest::aClickAddsAConnectorOnTheVertexUnderIt()
{
    showPanel("connectorPanel");
    // Set rather than triggered, so that the marks are on whatever an earlier test left in the
    // shared settings. The colour check below needs them drawn.
    action("actionConnectors")->setChecked(true);
    auto* viewer = m_window->findChild<QtGLView*>();
    action("actionFrontView")->trigger();
    QCoreApplication::processEvents();
    // Grabbing draws a frame with the front view in force before the camera is asked where the
    // point lies.
    QVERIFY(viewer->grabFramebuffer().width() > 0);

    // The point (20, 0, 20) of level 1, where the view shows it.
    const float scale = 1.0f / 128.0f;
    // The view works in units of 128 model units, so the coordinate 20 becomes 0.15625 there.
    const qglviewer::Vec corner = viewer->camera()->projectedCoordinatesOf(qglviewer::Vec(20 * scale, 0, 20 * scale));
    // The click goes 3 pixels right of the point and 2 above it. A connector placed at the cursor
    // would miss (20, 0, 20), so the exact match below proves the snapping.
    const QPoint pixel(static_cast<int>(std::lround(corner.x)) + 3, static_cast<int>(std::lround(corner.y)) - 2);
    QTest::mouseClick(child<QPushButton>("pbAddConnectorByClick"), Qt::LeftButton);
    QVERIFY(child<QPushButton>("pbAddConnectorByClick")->isChecked());
    QTest::mouseClick(viewer, Qt::LeftButton, Qt::NoModifier, pixel);
    QCOMPARE(undoText(), QStringLiteral("Undo Add Connector"));
    QCOMPARE(model().getMesh(0).connectorCount(), std::size_t(3));
    // Snapped onto the vertex, not where the cursor was.
    QCOMPARE(model().getMesh(0).getConnectors()[2], (KXMConnector { 20, 0, 20 }));
    // The click picked no triangle.
    QVERIFY(m_window->editedModel().selection().isEmpty());

    // The new connector is the selected one, drawn in its mark's colour on the vertex.
    const QImage frame = viewer->grabFramebuffer();
    // The grabbed image is in device pixels and the camera's coordinates are in widget pixels,
    // hence the factor on a screen with scaling.
    const qreal ratio = viewer->devicePixelRatioF();
    const QColor drawn = frame.pixelColor(
        static_cast<int>(std::lround(corner.x * ratio)), static_cast<int>(std::lround(corner.y * ratio)));
    QVERIFY2(drawn.red() > 200 && drawn.green() < 100 && drawn.blue() > 180, qPrintable(drawn.name()));
    QVERIFY2(levelText(saved(), 1).find("CONNECTORS 3\n\t0 0 12\n\t0 0 0\n\t20 20 0\n") != std::string::npos,
        m_path.c_str());
    undo();
    QCOMPARE(model().getMesh(0).connectorCount(), std::size_t(2));

    // A hidden level's points are not there to click on.
    child<QListWidget>("levelList")->item(0)->setCheckState(Qt::Unchecked);
    QCoreApplication::processEvents();
    // The same pixel as before, now over a hidden vertex. Neither level gains a connector, and the
    // undo text without a name shows that no step was made.
    QTest::mouseClick(viewer, Qt::LeftButton, Qt::NoModifier, pixel);
    QCOMPARE(model().getMesh(0).connectorCount(), std::size_t(2));
    QCOMPARE(model().getMesh(1).connectorCount(), std::size_t(0));
    QCOMPARE(undoText(), QStringLiteral("Undo"));
}

void GameDataPanelsTest::typeBitsAreSetButTheDerivedOnesShown()
{
    showPanel("typePanel");
    auto* value = child<QLineEdit>("typeValue");
    // The value is hexadecimal: 200 is bit 9 alone, so that box is checked. Boxes 9 and 16 are
    // disabled because the user does not choose those bits.
    QCOMPARE(value->text(), QStringLiteral("200"));
    QVERIFY(child<QCheckBox>("typeBit9")->isChecked());
    QVERIFY(!child<QCheckBox>("typeBit9")->isEnabled());
    QVERIFY(!child<QCheckBox>("typeBit16")->isEnabled());

    // Bit 11 is 800 in hexadecimal, and with the 200 already there the field shows a00.
    QTest::mouseClick(child<QCheckBox>("typeBit11"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(undoText(), QStringLiteral("Undo Change TYPE"));
    QCOMPARE(value->text(), QStringLiteral("a00"));
    value->setText(QStringLiteral("10a01"));
    // Setting the text from code does not end an edit as Enter or leaving the field does, so that
    // signal is raised by hand. Of 10a01 the bits 0, 9 and 11 stay and bit 16 is dropped.
    QMetaObject::invokeMethod(value, "editingFinished");
    QCoreApplication::processEvents();
    // The mask bit follows the texture names: the body has no mask, so it stays clear.
    QCOMPARE(value->text(), QStringLiteral("a01"));
    QVERIFY(saved().find("TYPE a01\n") != std::string::npos);
    undo();
    QCOMPARE(value->text(), QStringLiteral("a00"));
    undo();
    QCOMPARE(value->text(), QStringLiteral("200"));
    QVERIFY(!child<QCheckBox>("typeBit11")->isChecked());
}

void GameDataPanelsTest::eventLinesAreAddedEditedAndRemoved()
{
    showPanel("eventPanel");
    auto* table = child<QTableWidget>("eventTable");
    QCOMPARE(table->rowCount(), 1);
    // The form's number and file become a line behind the existing one, so fire.wav stands in row
    // 1 and death.wav stays in row 0.
    child<QSpinBox>("eventNumber")->setValue(2);
    child<QLineEdit>("eventFile")->setText(QStringLiteral("fire.wav"));
    QTest::mouseClick(child<QPushButton>("pbAddEvent"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(undoText(), QStringLiteral("Undo Add EVENT Line"));
    QCOMPARE(table->rowCount(), 2);
    typeIntoCell(table, 0, 1, QStringLiteral("die.ogg"));
    QCOMPARE(undoText(), QStringLiteral("Undo Change EVENT Line"));
    // A file name of two words cannot stand in the line.
    typeIntoCell(table, 1, 1, QStringLiteral("two words"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("fire.wav"));
    table->selectRow(0);
    QTest::mouseClick(child<QPushButton>("pbRemoveEvent"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(undoText(), QStringLiteral("Undo Remove EVENT Line"));
    const std::string pie = saved();
    QVERIFY2(pie.find("EVENT 2 fire.wav\nLEVELS") != std::string::npos, pie.c_str());
    QVERIFY(pie.find("EVENT 1") == std::string::npos);
    // The refused name made no step, so three undos cover the test: the removal, the changed name,
    // and the added line.
    undo();
    undo();
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("death.wav"));
    undo();
    QCOMPARE(table->rowCount(), 1);
}

void GameDataPanelsTest::keyframesAreEditedAndAFlipBookMade()
{
    showPanel("animationPanel");
    auto* level = child<QComboBox>("animationLevel");
    auto* table = child<QTableWidget>("keyframeTable");
    QVERIFY(!child<QCheckBox>("animationHasBlock")->isChecked());
    // The panel starts on level 1, which has no block; index 1 is level 2, whose two keyframes at
    // 250 come from kBody.
    level->setCurrentIndex(1);
    QVERIFY(child<QCheckBox>("animationHasBlock")->isChecked());
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(child<QDoubleSpinBox>("animationTime")->value(), 250.0);

    // Model units and degrees, written as the file's thousandths in x, depth, height.
    typeIntoCell(table, 1, 2, QStringLiteral("1.5"));
    // Column 2 is the height and column 6 the last rotation. The file swaps depth and height in
    // both triples, so 1.5 is written as 1500 in the third place and 90 as 90000 in the second.
    typeIntoCell(table, 1, 6, QStringLiteral("90"));
    QCOMPARE(undoText(), QStringLiteral("Undo Change Keyframe"));
    // The duplicate is made of the selected row and gets the next frame number, 2.
    table->selectRow(1);
    QTest::mouseClick(child<QPushButton>("pbDuplicateKeyframe"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Duplicate Keyframe"));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("2"));
    std::string pie = saved();
    QVERIFY2(levelText(pie, 2).find("ANIMOBJECT 250 0 3\n\t0 0 0 0 0 0 0 1 1 1\n\t1 0 0 1500 0 90000 0 1 1 1\n"
                                    "\t2 0 0 1500 0 90000 0 1 1 1\n")
            != std::string::npos,
        pie.c_str());

    // Level N alone at the transport's frame N.
    child<QDoubleSpinBox>("animationTime")->setValue(120);
    QTest::mouseClick(child<QPushButton>("pbFlipBook"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Make Flip-Book"));
    pie = saved();
    // Two levels give two frames. A scale of 1 shows a level and -1 hides it, so level 1 has 1 in
    // frame 0 and -1 in frame 1, and level 2 the reverse.
    QVERIFY2(levelText(pie, 1).find("ANIMOBJECT 120 0 2\n\t0 0 0 0 0 0 0 1 1 1\n\t1 0 0 0 0 0 0 -1 -1 -1\n")
            != std::string::npos,
        pie.c_str());
    QVERIFY(levelText(pie, 2).find("ANIMOBJECT 120 0 2\n\t0 0 0 0 0 0 0 -1 -1 -1\n\t1 0 0 0 0 0 0 1 1 1\n")
        != std::string::npos);
    // One undo gives both levels back: level 1 without a block, level 2 with its own three
    // keyframes.
    undo();
    QVERIFY(!model().getMesh(0).gameData().animation);
    QCOMPARE(model().getMesh(1).gameData().animation->keyframes.size(), std::size_t(3));
    undo();
    undo();
    undo();
    QCOMPARE(
        model().getMesh(1).gameData().animation->keyframes[1], (AnimationKeyframe { 1, 0, 0, 0, 0, 0, 0, 1, 1, 1 }));

    // The block itself comes and goes.
    level->setCurrentIndex(0);
    // Level 1 has no block again, so the click adds one, which starts with a single keyframe.
    QTest::mouseClick(child<QCheckBox>("animationHasBlock"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(undoText(), QStringLiteral("Undo Add ANIMOBJECT"));
    QCOMPARE(table->rowCount(), 1);
}

void GameDataPanelsTest::levelsAreAddedMovedMergedAndDeleted()
{
    auto* levels = child<QListWidget>("levelList");
    QTest::mouseClick(child<QPushButton>("pbAddLevel"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Add Level"));
    QCOMPARE(levels->count(), 3);
    // Row 1 is the triangle level. Its copy comes behind it, and moving the original up gives the
    // order triangle, square, copy, added level.
    levels->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>("pbDuplicateLevel"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Duplicate Level"));
    QCOMPARE(levels->count(), 4);
    levels->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>("pbLevelUp"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Move Level Up"));
    // The turret level, with its block, is level 1 now; the body with its connectors level 2.
    QVERIFY(model().getMesh(0).gameData().animation.has_value());
    QCOMPARE(model().getMesh(1).connectorCount(), std::size_t(2));

    // Setting the current row had selected a row as well; merging works on the selection, which
    // must be rows 1 and 2 alone. Their 4 and 3 points make the 7 checked below.
    levels->clearSelection();
    levels->item(1)->setSelected(true);
    levels->item(2)->setSelected(true);
    QVERIFY(child<QPushButton>("pbMergeLevels")->isEnabled());
    QTest::mouseClick(child<QPushButton>("pbMergeLevels"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Merge Levels"));
    QCOMPARE(model().meshCount(), 3);
    QCOMPARE(model().getMesh(1).vertexCount(), std::size_t(7));
    levels->setCurrentRow(2);
    QTest::mouseClick(child<QPushButton>("pbDeleteLevel"), Qt::LeftButton);
    QCOMPARE(undoText(), QStringLiteral("Undo Delete Level"));
    const std::string pie = saved();
    QVERIFY2(pie.find("LEVELS 2\n") != std::string::npos, pie.c_str());
    QVERIFY(levelText(pie, 1).find("ANIMOBJECT 250 0 2") != std::string::npos);
    QVERIFY(levelText(pie, 2).find("POINTS 7\n") != std::string::npos);
    QVERIFY(levelText(pie, 2).find("CONNECTORS 2\n") != std::string::npos);

    // Five steps were made: add, duplicate, move up, merge and delete. The model is then as it was
    // opened, but counts as modified since the file was saved after the last of them.
    for (int i = 0; i < 5; ++i)
        undo();
    QCOMPARE(levels->count(), 2);
    QCOMPARE(model().getMesh(0).connectorCount(), std::size_t(2));
    QVERIFY(m_window->isModelModified());
}

// Makes the application and runs the slots. The class with Q_OBJECT is defined in this source
// file, so its moc output has to be included behind it.
QTEST_MAIN(GameDataPanelsTest)
#include "gamedatapanels_test.moc"
