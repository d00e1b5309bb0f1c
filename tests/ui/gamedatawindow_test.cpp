// Model > Game Data from Original, driven as a modder would after a trip through a 3D editor
// that dropped the game data: what it takes, undo, redo, and an original it cannot read.
#include "mainwindow.h"
#include "statusmessages.h"
#include "mnemonics.h"
#include "modaldriver.h"
#include "modelbuilders.h"
#include "qtglview.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "widgettesting.h"
#include "windowtesting.h"

#include <QAction>
#include <QImage>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// PIE 3 text of `levels` one-triangle levels on page-7.png, with the header lines after the
// texture line (TYPE comes first); each level gets an ANIMOBJECT block of its own when
// withBlocks, so that a block taken onto the wrong level shows.
std::string pieModel(const std::string& type, const std::string& header, int levels, bool withBlocks)
{
    std::string text = "PIE 3\nTYPE " + type + "\nTEXTURE 0 page-7.png 0 0\n" + header + "LEVELS "
                       + std::to_string(levels) + "\n";
    for (int level = 1; level <= levels; ++level) {
        text += "LEVEL " + std::to_string(level)
                + "\nPOINTS 3\n\t0 0 0\n\t4 0 0\n\t0 4 0\nPOLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n";
        if (withBlocks)
            text += "ANIMOBJECT " + std::to_string(level * 10) + " 0 2\n\t0 0 0 0 0 0 0 1 1 1\n\t1 0 "
                    + std::to_string(level) + " 0 0 9000 0 1 1 1\n";
    }
    return text;
}

// A message box answer: remembers the box's text and closes it.
std::function<void(QMessageBox*)> acceptMessage(QString* text = nullptr)
{
    return [text](QMessageBox* box) {
        if (text)
            *text = box->text();
        box->accept();
    };
}

// What the game reads of the model, compared field by field.
void compareGameData(const KXM& actual, const KXM& expected)
{
    QCOMPARE(QString::fromStdString(describeDifference(expected, actual)), QString());
    QCOMPARE(actual.gameData().pieVersion, expected.gameData().pieVersion);
}

} // namespace

class GameDataWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void takenGameDataIsOneUndoableStep_data();
    void takenGameDataIsOneUndoableStep();
    void unreadableOriginalChangesNothing();
    void originalWithoutGameDataChangesNothing();

private:
    QAction* action(const char* name) const { return ::child<QAction>(*m_window, name); }
    const QKXM& model() const { return m_window->editedModel(); }
    // The message whole, as the status bar's tip has it; the bar may show it cut.
    QString statusText() const { return m_window->findChild<StatusMessages*>()->text(); }
    void openModel();

    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void GameDataWindowTest::initTestCase()
{
    useOwnSettings(m_settingsDir);
}

void GameDataWindowTest::init()
{
    QVERIFY(openFreshWindow(m_dir, m_window));
}

void GameDataWindowTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void GameDataWindowTest::openModel()
{
    // As it comes back from the editor: geometry and page, no game data.
    const std::string path = m_dir->write("tank.pie", pieModel("200", "", 2, false));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(path)));
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(model().meshCount(), 2);
}

void GameDataWindowTest::takenGameDataIsOneUndoableStep_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("status");
    QTest::newRow("same levels") << 2
                                 << "Took the game data of original.pie: TYPE 10a00, 1 EVENT line, 2 ANIMOBJECT "
                                    "blocks, team-colour mask page-7_tcmask.png";
    // The blocks belong to levels, matched by their names: the original's third has none in
    // the model.
    QTest::newRow("other level count")
        << 3
        << "Took the game data of original.pie: TYPE 10a00, 1 EVENT line, 2 ANIMOBJECT blocks, team-colour mask "
           "page-7_tcmask.png; level 3 of the original matches none of the model's levels: its ANIMOBJECT block "
           "is not taken";
}

void GameDataWindowTest::takenGameDataIsOneUndoableStep()
{
    QFETCH(int, levels);
    QFETCH(QString, status);
    QVERIFY(!action("actionGameDataFromOriginal")->isEnabled());
    openModel();
    QVERIFY(action("actionGameDataFromOriginal")->isEnabled());
    const KXM opened(model().model());
    const TempDir originals;
    const QString original = QString::fromStdString(
        originals.write("original.pie", pieModel("10a00", "EVENT 1 tank_fire.pie\n", levels, true)));
    // The mask its TYPE bit announces lies beside the original.
    QImage mask(4, 4, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QVERIFY(mask.save(QString::fromStdString(originals.file("page-7_tcmask.png"))));

    const bool isPartial = levels != 2;
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(original));
    // What was left behind is also shown where it cannot be missed.
    QString boxText;
    if (isPartial)
        driver.expect<QMessageBox>(acceptMessage(&boxText));
    action("actionGameDataFromOriginal")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(statusText(), status);
    QCOMPARE(boxText, isPartial ? status : QString());
    QCOMPARE(withoutMnemonic(action("actionUndo")->text()), QStringLiteral("Undo Game Data from original.pie"));
    QVERIFY(m_window->isModelModified());
    const KXM taken(model().model());
    QCOMPARE(taken.gameData().typeBits, 0x10a00u);
    QCOMPARE(taken.gameData().events, (std::vector<GameEvent>{{1, "tank_fire.pie"}}));
    QCOMPARE(taken.getTexture(TexTCMask), std::string("page-7_tcmask.png"));
    QVERIFY(model().hasTexture(TexTCMask));
    for (int level = 0; level < 2; ++level) {
        const std::optional<AnimationObject>& block = taken.getMesh(level).gameData().animation;
        // Both levels match the original's by their names.
        QVERIFY(block.has_value());
        QCOMPARE(block->time, float((level + 1) * 10));
    }
    // The geometry and the page are the model's own.
    KXM expected(opened);
    expected.gameData() = taken.gameData();
    for (int level = 0; level < 2; ++level)
        expected.getMesh(level).gameData() = taken.getMesh(level).gameData();
    expected.setTexture(TexTCMask, "page-7_tcmask.png");
    compareGameData(taken, expected);

    action("actionUndo")->trigger();
    compareGameData(model().model(), opened);
    QVERIFY(!model().hasTexture(TexTCMask));
    QVERIFY(!m_window->isModelModified());

    action("actionRedo")->trigger();
    compareGameData(model().model(), taken);
    QVERIFY(model().hasTexture(TexTCMask));
    QVERIFY(m_window->isModelModified());

    // Taken again, it changes nothing and adds no step.
    ModalDriver again;
    again.expect<QFileDialog>(typePath(original));
    if (isPartial)
        again.expect<QMessageBox>(acceptMessage());
    action("actionGameDataFromOriginal")->trigger();
    QVERIFY(again.isDone());
    QVERIFY(statusText().startsWith(QStringLiteral("The model has the game data of original.pie already")));
    action("actionUndo")->trigger();
    compareGameData(model().model(), opened);
    QVERIFY(!m_window->isModelModified());
}

void GameDataWindowTest::unreadableOriginalChangesNothing()
{
    openModel();
    const KXM opened(model().model());
    const std::string broken = m_dir->write("broken.pie", "PIE 3\nTYPE 10a00\nLEVELS two\n");

    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(broken)));
    QString boxText;
    driver.expect<QMessageBox>(acceptMessage(&boxText));
    action("actionGameDataFromOriginal")->trigger();
    QVERIFY(driver.isDone());

    QVERIFY2(boxText.startsWith(QStringLiteral("Could not read broken.pie: line ")), qPrintable(boxText));
    QVERIFY(!boxText.contains(QLatin1Char('\n')));
    QCOMPARE(statusText(), boxText);
    compareGameData(model().model(), opened);
    QVERIFY(!action("actionUndo")->isEnabled());
    QVERIFY(!m_window->isModelModified());
}

void GameDataWindowTest::originalWithoutGameDataChangesNothing()
{
    openModel();
    const KXM opened(model().model());
    // An OBJ file has no place for game data: its defaults must not replace the model's.
    const std::string original = m_dir->write("original.obj", "v 0 0 0\nv 4 0 0\nv 0 4 0\nf 1 2 3\n");

    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(original)));
    QString boxText;
    driver.expect<QMessageBox>(acceptMessage(&boxText));
    action("actionGameDataFromOriginal")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(boxText, QStringLiteral("original.obj holds no game data (TYPE bits, EVENT lines, ANIMOBJECT blocks): "
                                     "the model keeps its own"));
    QCOMPARE(statusText(), boxText);
    compareGameData(model().model(), opened);
    QVERIFY(!action("actionUndo")->isEnabled());
    QVERIFY(!m_window->isModelModified());
}

QTEST_MAIN(GameDataWindowTest)
#include "gamedatawindow_test.moc"
