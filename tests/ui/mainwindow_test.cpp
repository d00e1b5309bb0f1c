// The main window driven like a user would: menu actions, typed file names, accepted and
// cancelled dialogs, with the real viewer drawing under Xvfb.
#include "glfunctions.h"
#include "mainwindow.h"
#include "mnemonics.h"
#include "modaldriver.h"

#include "modelbuilders.h"
#include "modelfiles.h"
#include "panels/attachdialog.h"
#include "panels/transformdock.h"
#include "qtglview.h"
#include "shadertype.h"
#include "statusmessages.h"
#include "tempdir.h"
#include "texconfigdialog.h"
#include "texturedialog.h"
#include "windowkeys.h"
#include "windowtesting.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGLViewer/camera.h>
#include <QLabel>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTranslator>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

#include <fstream>
#include <memory>

namespace {

// A 2 x 2 grid-cell square in the floor plane, facing up towards the viewer's start camera
// and filling the middle of the view.
Mesh makeFloorSquare(const std::string& name)
{
    // 256 model units a side are 2 units in the view, where 128 model units make one. The index
    // order gives both triangles a normal along +y: for 0, 3, 2 the edges (0, 0, 256) and (256, 0,
    // 256) have a cross product that points up.
    return makeMesh(name, {{-128, 0, -128}, {128, 0, -128}, {128, 0, 128}, {-128, 0, 128}}, {{0, 3, 2}, {0, 2, 1}});
}

// The meshes m0, m1 and so on are the same square in the same place, each with 4 vertices and 2
// triangles, so counts are easy to foretell. The page is the red picture that init() writes, which
// lets a test tell by one pixel whether it was loaded.
KXM makeTexturedModel(int meshCount)
{
    KXM model;
    for (int i = 0; i < meshCount; ++i)
        model.addMesh(makeFloorSquare("m" + std::to_string(i)));
    model.setTexture(TexDiffuse, "tank.png");
    return model;
}

// Goes past the window's own save code, so a test that opens the file does not depend on saving.
// KXM text keeps no mask name; models that need one are written as PIE instead.
QString writeModel(const TempDir& dir, const std::string& name, const KXM& model)
{
    return QString::fromStdString(dir.write(name, writeKxm(model)));
}

// The copy lies in the test's folder beside tank.png, where the page it names is found.
QString copyFixture(const TempDir& dir, const QString& name)
{
    const QString copy = QString::fromStdString(dir.file(name.toStdString()));
    QFile::copy(QStringLiteral(ORVA_TEST_DATA_DIR "/ui/") + name, copy);
    return copy;
}

// Reads from disk and not through the window, so that a test sees what a save wrote and not what
// is in memory.
KXM readKxm(const QString& path)
{
    KXM model;
    std::ifstream in(path.toStdString());
    model.read(in);
    return model;
}

// A closed box of side `side` model units with its low corner at the origin, as 12 triangles
// wound counter-clockwise from outside, without texture.
KXM makeBox(float side)
{
    // Corners 0 to 3 lie at z = 0 and 4 to 7 at z = side, in the same order around. Each pair of
    // triangles is one face, and its low corner at the origin puts the box's middle at side / 2 on
    // every axis.
    KXM model;
    model.addMesh(makeMesh("box",
                           {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0},
                            {0, 0, side}, {side, 0, side}, {side, side, side}, {0, side, side}},
                           {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}}));
    return model;
}

// Brackets every text of the View and Help menus, so a language change shows.
class BracketingTranslator : public QTranslator {
public:
    // An empty result makes Qt go on to the source text, so the other menus stay as they are and
    // only the two contexts change. The mnemonic mark is kept inside the brackets, and the tests
    // take it out before they compare.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        const QByteArray menu(context);
        if (menu != "ViewMenu" && menu != "HelpMenu")
            return {};
        return QStringLiteral("<%1>").arg(QString::fromLatin1(sourceText));
    }
    // A translator without a loaded file calls itself empty, and Qt then tells no widget of a
    // language change when it is installed.
    bool isEmpty() const override { return false; }
};

// The margin of 60 leaves room for lighting: (200, 40, 40) passes, while a grey such as (128, 128,
// 128) and the empty view's background do not.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60;
}

// The same margin as isRed(), so a pixel cannot pass both tests.
bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > qGreen(pixel) + 60 && qBlue(pixel) > qRed(pixel) + 60;
}

// The PIE text of a one-level square whose TYPE and texture line are given.
std::string pieSquare(const std::string& type, const std::string& texture)
{
    // The geometry is that of makeFloorSquare(), so modelPoint() lies on it too. The text ends
    // with the polygons and a line break, so that a test can append an ANIMOBJECT block, or put a
    // header line before LEVELS.
    return "PIE 3\nTYPE " + type + "\nTEXTURE 0 " + texture
           + " 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 4\n\t-128 0 -128\n\t128 0 -128\n\t128 0 128\n\t-128 0 128\n"
             "POLYGONS 2\n\t200 3 0 3 2 0 0 0 1 1 1\n\t200 3 0 2 1 0 0 1 1 1 0\n";
}

} // namespace

// Each test gets an empty settings store, a folder of its own with the red tank.png, and a shown
// window. It triggers actions or sends keys, with a ModalDriver holding the answers to the dialogs
// that should come, and then compares title, status, model and drawn pixels. A dialog that was not
// foreseen, or one that did not come, fails the driver's isDone().
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void openSetsTitleAndDrawsTexture_data();
    void openSetsTitleAndDrawsTexture();
    void openThatLoadsNothingKeepsModel_data();
    void openThatLoadsNothingKeepsModel();
    void cancellingTextureDialogClosesModel();
    void appendAddsOnlyMeshes();
    void loadWarningsShowInTheStatusBar();
    void messagesOfAModelGoWhenAnotherOpens();
    void appendOntoOtherTexturesAsksOnlyWhenTheyDiffer_data();
    void appendOntoOtherTexturesAsksOnlyWhenTheyDiffer();
    void saveAsAddsDefaultSuffixAndStoresFolder_data();
    void saveAsAddsDefaultSuffixAndStoresFolder();
    void failedSaveIsShown();
    void saveThatDropsDataAsksFirst_data();
    void saveThatDropsDataAsksFirst();
    void saveDuringScalePreviewWritesScaledCopy();
    void renderedMenuChecksTheRendererInUse_data();
    void renderedMenuChecksTheRendererInUse();
    void removeRequest_data();
    void removeRequest();
    void transformShortcutTogglesDock();
    void screenshotShowsModel();

    void openFilterOffersKxm();
    void dropRunsOpenForOneModelFile_data();
    void dropRunsOpenForOneModelFile();
    void recentFilesNewestFirstAndLimited();
    void recentEntryOpensItsFile();
    void summaryFollowsModelAndSelection();
    void teamColourReachesShaderAndSetting();
    void screenshotWritesViewSizedPng_data();
    void screenshotWritesViewSizedPng();
    void geometryAndDockStateRestored();

    void framingShowsTheWholeModelLarge_data();
    void framingShowsTheWholeModelLarge();
    void fileArgumentOpensOnceTheViewIsReady();
    void helpTellsOrvasKeysMouseAndShortcuts();
    void aboutNamesVersionAndFormats();
    void viewChoicesAreRememberedAndFollowTheViewerKeys();
    void viewAndHelpMenusFollowTheLanguage();
    void discardingAsksWhenModified_data();
    void discardingAsksWhenModified();
    void failedSaveCancelsDiscard();
    void viewKeysNeverDiscard();
    void undoRedoBackToClean_data();
    void undoRedoBackToClean();
    void saveShortcuts_data();
    void saveShortcuts();
    void savingOverPie2AsksForTheVersion_data();
    void savingOverPie2AsksForTheVersion();
    void keepingTheLayoutIsChosenOnceAndSavesTheFileAsRead_data();
    void keepingTheLayoutIsChosenOnceAndSavesTheFileAsRead();
    void pieVersionQuestionNamesWhatEachVersionLoses();
    void notFoundTextureKeepsNameThroughSave();
    void texturelessModelAfterTexturedDrawsNoTexture_data();
    void texturelessModelAfterTexturedDrawsNoTexture();
    void recentDropsMissingFileAndClears();
    void searchFoldersReachableFromWindow();
    void animationPlaysStepsAndShowsChosenLevels();
    void attachmentSitsOnTheConnectorAndIsNeverPartOfTheModel();
    void attachmentNotPlacedSaysWhy();
    void uvLayoutShowsAndExportsTheSelectedMesh();
    void addingASearchFolderShowsTheMissingTextures();
    void f1IsOnlyHelp();
    void closingClearsWhatTheStatusSaidOfTheModel();
    void everyMenuEntryHasALetterOfItsOwn();
    void transportGoesToTheFrameClicked();
    void windowAndDialogsShowTheIcon();
    void saveDialogsProposeTheModelsName();
    void textureDialogOnlyForAMissingPageWhenAsked();
    void altLettersOpenMenusAndRunEntries();

private:
    // Looks the action up by object name in the current window. The pointer dies with that window,
    // so it has to be fetched again after createWindow().
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    QtGLView* viewer() const { return m_window->findChild<QtGLView*>(QStringLiteral("centralWidget")); }
    TransformDock* dock() const { return m_window->findChild<TransformDock*>(); }
    // Part of the window, so signal spies and references taken from it belong to one window and
    // end with it.
    const QKXM& model() const { return m_window->editedModel(); }
    // The message whole, as the status bar's tip has it; the bar may show it cut.
    QString statusText() const { return m_window->findChild<StatusMessages*>()->text(); }
    // The title as the window system shows it, the modified mark resolved.
    QString title() const { return m_window->windowHandle()->title(); }
    // The model as it would be saved: meshes with a pending preview applied, and texture names.
    std::string savedState() const
    {
        // The pending preview is applied to a copy, since asking for the state must not change the
        // model or end the preview. Comparing the written text covers meshes and texture names in
        // one step.
        KXM copy(model().model());
        model().applyPendingTransformTo(copy);
        return writeKxm(copy);
    }
    void activateWindow();
    // Presses a key sequence in the window, as typed while the view has the focus.
    void press(const QKeySequence& keys);
    // Draws a frame at the time of the call, so the picture shows the edits made just before.
    QImage frame() const { return viewer()->grabFramebuffer(); }
    // Where the floor square shows, inside one grid cell (of the empty view's size and of the
    // square's) and off the axes.
    QPoint modelPoint() const
    {
        // In model units this is (48, 0, 16), well inside a square that reaches from -128 to 128.
        // It is computed anew for each call because opening a model moves the camera.
        const qglviewer::Vec projected = viewer()->camera()->projectedCoordinatesOf(qglviewer::Vec(0.375, 0.0, 0.125));
        return QPoint(qRound(projected.x), qRound(projected.y));
    }
    QRgb modelPixel() const { return frame().pixel(modelPoint()); }
    // Runs File > Open for the path and accepts the texture dialog.
    void openModel(const QString& path);
    // A fresh window that reads the settings as they are now.
    void createWindow();
    QString summaryText() const { return m_window->findChild<QLabel*>(QStringLiteral("modelSummary"))->text(); }
    QList<QAction*> recentEntries() const { return m_window->findChild<QMenu*>(QStringLiteral("menuRecent"))->actions(); }
    QMenu* menu(const QString& title) const
    {
        // Titles are compared without their mnemonic marks. A title that is not there ends the
        // whole run, so callers need no check for null.
        for (QAction* entry : m_window->menuBar()->actions())
            if (withoutMnemonic(entry->text()) == title)
                return entry->menu();
        qFatal("no menu %s", qPrintable(title));
    }

    // Declared first and so destroyed last, after the window that may still write settings.
    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    QString m_texture;
    std::unique_ptr<MainWindow> m_window;
};

void MainWindowTest::initTestCase()
{
    // Runs once before any window is made; init() empties the store again for each test.
    useOwnSettings(m_settingsDir);
}

void MainWindowTest::init()
{
    // The tests share one settings store, so what an earlier test left there is cleared. This has
    // to come before createWindow(), because a window reads its settings as it starts.
    QSettings().clear();
    m_dir = std::make_unique<TempDir>();
    // The working directory holds no external shader pair.
    QVERIFY(QDir::setCurrent(QString::fromStdString(m_dir->path().string())));
    // Plain red, so that isRed() at modelPoint() tells a drawn page from the background and from
    // an untextured surface.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    m_texture = QString::fromStdString(m_dir->file("tank.png"));
    QVERIFY(red.save(m_texture));
    createWindow();
}

void MainWindowTest::createWindow()
{
    // The old window goes first, so the new one starts from the settings that the old one left.
    // Tests use this as a restart of the program; pointers to the old window's widgets are dead
    // afterwards.
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    QVERIFY(showWithViewer(*m_window));
}

void MainWindowTest::cleanup()
{
    // The window goes before the folder, while the files it has open still exist.
    m_window.reset();
    m_dir.reset();
}

void MainWindowTest::activateWindow()
{
    // Without a window manager the focus that a closed dialog hands back arrives late; the
    // window's shortcuts need it now.
    QTest::qWait(50);
    // Makes the window active without the help of a window manager. Key presses sent before this
    // would not reach the window's shortcuts.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    viewer()->setFocus();
}

void MainWindowTest::press(const QKeySequence& keys)
{
    // The sequence goes to the view, as for a user who has just clicked in it. Shortcuts of the
    // window still take it first, so a test using this normally calls activateWindow() before.
    QTest::keySequence(viewer(), keys);
}

// Expects exactly a file dialog and then the texture dialog. It therefore does not suit a modified
// model, which brings a question in between, nor a model whose pages are found while the dialog is
// set to come for missing pages only.
void MainWindowTest::openModel(const QString& path)
{
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(path));
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    action("actionOpen")->trigger();
    // A failure returns from this helper and not from the test, which runs on already marked as
    // failed.
    QVERIFY(driver.isDone());
}

void MainWindowTest::startState()
{
    QCOMPARE(title(), QStringLiteral("ORVA"));
    // These three need an open model. Save As, in the next list, is enabled even in an empty
    // window.
    for (const char* name : {"actionClose", "actionSetupTextures", "actionSave"})
        QVERIFY2(!action(name)->isEnabled(), name);
    for (const char* name : {"actionOpen", "actionSave_As", "actionTransform", "actionAppend_Model", "actionExit"})
        QVERIFY2(action(name)->isEnabled(), name);
    QStringList menus;
    for (QAction* menu : m_window->menuBar()->actions())
        menus << withoutMnemonic(menu->text());
    // Compares the whole list, so a menu that is added, renamed or moved shows here.
    QCOMPARE(menus, (QStringList{"File", "Edit", "Model", "View", "Rendered", "Help"}));
    QVERIFY(!dock()->isVisible());
    QCOMPARE(m_window->dockWidgetArea(dock()), Qt::RightDockWidgetArea);
}

void MainWindowTest::openSetsTitleAndDrawsTexture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shownTitle");
    QTest::newRow("kxm") << "tank.kxm" << "tank - ORVA";
    // Only the last suffix goes.
    QTest::newRow("pie") << "tank.body.pie" << "tank.body - ORVA";
    // The ampersand must reach the title as itself and not be taken for a mnemonic mark, and the
    // first full stop must not end the name.
    QTest::newRow("full stops and ampersand") << "buggy.v2 & co.pie" << "buggy.v2 & co - ORVA";
}

void MainWindowTest::openSetsTitleAndDrawsTexture()
{
    QFETCH(QString, fileName);
    QFETCH(QString, shownTitle);
    QString path;
    // The three rows come from three sources: the KXM writer, a file from the test data, and PIE
    // text made here. The checks that follow are the same for them.
    if (fileName.endsWith(".kxm"))
        path = writeModel(*m_dir, fileName.toStdString(), makeTexturedModel(1));
    else if (fileName == "tank.body.pie")
        path = copyFixture(*m_dir, fileName);
    else
        path = QString::fromStdString(m_dir->write(fileName.toStdString(), pieSquare("200", "tank.png")));
    // The same point before the open, so that red afterwards can only come from the model.
    QVERIFY(!isRed(modelPixel()));

    openModel(path);

    QCOMPARE(title(), shownTitle);
    QCOMPARE(model().meshCount(), 1);
    QVERIFY(action("actionClose")->isEnabled());
    QVERIFY(action("actionSetupTextures")->isEnabled());
    // Opening a file remembers its folder for the next file dialog.
    QCOMPARE(QSettings().value("importFolder").toString(), QString::fromStdString(m_dir->path().string()));
    QCOMPARE(model().getTexture(TexDiffuse), std::string("tank.png"));
    // A name and a loaded picture are two things: getTexture() gives the name the model holds, and
    // hasTexture() tells whether the picture was loaded. A page that is not found has the first
    // without the second.
    QVERIFY(model().hasTexture(TexDiffuse));
    QVERIFY2(isRed(modelPixel()), qPrintable(QColor(modelPixel()).name()));
}

void MainWindowTest::openThatLoadsNothingKeepsModel_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("contents");
    QTest::addColumn<bool>("folderStored");
    QTest::addColumn<QString>("status");
    // An empty file name stands for cancelling the file dialog. That stores no folder and says
    // nothing, while the two failed reads below do both.
    QTest::newRow("cancelled") << "" << "" << false << "";
    // The reader's own prefix is not for the user.
    QTest::newRow("unreadable") << "broken.kxm" << "not a model\n" << true
                                << "Could not read broken.kxm: line 1: Missing KXM header";
    // The OBJ reader finds no objects in PIE text: an empty model is no model.
    QTest::newRow("no meshes") << "pie.obj" << QString::fromStdString(pieSquare("200", "tank.png")) << true
                               << "Could not read pie.obj: holds no meshes";
}

void MainWindowTest::openThatLoadsNothingKeepsModel()
{
    QFETCH(QString, fileName);
    QFETCH(QString, contents);
    QFETCH(bool, folderStored);
    QFETCH(QString, status);
    // A model is opened first, so there is something that a failed open could wrongly replace.
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const QString firstFolder = QSettings().value("importFolder").toString();
    // A second folder, so the stored import folder shows whether the failed open was remembered.
    const TempDir other;

    ModalDriver driver;
    QString boxText;
    if (fileName.isEmpty()) {
        // After a cancelled file dialog nothing else may open, so no message box is queued in this
        // branch.
        driver.expect<QFileDialog>(cancelFileDialog());
    } else {
        driver.expect<QFileDialog>(
            typePath(QString::fromStdString(other.write(fileName.toStdString(), contents.toStdString()))));
        driver.expect<QMessageBox>(pressButton(QMessageBox::Ok, &boxText));
    }
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
    // The box and the status bar give the same text. For the cancelled row both are empty, since
    // no box filled boxText.
    QCOMPARE(boxText, status);

    QCOMPARE(title(), QStringLiteral("tank - ORVA"));
    QCOMPARE(model().meshCount(), 1);
    QVERIFY(model().hasTexture(TexDiffuse));
    QCOMPARE(QSettings().value("importFolder").toString(),
             folderStored ? QString::fromStdString(other.path().string()) : firstFolder);
    QCOMPARE(statusText(), status);
}

// The texture dialog comes when the model is already read. Rejecting it must not leave a half set
// up model, so the window goes back to its state without a file.
void MainWindowTest::cancellingTextureDialogClosesModel()
{
    const QString path = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(path));
    driver.expect<TextureDialog>(rejectDialog<TextureDialog>());
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());

    // Same title and disabled entries as in startState(), and no meshes left from the file.
    QCOMPARE(title(), QStringLiteral("ORVA"));
    QCOMPARE(model().meshCount(), 0);
    QVERIFY(!action("actionClose")->isEnabled());
    QVERIFY(!action("actionSetupTextures")->isEnabled());
}

void MainWindowTest::appendAddsOnlyMeshes()
{
    // Opened from the test's own folder, while the appended file below lies in another. That keeps
    // the check of the import folder at the end meaningful.
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const QString importFolder = QSettings().value("importFolder").toString();
    const TempDir other;
    KXM pair = makeTexturedModel(2);
    // Both names differ from the open model's. The page leads to the question, and neither name
    // may end up in the model.
    pair.setTexture(TexDiffuse, "other.png");
    pair.setTexture(TexTCMask, "other_tcmask.png");
    const QString pairPath = writeModel(other, "pair.kxm", pair);
    // Made after the first open, so it does not record that open's announcement.
    QSignalSpy announced(&model(), &QKXM::meshCountChanged);

    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(pairPath));
    // The appended meshes are mapped onto this model's page: asked first.
    QString question;
    // The Append button is no standard button and is found by its text. The text of the box is
    // read before the click, since the click closes it.
    driver.expect<QMessageBox>([&question](QMessageBox* box) {
        question = box->text() + QLatin1Char('|') + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == "&Append")
                button->click();
        }
    });
    action("actionAppend_Model")->trigger();
    QVERIFY(driver.isDone());
    // KXM keeps no mask name, so only the page differs.
    QCOMPARE(question, QStringLiteral("Append the model and map it onto tank.png?|"
                                      "The appended model uses other.png; this model has one texture page, tank.png."));
    QCOMPARE(withoutMnemonic(action("actionUndo")->text()), QStringLiteral("Undo Append Model (mapped onto tank.png)"));

    QCOMPARE(model().meshCount(), 3);
    // The second argument of the signal is the list of mesh names. It holds m0 twice, so appending
    // keeps names as they are and does not make them unique.
    QCOMPARE(announced.last().at(1).toStringList(), (QStringList{"m0", "m0", "m1"}));
    // Still the opened file's title, now marked as modified.
    QCOMPARE(title(), QStringLiteral("tank* - ORVA"));
    // An append takes meshes and nothing else: the page stays tank.png, no mask is added, and the
    // folder remembered for opening is still the first one.
    QCOMPARE(model().getTexture(TexDiffuse), std::string("tank.png"));
    QCOMPARE(model().getTextures().count(TexTCMask), size_t(0));
    QCOMPARE(QSettings().value("importFolder").toString(), importFolder);
}

void MainWindowTest::loadWarningsShowInTheStatusBar()
{
    // The l and p lines bring one warning each, and the face gives the file a mesh so that it
    // opens at all.
    const QString path = QString::fromStdString(
        m_dir->write("lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\np 1\nf 1 2 3\n"));
    // No dialog per warning: the open asks for the file and the textures only.
    openModel(path);
    const QString warnings = QStringLiteral("lines.obj: Warning! Lines are not supported and will be ignored! "
                                            "Warning! Points are not supported and will be ignored!");
    // The bar has the file name and both warnings in one line. The tip repeats that line and then
    // gives each warning a line of its own.
    QCOMPARE(statusText(), warnings);
    QCOMPARE(m_window->statusBar()->toolTip(), warnings + QStringLiteral("\nWarning! Lines are not supported and will be ignored!\n"
                                                                         "Warning! Points are not supported and will be ignored!"));
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    // The next open clears the warnings, because they spoke of a model that is gone.
    QCOMPARE(statusText(), QString());
}

void MainWindowTest::messagesOfAModelGoWhenAnotherOpens()
{
    // Five opens of a model whose page is found after one whose page is missing: the missing
    // page is no longer news.
    openModel(QString::fromStdString(m_dir->write("hull.pie", pieSquare("200", "page-3-hull.png"))));
    // Nothing of this name was written to the test's folder, so the open succeeds and reports the
    // page as missing.
    QVERIFY2(statusText().startsWith("Textures not found: page-3-hull.png"), qPrintable(statusText()));
    const QString found = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    // The page of this model is found, so the report must be gone and no new one may take its
    // place.
    openModel(found);
    QCOMPARE(statusText(), QString());

    // The missing page and the load's warnings of one open share the one message.
    m_dir->write("lines.mtl", "newmtl hull\nmap_Kd page-4.png\n");
    openModel(QString::fromStdString(m_dir->write(
        "lines.obj", "mtllib lines.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nusemtl hull\nf 1 2 3\n")));
    QVERIFY2(statusText().startsWith("Textures not found: page-4.png"), qPrintable(statusText()));
    QVERIFY2(statusText().contains("lines.obj: Warning! Lines are not supported"), qPrintable(statusText()));

    // What is not about the model stays through an open, for a while.
    m_window->findChild<StatusMessages*>()->show(QStringLiteral("UV layout written to /tmp/uv.png"));
    // The message shown just before does not concern a model, so this open must leave it standing.
    openModel(found);
    QCOMPARE(statusText(), QStringLiteral("UV layout written to /tmp/uv.png"));
}

void MainWindowTest::appendOntoOtherTexturesAsksOnlyWhenTheyDiffer_data()
{
    QTest::addColumn<QString>("page"); // the appended model's diffuse page
    QTest::addColumn<QString>("normalMap");
    QTest::addColumn<bool>("asks");
    // The two rows that ask are answered with Cancel, so asks also tells whether the meshes
    // arrive.
    QTest::newRow("same page") << "tank.png" << "" << false;
    QTest::newRow("other page, cancelled") << "page-17.png" << "" << true;
    QTest::newRow("a normal map this model lacks, cancelled") << "tank.png" << "page-17_nm.png" << true;
}

void MainWindowTest::appendOntoOtherTexturesAsksOnlyWhenTheyDiffer()
{
    QFETCH(QString, page);
    QFETCH(QString, normalMap);
    QFETCH(bool, asks);
    // This model has a page and no normal map, so the rows can differ from it in either.
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    std::string pod = pieSquare("200", page.toStdString());
    // The NORMALMAP line has to come before LEVELS, and the first match is that header line, since
    // the text behind it starts with LEVEL and a number.
    if (!normalMap.isEmpty())
        pod.insert(pod.find("LEVELS"), "NORMALMAP 0 " + normalMap.toStdString() + "\n");
    const TempDir other;
    const QString podPath = QString::fromStdString(other.write("pod.pie", pod));

    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(podPath));
    QString question;
    QString reasons;
    if (asks) {
        // The reasons are read before pressButton() closes the box; its own callable stores the
        // question and presses Cancel.
        driver.expect<QMessageBox>([&](QMessageBox* box) {
            reasons = box->informativeText();
            pressButton(QMessageBox::Cancel, &question)(box);
        });
    }
    action("actionAppend_Model")->trigger();
    QVERIFY(driver.isDone());
    // Cancelling keeps the one mesh and an unmodified model. Without a question the append goes
    // through at once and is a step to undo.
    QCOMPARE(model().meshCount(), asks ? 1 : 2);
    QCOMPARE(m_window->isModelModified(), !asks);
    if (!asks) {
        QCOMPARE(withoutMnemonic(action("actionUndo")->text()), QStringLiteral("Undo Append Model"));
        return;
    }
    // A short question first, then why, in sentences.
    if (normalMap.isEmpty()) {
        QCOMPARE(question, QStringLiteral("Append the model and map it onto tank.png?"));
        QCOMPARE(reasons, QStringLiteral("The appended model uses page-17.png; this model has one texture page, tank.png."));
    } else {
        QCOMPARE(question, QStringLiteral("Append the model without page-17_nm.png?"));
        QCOMPARE(reasons, QStringLiteral("The appended model uses page-17_nm.png; this model has no normal map."));
    }
}

void MainWindowTest::saveAsAddsDefaultSuffixAndStoresFolder_data()
{
    QTest::addColumn<int>("filter"); // index into the dialog's filters
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("firstLine");
    // The numbers are positions in the dialog's list of filters: 0 PIE, 1 KXM and 3 OBJ. The first
    // line of the file shows which writer ran, which the suffix alone would not.
    QTest::newRow("default PIE") << 0 << "out" << "out.pie" << "PIE 3";
    QTest::newRow("OBJ filter") << 3 << "out" << "out.obj" << "# texture: tank.png";
    QTest::newRow("KXM filter") << 1 << "out" << "out.kxm" << "KXM";
    // A typed suffix wins over the filter's.
    QTest::newRow("typed suffix") << 3 << "out.kxm" << "out.kxm" << "KXM";
}

void MainWindowTest::saveAsAddsDefaultSuffixAndStoresFolder()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, firstLine);
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const TempDir out;
    ModalDriver driver;
    // The answer runs inside the dialog's own event loop, where the filter box exists. A QVERIFY
    // that fails in here leaves the lambda and not the test.
    driver.expect<QFileDialog>([&](QFileDialog* dialog) {
        // As a user picks it: arrow keys in the dialog's filter box.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        // One press moves one entry down from the first, so filter 3 takes three presses.
        for (int step = 0; step < filter; ++step)
            QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentIndex(), std::max(filter, 0));
        // typePath() returns a callable that fills in the name and closes the dialog, so it has to
        // be the last thing done here.
        typePath(QString::fromStdString(out.file(typed.toStdString())))(dialog);
    });
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());

    QVERIFY(QFileInfo::exists(QString::fromStdString(out.file(written.toStdString()))));
    const QString text = QString::fromStdString(readFile(out.file(written.toStdString())));
    // For the row "typed suffix" the OBJ filter is chosen but the text starts with KXM, so the
    // typed suffix decided the format as well as the name.
    QVERIFY2(text.startsWith(firstLine), qPrintable(text.left(40)));
    QCOMPARE(QSettings().value("exportFolder").toString(), QString::fromStdString(out.path().string()));
    // The window now belongs to the saved file, so the title follows the new name. The folder
    // stored is the one for exports, apart from the import folder.
    QCOMPARE(title(), QFileInfo(written).completeBaseName() + " - ORVA");
}

void MainWindowTest::failedSaveIsShown()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const TempDir out;
    // Reading and entering the folder stay allowed and writing does not, so the dialog can go
    // there but no file can be made.
    std::filesystem::permissions(out.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ModalDriver driver;
    QString boxText;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(out.file("out.kxm"))));
    driver.expect<QMessageBox>(pressButton(QMessageBox::Ok, &boxText));
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());

    QVERIFY(!QFileInfo::exists(QString::fromStdString(out.file("out.kxm"))));
    // The message gives the reason and not just the failure, and the box repeats the status bar
    // word for word.
    QCOMPARE(statusText(), QStringLiteral("Could not save out.kxm: the folder is read-only"));
    QCOMPARE(boxText, statusText());
    // A failed save is no save.
    QCOMPARE(title(), QStringLiteral("tank - ORVA"));
}

void MainWindowTest::saveThatDropsDataAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save anyway") << int(QMessageBox::Save) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
}

void MainWindowTest::saveThatDropsDataAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    KXM mounted = makeTexturedModel(1);
    // A KXM file keeps connectors, so the model arrives with one and the OBJ format below has
    // something to lose.
    mounted.getMesh(0).addConnector({1.0f, 2.0f, 3.0f});
    openModel(writeModel(*m_dir, "turret.kxm", mounted));
    const TempDir out;
    const QString target = QString::fromStdString(out.file("turret.obj"));
    ModalDriver driver;
    QString details;
    driver.expect<QFileDialog>(typePath(target));
    // The question comes after the file dialog, because the loss depends on the format that the
    // typed name gives.
    driver.expect<QMessageBox>([&](QMessageBox* box) {
        details = box->informativeText();
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());
    QVERIFY2(details.contains("the 1 connector is not kept by OBJ"), qPrintable(details));
    // With Cancel no file may appear at all, not even an empty one.
    QCOMPARE(QFileInfo::exists(target), saved);
    // Compares two truth values: the success message stands there exactly when the save was
    // confirmed.
    QCOMPARE(statusText() == QStringLiteral("Saved turret.obj as OBJ"), saved);
}

void MainWindowTest::saveDuringScalePreviewWritesScaledCopy()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    action("actionTransform")->trigger();
    // Sets the scale without applying it: the view shows the model doubled while its vertices stay
    // as they were.
    dock()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->setValue(2.0);
    const TempDir out;
    const QString path = QString::fromStdString(out.file("out.kxm"));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(path));
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());

    const KXM saved = readKxm(path);
    QCOMPARE(saved.meshCount(), 1);
    // The corner at -128 is written as -256, so the file has the scale that the view shows.
    QCOMPARE(saved.getMesh(0).getVertices().front().x, -256.0f);
    // The preview stays a preview: the model on screen is not scaled by the save.
    QCOMPARE(model().getMesh(0).getVertices().front().x, -128.0f);
    QVERIFY(model().isTransformPending());
    // What is on screen is what the file holds, before and after the preview is applied.
    QVERIFY(!m_window->isModelModified());
    // Choosing a mesh in the dock applies the pending preview. Entry 0 stands for the whole model,
    // so entry 1 is the first mesh.
    dock()->findChild<QComboBox*>(QStringLiteral("cbMeshIdx"))->setCurrentIndex(1);
    QCOMPARE(model().getMesh(0).getVertices().front().x, -256.0f);
    // The applied model equals what the file already holds, so the step does not count as a
    // change. Undoing it leads back to -128, which the file does not hold, and that does.
    QVERIFY(!m_window->isModelModified());
    action("actionUndo")->trigger();
    QCOMPARE(model().getMesh(0).getVertices().front().x, -128.0f);
    QVERIFY(m_window->isModelModified());
}

void MainWindowTest::renderedMenuChecksTheRendererInUse_data()
{
    QTest::addColumn<bool>("externalPair");
    QTest::addColumn<int>("startType");
    // The built-in pair compiles under Mesa, so the team colour shows from the start.
    QTest::newRow("built-in pair only") << false << int(SHADER_PIE3);
    QTest::newRow("external pair in the working directory") << true << int(SHADER_PIE3_EXTERNAL);
}

void MainWindowTest::renderedMenuChecksTheRendererInUse()
{
    QFETCH(bool, externalPair);
    QFETCH(int, startType);
    // The external pair is a copy of the built-in one, so it compiles as well. The window made by
    // init() started without these files, hence a new one once they lie in the working directory.
    if (externalPair) {
        for (const char* name : {"pie3.vert", "pie3.frag"})
            QVERIFY(QFile::copy(QStringLiteral(":/data/shaders/") + name, QString::fromStdString(m_dir->file(name))));
        createWindow();
    }
    // The entries stand in the order of the shader constants, so a constant serves as the index
    // into the list.
    const QList<QAction*> entries = menu("Rendered")->actions();
    QStringList names;
    for (QAction* entry : entries)
        names << withoutMnemonic(entry->text());
    QCOMPARE(names, (QStringList{"Fixed pipeline", "PIE3 shader", "PIE3 shader (external)"}));
    QCOMPARE(entries.at(SHADER_PIE3_EXTERNAL)->isEnabled(), externalPair);
    // Gives the index of the first checked entry, or -1 when none is checked, which no expected
    // value matches.
    const auto checkedType = [&entries] {
        for (int type = 0; type < entries.size(); ++type)
            if (entries.at(type)->isChecked())
                return type;
        return -1;
    };
    QCOMPARE(checkedType(), startType);
    // The menu and the model are compared apart, since a check mark could move without the
    // renderer following.
    QCOMPARE(model().getActiveShader(), startType);

    // The fixed pipeline is one click away, and the textured model still draws with it.
    entries.at(SHADER_FIXED_PIPELINE)->trigger();
    QCOMPARE(checkedType(), int(SHADER_FIXED_PIPELINE));
    QCOMPARE(model().getActiveShader(), int(SHADER_FIXED_PIPELINE));
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    // Draws the page without any shader program, so the textured path of the fixed pipeline is
    // covered too.
    QVERIFY(isRed(modelPixel()));

    // A program that can no longer be prepared leaves the model, and the check, where they were.
    viewer()->makeCurrent();
    // Deleting a program needs the view's OpenGL context to be current, which the call before this
    // provides.
    viewer()->freeShader(SHADER_PIE3);
    // Enabled by hand, because a disabled action ignores trigger() and the request would not get
    // as far as the failing program.
    entries.at(SHADER_PIE3)->setEnabled(true);
    entries.at(SHADER_PIE3)->trigger();
    QCOMPARE(model().getActiveShader(), int(SHADER_FIXED_PIPELINE));
    QCOMPARE(checkedType(), int(SHADER_FIXED_PIPELINE));
}

void MainWindowTest::removeRequest_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("meshesAfter");
    QTest::addColumn<int>("announcements");
    // The model has two meshes. Index 0 removes the first, and the rows beyond it show how far an
    // index that names no mesh gets.
    QTest::newRow("first") << 0 << 1 << 1;
    // One past the last removes nothing, but the list is announced again for the dock.
    QTest::newRow("mesh count") << 2 << 2 << 1;
    QTest::newRow("past mesh count") << 3 << 2 << 0;
    // Refused before anything happens, so unlike the row for the mesh count it brings no
    // announcement.
    QTest::newRow("negative") << -1 << 2 << 0;
}

void MainWindowTest::removeRequest()
{
    QFETCH(int, index);
    QFETCH(int, meshesAfter);
    QFETCH(int, announcements);
    openModel(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    QSignalSpy announced(&model(), &QKXM::meshCountChanged);

    // The signal is raised directly, so that indices which the dock's list would not offer reach
    // the window as well.
    emit dock()->removeMeshIdx(index);

    QCOMPARE(model().meshCount(), meshesAfter);
    QCOMPARE(announced.count(), announcements);
}

void MainWindowTest::transformShortcutTogglesDock()
{
    // Shortcuts work in the active window, so this waits until the window is active before it
    // sends the keys.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(dock()->isVisible());
    // The same keys a second time hide the dock, so the shortcut switches over and does not just
    // show.
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!dock()->isVisible());
}

void MainWindowTest::screenshotShowsModel()
{
    KXM untextured = makeTexturedModel(1);
    // Without a page the square is drawn in plain lit colour, so the test does not depend on a
    // texture.
    untextured.clearTextures();
    openModel(writeModel(*m_dir, "plain.kxm", untextured));

    // Grabs the whole window, with the OpenGL view inside it. The view's points are therefore
    // mapped to window coordinates before the pixels are read.
    const QImage shot = m_window->grab().toImage();
    const QPoint onModel = viewer()->mapTo(m_window.get(), modelPoint());
    const QPoint corner = viewer()->mapTo(m_window.get(), QPoint(4, 4));
    // The corner of the view shows background. Equal pixels would mean that the grab has an empty
    // view in it.
    QVERIFY(shot.pixel(onModel) != shot.pixel(corner));
}

void MainWindowTest::openFilterOffersKxm()
{
    QStringList filters;
    ModalDriver driver;
    // The answer only reads the filters and rejects the dialog, so nothing is opened and no
    // texture dialog follows.
    driver.expect<QFileDialog>([&filters](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->reject();
    });
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
    QVERIFY(filters.value(0).contains("*.kxm"));
    QVERIFY(filters.contains("KXM models (*.kxm)"));
    // One filter of every format of the table, after the one of them all.
    for (const ModelFormat& format : modelFormats()) {
        // The expected filter is built from the table of formats, so a format added there is
        // covered here without a change. Its first suffix is the one looked for.
        const QString filter = QStringLiteral("%1 (*.%2)").arg(QLatin1String(format.filterName), QLatin1String(format.suffixes.front()));
        QVERIFY2(filters.contains(filter), qPrintable(filter));
        QVERIFY2(filters.value(0).contains(QStringLiteral("*.") + QLatin1String(format.suffixes.front())), qPrintable(filter));
    }
}

void MainWindowTest::dropRunsOpenForOneModelFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("opens");
    QTest::newRow("one model file") << "file" << true;
    QTest::newRow("two files") << "files" << false;
    QTest::newRow("folder") << "folder" << false;
    // The text row drops the path of a model as plain text, which is not the same as dropping the
    // file.
    QTest::newRow("text") << "text" << false;
}

void MainWindowTest::dropRunsOpenForOneModelFile()
{
    QFETCH(QString, what);
    QFETCH(bool, opens);
    // With a model open, a refused drop can show that it left that model alone.
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const QString importFolder = QSettings().value("importFolder").toString();
    const TempDir other;
    // Lies in another folder than the open model, so the last check shows that a drop does not
    // change the folder remembered for the file dialog.
    const QString pair = writeModel(other, "pair.kxm", makeTexturedModel(2));
    QMimeData data;
    if (what == "file")
        data.setUrls({QUrl::fromLocalFile(pair)});
    else if (what == "files")
        data.setUrls({QUrl::fromLocalFile(pair), QUrl::fromLocalFile(pair)});
    else if (what == "folder")
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other.path().string()))});
    else
        data.setText(pair);

    ModalDriver driver;
    // A drop skips the file dialog and still asks for the textures.
    if (opens)
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    // The events are built by hand and sent straight to the window, since there is no real drag.
    // Enter comes before drop, as in a real one.
    const QPoint centre = m_window->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QCOMPARE(enter.isAccepted(), opens);
    // Sent even when the enter event was refused, so that the drop handler is shown to refuse by
    // itself.
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    QVERIFY(driver.isDone());

    QCOMPARE(title(), opens ? QStringLiteral("pair - ORVA") : QStringLiteral("tank - ORVA"));
    QCOMPARE(model().meshCount(), opens ? 2 : 1);
    QCOMPARE(QSettings().value("importFolder").toString(), importFolder);
}

void MainWindowTest::recentFilesNewestFirstAndLimited()
{
    QStringList earlier;
    for (int i = 0; i < 8; ++i)
        earlier << QString::fromStdString(m_dir->file("gone" + std::to_string(i) + ".kxm"));
    const QString tank = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    // Puts a real file among names that do not exist, in the middle of the list, where moving it
    // to the front can be told from adding it.
    earlier[3] = tank;
    QSettings().setValue("recentFiles", earlier);
    // The list was stored behind the window's back, so a new window is made that starts from it.
    createWindow();

    const QString pair = writeModel(*m_dir, "pair.kxm", makeTexturedModel(2));
    // Puts pair first and pushes the last of the eight out, gone7. Opening tank then moves it up
    // from its old place, so the length stays eight and nothing else is lost.
    openModel(pair);
    openModel(tank);

    // tank moved to the front instead of appearing twice; the oldest entry fell off.
    const QStringList expected{tank, pair, earlier[0], earlier[1], earlier[2], earlier[4], earlier[5], earlier[6]};
    QCOMPARE(QSettings().value("recentFiles").toStringList(), expected);
    QStringList shown;
    // Entries that stand for a file carry its path as data. The others, such as the one that
    // clears the list, have none and are passed over.
    for (QAction* entry : recentEntries()) {
        if (!entry->data().toString().isEmpty())
            shown << entry->data().toString();
    }
    QCOMPARE(shown, expected);
    QCOMPARE(withoutMnemonic(recentEntries().last()->text()), QStringLiteral("Clear Recent Files"));
}

void MainWindowTest::recentEntryOpensItsFile()
{
    const QString pair = writeModel(*m_dir, "pair.kxm", makeTexturedModel(2));
    // One entry is enough, and it has to be stored before the window is made so that the menu
    // starts with it.
    QSettings().setValue("recentFiles", QStringList{pair});
    createWindow();

    ModalDriver driver;
    // The path is known already, so the texture dialog is the only one to come.
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    recentEntries().value(0)->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(title(), QStringLiteral("pair - ORVA"));
    QCOMPARE(model().meshCount(), 2);
}

void MainWindowTest::summaryFollowsModelAndSelection()
{
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 0  Vertices: 0  Triangles: 0"));
    openModel(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    // Two squares of 4 vertices and 2 triangles. The triangle appended below adds 3 and 1, which
    // gives 11 and 5.
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 2  Vertices: 8  Triangles: 4"));

    KXM triangle;
    triangle.addMesh(makeTriangle("t"));
    // On the same page: nothing to ask.
    triangle.setTexture(TexDiffuse, "tank.png");
    const QString trianglePath = writeModel(*m_dir, "triangle.kxm", triangle);
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(trianglePath));
    action("actionAppend_Model")->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 3  Vertices: 11  Triangles: 5"));

    auto* meshList = dock()->findChild<QComboBox*>(QStringLiteral("cbMeshIdx"));
    // Entry 0 is the whole model, so entry 3 is the third mesh, the appended triangle, and its own
    // counts appear behind the bar.
    meshList->setCurrentIndex(3);
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 3  Vertices: 11  Triangles: 5  |  Mesh 3: 3 vertices, 1 triangles"));

    emit dock()->removeMeshIdx(0);
    // Removing the first square takes 4 vertices and 2 triangles. The section before the bar is
    // compared alone, since which mesh is selected afterwards is not the matter here.
    QCOMPARE(summaryText().section("  |", 0, 0), QStringLiteral("Meshes: 2  Vertices: 7  Triangles: 3"));

    meshList->setCurrentIndex(0);
    // With the whole model selected, the part about a single mesh goes away.
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 2  Vertices: 7  Triangles: 3"));
}

void MainWindowTest::teamColourReachesShaderAndSetting()
{
    // The mask travels in PIE files only, by its name derived from the texture page.
    QImage grey(8, 8, QImage::Format_RGB32);
    // A middle grey has no hue of its own, so a blue pixel at the end can only come from the team
    // colour.
    grey.fill(QColor(128, 128, 128));
    QVERIFY(grey.save(QString::fromStdString(m_dir->file("page-7-tank.png"))));
    // This format has an alpha channel, and filling with white makes the mask opaque everywhere,
    // so it covers the whole page.
    QImage opaqueMask(8, 8, QImage::Format_ARGB32);
    opaqueMask.fill(Qt::white);
    QVERIFY(opaqueMask.save(QString::fromStdString(m_dir->file("page-7_tcmask.png"))));
    KXM masked = makeTexturedModel(1);
    masked.setTexture(TexDiffuse, "page-7-tank.png");
    masked.setTexture(TexTCMask, "page-7_tcmask.png");
    const QString path = QString::fromStdString(m_dir->file("masked.pie"));
    // Saved through the model file functions as PIE, because KXM text would drop the mask's name.
    QVERIFY(saveModelFile(path, masked).ok);
    openModel(path);
    QMenu* rendered = menu("Rendered");
    QAction* builtIn = rendered->actions().at(SHADER_PIE3);
    QVERIFY(builtIn->isEnabled());
    // The shader is chosen explicitly, so the drawn colour does not depend on which renderer the
    // window started with.
    builtIn->trigger();
    QVERIFY(model().hasTexture(TexTCMask));

    ModalDriver driver;
    driver.expect<QColorDialog>([](QColorDialog* dialog) {
        // Sets the colour as a click in the dialog would; accepting then hands it to the window.
        dialog->setCurrentColor(Qt::blue);
        dialog->accept();
    });
    action("actionTeamColour")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(model().getTeamColour(), QColor(Qt::blue));
    QCOMPARE(QSettings().value("teamColour").toString(), QStringLiteral("#0000ff"));
    // Grey merged with an opaque mask takes the team colour's hue.
    const QRgb pixel = modelPixel();
    QVERIFY2(qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 60, qPrintable(QColor(pixel).name()));

    // A new window has to start with the stored colour, without the dialog.
    createWindow();
    QCOMPARE(model().getTeamColour(), QColor(Qt::blue));
}

void MainWindowTest::screenshotWritesViewSizedPng_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("opaque") << false;
    QTest::newRow("transparent background") << true;
}

void MainWindowTest::screenshotWritesViewSizedPng()
{
    QFETCH(bool, transparent);
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const QString path = QString::fromStdString(m_dir->file("shot.png"));
    ModalDriver driver;
    driver.expect<QFileDialog>([transparent, path](QFileDialog* dialog) {
        // The choice of a transparent background is the last of the dialog's filters, so it is
        // picked before the name is typed.
        if (transparent)
            dialog->selectNameFilter(dialog->nameFilters().last());
        typePath(path)(dialog);
    });
    action("actionSaveScreenshot")->trigger();
    QVERIFY(driver.isDone());

    const QImage shot(path);
    // The picture has the view's size in device pixels, which on a scaled screen is larger than
    // the widget's size.
    QCOMPARE(shot.size(), viewer()->size() * viewer()->devicePixelRatio());
    QVERIFY(isRed(shot.pixel(modelPoint())));
    QCOMPARE(qAlpha(shot.pixel(modelPoint())), 255);
    // The point (2, 2) is background. The model's own pixel is opaque in both rows, so
    // transparency applies to the background alone.
    QCOMPARE(qAlpha(shot.pixel(2, 2)), transparent ? 0 : 255);
    // The view itself keeps its opaque background.
    QCOMPARE(qAlpha(frame().pixel(2, 2)), 255);
}

void MainWindowTest::geometryAndDockStateRestored()
{
    // Both values differ from how a window starts, since the dock is hidden at first, so finding
    // them again means they were restored.
    m_window->resize(800, 600);
    action("actionTransform")->trigger();
    QVERIFY(dock()->isVisible());
    m_window->close();

    createWindow();
    // Closing the first window stored its state; the second has the size and the dock without any
    // action.
    QCOMPARE(m_window->size(), QSize(800, 600));
    QVERIFY(dock()->isVisible());
}

void MainWindowTest::framingShowsTheWholeModelLarge_data()
{
    QTest::addColumn<float>("side");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVector3D>("viewDirection");
    // Scaled to length 1, since it is compared with the camera's unit vector: (-0.5, -2.12, 2.12)
    // has a length of about 3.04 and becomes about (-0.16, -0.70, 0.70).
    const QVector3D start = QVector3D(-0.5f, -2.12f, 2.12f).normalized();
    // The two sides are a factor of 5000 apart, so a camera distance or clipping range fixed for
    // one size fails for the other.
    QTest::newRow("0.05 units, after open") << 0.05f << "" << start;
    QTest::newRow("250 units, after open") << 250.0f << "" << start;
    QTest::newRow("250 units, front view") << 250.0f << "actionFrontView" << QVector3D(0, 0, 1);
    QTest::newRow("0.05 units, side view") << 0.05f << "actionSideView" << QVector3D(-1, 0, 0);
    QTest::newRow("250 units, top view") << 250.0f << "actionTopView" << QVector3D(0, -1, 0);
    // After the camera went elsewhere, Frame Model brings back the start view.
    QTest::newRow("0.05 units, frame model") << 0.05f << "actionFrameModel" << start;
}

void MainWindowTest::framingShowsTheWholeModelLarge()
{
    QFETCH(float, side);
    QFETCH(QString, command);
    QFETCH(QVector3D, viewDirection);
    openModel(writeModel(*m_dir, "box.kxm", makeBox(side)));
    if (!command.isEmpty()) {
        // Moves the camera away and turns it, so a command that did nothing would leave the wrong
        // direction.
        viewer()->camera()->setPosition(qglviewer::Vec(40.0, -3.0, 7.0));
        viewer()->camera()->lookAt(qglviewer::Vec(-100.0, 0.0, 0.0));
        action(command.toLatin1().constData())->trigger();
    }
    const qglviewer::Vec direction = viewer()->camera()->viewDirection();
    // The length of the difference of two unit vectors is a measure of the angle between them, and
    // the small limit allows for rounding.
    QVERIFY((QVector3D(direction.x, direction.y, direction.z) - viewDirection).length() < 1e-4f);

    // The box's corners, in the viewer's units, as they appear in the view.
    const double s = side / 128.0;
    // The limits start at the opposite edges, so the first corner replaces all four and no special
    // case is needed for it.
    int left = viewer()->width();
    int top = viewer()->height();
    int right = 0;
    int bottom = 0;
    for (const double x : {0.0, s})
        for (const double y : {0.0, s})
            for (const double z : {0.0, s}) {
                // A perspective view can put any of the eight corners outermost, so each one is
                // projected. A side of 250 is about 1.95 in the view's units.
                const qglviewer::Vec p = viewer()->camera()->projectedCoordinatesOf(qglviewer::Vec(x, y, z));
                left = std::min(left, int(p.x));
                right = std::max(right, int(p.x));
                top = std::min(top, int(p.y));
                bottom = std::max(bottom, int(p.y));
            }
    const QString box = QStringLiteral("corners within (%1, %2) - (%3, %4) of %5 x %6")
                            .arg(left).arg(top).arg(right).arg(bottom).arg(viewer()->width()).arg(viewer()->height());
    QVERIFY2(left > 4 && top > 4 && right < viewer()->width() - 4 && bottom < viewer()->height() - 4, qPrintable(box));
    // At least one direction has to fill more than 40 percent of the view. The check before this
    // keeps the box from being cut off, and this one keeps it from being tiny.
    QVERIFY2(std::max(double(right - left) / viewer()->width(), double(bottom - top) / viewer()->height()) > 0.4,
             qPrintable(box));
    // And it is drawn there: inside the clipping planes, lit, not the background.
    const qglviewer::Vec middle = viewer()->camera()->projectedCoordinatesOf(qglviewer::Vec(s / 2, s / 2, s / 2));
    const QImage shown = frame();
    QVERIFY(shown.pixel(int(middle.x), int(middle.y)) != shown.pixel(2, 2));
}

void MainWindowTest::fileArgumentOpensOnceTheViewIsReady()
{
    const QString path = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    // Made but not shown yet, unlike in createWindow(), so the view has no OpenGL context when the
    // file is asked for.
    m_window = std::make_unique<MainWindow>();
    // Before the view has its OpenGL context: the texture must still arrive.
    m_window->openWhenReady(path);
    // The answer must be in place before show(), because the open starts by itself once the view
    // is ready.
    ModalDriver driver;
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    m_window->show();
    // The open runs from the event loop, so the title is waited for and not read at once.
    QTRY_COMPARE(title(), QStringLiteral("tank - ORVA"));
    QVERIFY(driver.isDone());
    QVERIFY(model().hasTexture(TexDiffuse));
    QVERIFY(isRed(modelPixel()));

    // Once the view is ready the file opens at the next turn of the event loop.
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    // The same driver takes a new answer here, since its first one is used up. This call returns
    // before the file is open.
    m_window->openWhenReady(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    QTRY_COMPARE(title(), QStringLiteral("pair - ORVA"));
    QCOMPARE(model().meshCount(), 2);
}

void MainWindowTest::helpTellsOrvasKeysMouseAndShortcuts()
{
    // The view's own help window (H) and the Help menu show one text.
    QTRY_VERIFY(!viewer()->helpString().isEmpty());
    const QString help = viewer()->helpString();
    // The sign that separates a menu from its entry in the help text, so the parts below look like
    // the path a user follows.
    const QString arrow = QStringLiteral(" \u25b8 ");
    for (const QString& part :
         {QStringLiteral("Show or hide the floor grid"), QStringLiteral("Turn the camera about the model"),
          "File" + arrow + "Open", "View" + arrow + "Frame Model", "Model" + arrow + "Transform", QStringLiteral("Ctrl+O")})
        QVERIFY2(help.contains(part), qPrintable(part));
    // The viewer library's own placeholder text must not show through.
    QVERIFY(!help.contains("No help available"));
    // The frame-rate key is gone, so its line is too.
    QVERIFY(!help.contains("frame rate"));
    QVERIFY(viewer()->keyboardString().contains("Show or hide the axes"));
    QVERIFY(viewer()->mouseString().contains("Move the camera sideways"));

    // The help window is created by this action, so it is looked for afterwards. It has to hold
    // both the menu paths and the view's own keys.
    action("actionKeyboardAndMouse")->trigger();
    auto* window = m_window->findChild<QTextBrowser*>(QStringLiteral("keyboardAndMouseHelp"));
    QVERIFY(window && window->isVisible());
    QVERIFY(window->toPlainText().contains("File" + arrow + "Open"));
    QVERIFY(window->toPlainText().contains("Show or hide the floor grid"));
}

void MainWindowTest::aboutNamesVersionAndFormats()
{
    QString text;
    ModalDriver driver;
    driver.expect<QMessageBox>([&text](QMessageBox* box) {
        // The text is rich text with tags, as the checks below expect, and is taken before the box
        // closes.
        text = box->text();
        box->accept();
    });
    action("actionAboutOrva")->trigger();
    QVERIFY(driver.isDone());
    QVERIFY2(text.contains("ORVA " ORVA_VERSION), qPrintable(text));
    // Every format of the table, in its order, and what a suffix of two versions means.
    QStringList names;
    // Built from the table of formats, so the order and number of names follow the table. The
    // fixed list below then also holds the table itself to a known order.
    for (const ModelFormat& format : modelFormats())
        names << QLatin1String(format.name);
    QVERIFY2(text.contains("<b>Reads and writes:</b> " + names.join(", ") + " ("), qPrintable(text));
    QVERIFY2(text.contains("PIE, KXM, 3DS, OBJ, glTF, GLB, PIE 2"), qPrintable(text));
    QVERIFY2(text.contains("(a .pie file is read in either of PIE and PIE 2, and written as PIE unless PIE 2 is chosen)."),
             qPrintable(text));
}

void MainWindowTest::viewChoicesAreRememberedAndFollowTheViewerKeys()
{
    // The defaults come first, because the four entries switch over: from another start they would
    // end in the opposite state.
    QCOMPARE(model().getShading(), Shading::Flat);
    QVERIFY(!viewer()->markersDrawn());
    action("actionSmoothShading")->trigger();
    action("actionConnectors")->trigger();
    action("actionGrid")->trigger();
    QVERIFY(!viewer()->gridIsDrawn());
    action("actionPlayAnimation")->trigger();
    QVERIFY(viewer()->isAnimationPlaying());

    // Nothing was saved by hand and the window was not closed through its menu; the choices have
    // to be in the settings as soon as they are made.
    createWindow();
    QCOMPARE(model().getShading(), Shading::Smooth);
    QVERIFY(action("actionSmoothShading")->isChecked());
    QVERIFY(viewer()->markersDrawn());
    QVERIFY(!viewer()->gridIsDrawn());
    QVERIFY(!action("actionGrid")->isChecked());
    QVERIFY(viewer()->isAnimationPlaying());
    // The axes were not touched, so they keep their default while the grid beside them was
    // switched off.
    QVERIFY(viewer()->axisIsDrawn());

    // The viewer's own G and A keys change the flags; the menu and the settings follow.
    viewer()->setFocus();
    // The grid is off at this point, so one press turns it on again, while A turns the axes off.
    // The settings checked at the end hold exactly these two results.
    QTest::keyClick(viewer(), Qt::Key_G);
    QVERIFY(viewer()->gridIsDrawn());
    QVERIFY(action("actionGrid")->isChecked());
    QTest::keyClick(viewer(), Qt::Key_A);
    QVERIFY(!action("actionAxes")->isChecked());
    QCOMPARE(QSettings().value("view/grid").toBool(), true);
    QCOMPARE(QSettings().value("view/axes").toBool(), false);
}

void MainWindowTest::viewAndHelpMenusFollowTheLanguage()
{
    BracketingTranslator translator;
    // Installing posts a language change to the widgets, and processing the events lets the menus
    // set their texts again.
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    // The texts are copied while the translator is installed and compared after it is gone. A View
    // menu without brackets would end the run in menu().
    const QString title = withoutMnemonic(menu("<View>")->title());
    const QString frameModel = withoutMnemonic(action("actionFrameModel")->text());
    const QString about = withoutMnemonic(action("actionAboutOrva")->text());
    QVERIFY(menu("<Help>"));
    // Taking the translator out is a language change too, so the last two checks see the source
    // texts come back.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(title, QStringLiteral("<View>"));
    QCOMPARE(frameModel, QStringLiteral("<Frame Model>"));
    QCOMPARE(about, QStringLiteral("<About ORVA>"));
    QCOMPARE(withoutMnemonic(action("actionFrameModel")->text()), QStringLiteral("Frame Model"));
    QCOMPARE(withoutMnemonic(menu("View")->title()), QStringLiteral("View"));
}

void MainWindowTest::discardingAsksWhenModified_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer"); // the button pressed in "Save changes to NAME?"
    // Seven ways with three answers each, and one more row below, make 22 rows. The unmodified
    // rows have no button, because no question may come.
    for (const char* way : {"close window", "exit", "quit key", "close model", "open", "recent", "drop"}) {
        QTest::addRow("%s unmodified", way) << way << false << int(QMessageBox::NoButton);
        QTest::addRow("%s cancelled", way) << way << true << int(QMessageBox::Cancel);
        QTest::addRow("%s discarded", way) << way << true << int(QMessageBox::Discard);
    }
    // Saving and then going on is tried by one way. It is the one row in which the file on disk
    // has to change.
    QTest::newRow("close model saved") << "close model" << true << int(QMessageBox::Save);
}

void MainWindowTest::discardingAsksWhenModified()
{
    QFETCH(QString, way);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    const TempDir other;
    const QString pair = writeModel(other, "pair.kxm", makeTexturedModel(2));
    // Opening tank below puts it at the front of this list, so the row "recent" finds pair at
    // index 1.
    QSettings().setValue("recentFiles", QStringList{pair});
    const QString tank = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    openModel(tank);
    action("actionTransform")->trigger();
    // Mirroring is one step that changes vertices, which is enough to mark the model as modified.
    if (modified)
        QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorX")), Qt::LeftButton);
    QCOMPARE(title(), modified ? QStringLiteral("tank* - ORVA") : QStringLiteral("tank - ORVA"));
    QCOMPARE(m_window->isModelModified(), modified);
    // Taken before the attempt: after Cancel the model must still be this, and after Save the file
    // must hold it.
    const std::string before = savedState();
    activateWindow();

    ModalDriver driver;
    // The order of the answers is the order of the dialogs: the file is chosen first, then the
    // question about changes comes, and the texture dialog last.
    if (way == "open")
        driver.expect<QFileDialog>(typePath(pair));
    QString question;
    if (modified)
        driver.expect<QMessageBox>(pressButton(QMessageBox::StandardButton(answer), &question));
    // The unmodified rows count as going ahead too, as their answer is no button at all.
    const bool proceeds = answer != QMessageBox::Cancel;
    const bool replaces = way == "open" || way == "recent" || way == "drop";
    if (replaces && proceeds)
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());

    if (way == "close window") {
        m_window->close();
    } else if (way == "exit") {
        action("actionExit")->trigger();
    } else if (way == "quit key") {
        press(QKeySequence(Qt::CTRL | Qt::Key_Q));
    } else if (way == "close model") {
        // Sent as keys to the view, so this and the quit row also cover that the shortcuts work
        // while the view has the focus.
        press(QKeySequence(Qt::CTRL | Qt::Key_W));
    } else if (way == "open") {
        action("actionOpen")->trigger();
    } else if (way == "recent") {
        QAction* entry = recentEntries().value(1);
        QCOMPARE(entry->data().toString(), pair);
        entry->trigger();
    } else {
        // Enter and then drop, as in dropRunsOpenForOneModelFile(), but with a model that may have
        // changes.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(pair)});
        const QPoint centre = m_window->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &enter);
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &drop);
    }
    QVERIFY(driver.isDone());
    if (modified)
        QCOMPARE(question, QStringLiteral("Save changes to tank.kxm?"));

    // After Cancel nothing may have happened: the window is open, the model is unchanged and still
    // marked as modified.
    if (!proceeds) {
        QVERIFY(m_window->isVisible());
        QCOMPARE(savedState(), before);
        QCOMPARE(title(), QStringLiteral("tank* - ORVA"));
        return;
    }
    // Three outcomes: the window is gone, the two meshes of pair have replaced tank, or no model
    // is left.
    if (way == "close window" || way == "exit" || way == "quit key")
        QVERIFY(!m_window->isVisible());
    else if (replaces)
        QCOMPARE(model().meshCount(), 2);
    else
        QCOMPARE(model().meshCount(), 0);
    // Both sides are read and written once more by the same code, so formatting cannot differ.
    // Unless Save was pressed, the file still holds the square as it was first written.
    if (answer == QMessageBox::Save)
        QCOMPARE(writeKxm(readKxm(tank)), before);
    else
        QCOMPARE(writeKxm(readKxm(tank)), writeKxm(makeTexturedModel(1)));
}

void MainWindowTest::failedSaveCancelsDiscard()
{
    const QString tank = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    openModel(tank);
    action("actionTransform")->trigger();
    QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorX")), Qt::LeftButton);
    const std::string before = savedState();
    // Set after the open, so reading worked and the later save is what fails.
    QFile::setPermissions(tank, QFile::ReadOwner);

    ModalDriver driver;
    QString error;
    // Two boxes follow one another: the question, answered with Save, and then the error of that
    // save.
    driver.expect<QMessageBox>(pressButton(QMessageBox::Save));
    driver.expect<QMessageBox>(pressButton(QMessageBox::Ok, &error));
    m_window->close();
    QVERIFY(driver.isDone());

    QCOMPARE(error, QStringLiteral("Could not save tank.kxm: the file is read-only"));
    // Closing after a failed save would lose the changes, so the window stays, with the model and
    // its mark as they were.
    QVERIFY(m_window->isVisible());
    QCOMPARE(savedState(), before);
    QCOMPARE(title(), QStringLiteral("tank* - ORVA"));
}

void MainWindowTest::viewKeysNeverDiscard()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    action("actionTransform")->trigger();
    // A change is needed here: with an unmodified model a lost edit could not be noticed.
    QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorX")), Qt::LeftButton);
    const std::string before = savedState();
    activateWindow();

    // No dialog is expected: one that opens is rejected late and counted.
    ModalDriver driver;
    // In the viewer library Escape closes the viewer and Return starts its animation, and neither
    // may happen in this window.
    QTest::keyClick(viewer(), Qt::Key_Escape);
    QTest::keyClick(viewer(), Qt::Key_Return);
    // Gives a dialog or a close that was only posted the time to happen before the state is
    // checked.
    QTest::qWait(100);
    QVERIFY(driver.isDone());
    QVERIFY(m_window->isVisible());
    QVERIFY(!viewer()->animationIsStarted());
    QCOMPARE(savedState(), before);
    QVERIFY(m_window->isModelModified());
}

void MainWindowTest::undoRedoBackToClean_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("scale applied") << "scale applied";
    // Undo while the preview is still pending takes the preview back.
    QTest::newRow("scale pending") << "scale pending";
    // Each kind of change runs through the same sequence below: change, undo, redo and undo again.
    QTest::newRow("mirror") << "mirror";
    QTest::newRow("reverse windings") << "reverse windings";
    QTest::newRow("remove mesh") << "remove mesh";
    QTest::newRow("append") << "append";
    QTest::newRow("textures") << "textures";
}

void MainWindowTest::undoRedoBackToClean()
{
    QFETCH(QString, change);
    openModel(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    action("actionTransform")->trigger();
    // Compared as written text, so the return to it after undo has to be exact and not just close.
    const std::string original = savedState();
    auto* meshList = dock()->findChild<QComboBox*>(QStringLiteral("cbMeshIdx"));

    ModalDriver driver;
    if (change.startsWith("scale")) {
        auto* factor = dock()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"));
        // Selecting the content makes the typed 2 replace the old factor and not extend it.
        factor->selectAll();
        QTest::keyClicks(factor, "2");
        // Choosing a mesh applies the preview. The row "scale pending" leaves this out and reaches
        // the undo with the preview still open.
        if (change == "scale applied")
            meshList->setCurrentIndex(1);
    } else if (change == "mirror") {
        QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorY")), Qt::LeftButton);
    } else if (change == "reverse windings") {
        dock()->findChild<QPushButton*>(QStringLiteral("pb_revWindings"))->click();
    } else if (change == "remove mesh") {
        // The removal works on the chosen mesh, and entry 0 is the whole model, so entry 1 picks
        // the first one.
        meshList->setCurrentIndex(1);
        QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbRemoveMesh")), Qt::LeftButton);
    } else if (change == "append") {
        KXM triangle;
        triangle.addMesh(makeTriangle("t"));
        // The page is the same as the open model's, so the append brings no question and the file
        // dialog is enough.
        triangle.setTexture(TexDiffuse, "tank.png");
        driver.expect<QFileDialog>(typePath(writeModel(*m_dir, "triangle.kxm", triangle)));
        action("actionAppend_Model")->trigger();
    } else {
        // Takes the diffuse page out in the dialog and accepts it, which is an edit with no change
        // to a mesh.
        driver.expect<TextureDialog>([](TextureDialog* dialog) {
            auto* slotList = dialog->findChild<QListWidget*>(QStringLiteral("lwTextures"));
            slotList->setCurrentRow(0);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbRemoveType")), Qt::LeftButton);
            dialog->accept();
        });
        action("actionSetupTextures")->trigger();
    }
    // For the changes that open no dialog nothing was queued, so this then says that none came
    // unexpectedly.
    QVERIFY(driver.isDone());
    const std::string changed = savedState();
    QVERIFY(changed != original);
    QVERIFY(m_window->isModelModified());
    QCOMPARE(title(), QStringLiteral("pair* - ORVA"));
    const bool texturesChange = change == "textures";
    // The loaded picture is checked besides the name, since a step has to bring both back.
    QCOMPARE(model().hasTexture(TexDiffuse), !texturesChange);

    activateWindow();
    press(QKeySequence::Undo);
    // The state equals the opened file again, so the mark in the title has to go as well.
    QCOMPARE(savedState(), original);
    QVERIFY(!m_window->isModelModified());
    QCOMPARE(title(), QStringLiteral("pair - ORVA"));
    QVERIFY(model().hasTexture(TexDiffuse));
    QCOMPARE(model().meshCount(), 2);

    press(QKeySequence::Redo);
    // Redo has to give the very same text as the first time, also for the preview that had not
    // been applied.
    QCOMPARE(savedState(), changed);
    QVERIFY(m_window->isModelModified());
    QCOMPARE(model().hasTexture(TexDiffuse), !texturesChange);

    press(QKeySequence::Undo);
    // A second undo shows that the redo left a step that can be taken back again.
    QCOMPARE(savedState(), original);
    QVERIFY(!m_window->isModelModified());
}

void MainWindowTest::saveShortcuts_data()
{
    QTest::addColumn<QString>("opened"); // empty: the meshes were appended to no model
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("typed"); // the Save As dialog's answer; empty when none opens
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("shownTitle");
    const QKeySequence save(QKeySequence::Save);
    const QKeySequence saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    // The empty typed name means that the save must run without a dialog. The last row presses the
    // same keys, but has no file to save to and gets the dialog of Save As.
    QTest::newRow("save opened kxm") << "tank.kxm" << save << "" << "Saved tank.kxm as KXM" << "tank - ORVA";
    QTest::newRow("save opened pie") << "tank.pie" << save << "" << "Saved tank.pie as PIE" << "tank - ORVA";
    QTest::newRow("save as obj") << "tank.kxm" << saveAs << "out.obj" << "Saved out.obj as OBJ" << "out - ORVA";
    QTest::newRow("save without file") << "" << save << "new.3ds" << "Saved new.3ds as 3DS" << "new - ORVA";
}

void MainWindowTest::saveShortcuts()
{
    QFETCH(QString, opened);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, typed);
    QFETCH(QString, status);
    QFETCH(QString, shownTitle);
    const TempDir out;
    QString path;
    if (opened.isEmpty()) {
        // Appending to an empty window gives a model without a file. The driver has its own scope,
        // so it is finished before the one for the save is made.
        ModalDriver driver;
        driver.expect<QFileDialog>(typePath(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2))));
        action("actionAppend_Model")->trigger();
        QVERIFY(driver.isDone());
    } else {
        path = QString::fromStdString(m_dir->file(opened.toStdString()));
        QVERIFY(saveModelFile(path, makeTexturedModel(2)).ok);
        openModel(path);
        action("actionTransform")->trigger();
        // The opened rows need a change first, or the model would not count as modified below.
        QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorZ")), Qt::LeftButton);
    }
    QVERIFY(m_window->isModelModified());
    QVERIFY(action("actionSave")->isEnabled());
    // A copy from before the save, so a save that altered the model could not hide in the
    // comparison.
    const KXM expected(model().model());
    activateWindow();

    ModalDriver driver;
    if (!typed.isEmpty()) {
        // From here path is the file that will be written; without a typed name it stays the
        // opened one.
        path = QString::fromStdString(out.file(typed.toStdString()));
        driver.expect<QFileDialog>(typePath(path));
    }
    press(keys);
    QVERIFY(driver.isDone());

    QCOMPARE(statusText(), status);
    QCOMPARE(title(), shownTitle);
    QVERIFY(!m_window->isModelModified());
    QVERIFY(action("actionSave")->isEnabled());
    // The file holds the model as it was when saved, in the file's format. The reference has the
    // same name, since an OBJ file names its material file after itself.
    const TempDir referenceDir;
    const std::string reference = referenceDir.file(QFileInfo(path).fileName().toStdString());
    QVERIFY(saveModelFile(QString::fromStdString(reference), expected).ok);
    // Compares whole files byte by byte with one written from the copy. QVERIFY keeps a difference
    // from printing the files.
    QVERIFY(readFile(path.toStdString()) == readFile(reference));
}

void MainWindowTest::savingOverPie2AsksForTheVersion_data()
{
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("bySaveAs"); // Save As to the file's own name, else Save
    QTest::addColumn<int>("key"); // Alt and this key answer the question; Escape cancels
    QTest::addColumn<QString>("status");
    // The two rows that keep PIE 2 cover both ways to the question: Save, and Save As with the
    // name of the file itself.
    QTest::newRow("unedited, kept PIE 2") << false << false << int(Qt::Key_2) << "Saved weapon.pie as PIE 2";
    QTest::newRow("mirrored, kept PIE 2 by Save As") << true << true << int(Qt::Key_2) << "Saved weapon.pie as PIE 2";
    QTest::newRow("mirrored, made PIE 3") << true << false << int(Qt::Key_3) << "Saved weapon.pie as PIE";
    QTest::newRow("cancelled") << true << false << int(Qt::Key_Escape) << ""; // nothing saved
}

void MainWindowTest::savingOverPie2AsksForTheVersion()
{
    QFETCH(bool, mirrored);
    QFETCH(bool, bySaveAs);
    QFETCH(int, key);
    QFETCH(QString, status);
    // A PIE 2 file with a page size of 256 256, which PIE 3 does not keep.
    const std::string original = readFile(std::string(ORVA_TEST_DATA_DIR) + "/pie/weapon_v2.pie");
    const QString path = QString::fromStdString(m_dir->write("weapon.pie", original));
    openModel(path);
    if (mirrored) {
        action("actionTransform")->trigger();
        QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorZ")), Qt::LeftButton);
    }
    // Taken after the mirroring and before the save, as the model that the reference file at the
    // end is made from.
    const KXM expected(model().model());
    activateWindow();

    ModalDriver driver;
    if (bySaveAs) {
        driver.expect<QFileDialog>([&path](QFileDialog* dialog) {
            // Qt's own question (replace the file?) would run inside this answer, out of the
            // driver's reach.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            typePath(path)(dialog);
        });
    }
    QString question;
    QStringList buttons;
    // The letters are tried as a user would press them, so the labels are collected first and the
    // box is answered by key and not by click.
    driver.expect<QMessageBox>([&](QMessageBox* box) {
        question = box->informativeText();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // Alt with a digit is a shortcut of the button, and shortcuts need their window to be
        // active.
        QApplication::setActiveWindow(box);
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box, Qt::Key(key), key == Qt::Key_Escape ? Qt::NoModifier : Qt::AltModifier);
    });
    if (bySaveAs)
        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    else
        press(QKeySequence::Save);
    QVERIFY(driver.isDone());

    // Only the end of the text is compared, because other remarks may stand before it. It has to
    // say that PIE 2 loses nothing here.
    QVERIFY2(question.endsWith("\n- weapon.pie is PIE 2; it will be written as PIE 3 (page size 256 256 becomes 0 0)"
                               "\n\nAs PIE 2, nothing is lost."),
             qPrintable(question));
    QVERIFY2(buttons.contains("Save as PIE &3") && buttons.contains("Save as PIE &2") && buttons.contains("Cancel"),
             qPrintable(buttons.join(", ")));
    // The cancelled row has no text to expect and is checked below by what the status must not
    // say.
    if (!status.isEmpty())
        QCOMPARE(statusText(), status);
    const std::string written = readFile(path.toStdString());
    if (key == Qt::Key_Escape) {
        QVERIFY(!statusText().startsWith("Saved"));
        // Cancelling leaves the file byte for byte as it was, and the mirrored model stays
        // modified.
        QVERIFY(written == original);
        QVERIFY(m_window->isModelModified());
        return;
    }
    QVERIFY(!m_window->isModelModified());
    if (key == Qt::Key_3) {
        // Searching backwards from position 0 finds the text only at the very start, so this
        // checks how the file begins. The page size has become 0 0.
        QVERIFY2(written.rfind("PIE 3\nTYPE 10200\nTEXTURE 0 page-17.png 0 0\nLEVELS", 0) == 0, written.c_str());
        return;
    }
    // Kept PIE 2: an unedited canonical file comes back as it was, page size included.
    if (!mirrored)
        QVERIFY(written == original);
    // The header keeps its version and page size, also when the geometry was mirrored.
    QVERIFY2(written.rfind("PIE 2\nTYPE 10200\nTEXTURE 0 page-17.png 256 256\nLEVELS", 0) == 0, written.c_str());
    const TempDir referenceDir;
    const std::string reference = referenceDir.file("weapon.pie");
    // The version is given explicitly here, since a .pie name alone would be written as PIE 3.
    QVERIFY(saveModelFile(QString::fromStdString(reference), ModelFileType::Pie2, expected).ok);
    QVERIFY(written == readFile(reference));
    // Chosen once, PIE 2 is what Save writes to the file from then on, without asking again.
    ModalDriver noQuestion;
    activateWindow();
    press(QKeySequence::Save);
    QVERIFY(noQuestion.isDone());
    // No answer was queued for the second save, and it has to write the same bytes again.
    QVERIFY(readFile(path.toStdString()) == written);
}

void MainWindowTest::keepingTheLayoutIsChosenOnceAndSavesTheFileAsRead_data()
{
    QTest::addColumn<bool>("keeps");
    QTest::newRow("off, as by default: written afresh") << false;
    QTest::newRow("on: written as read") << true;
}

void MainWindowTest::keepingTheLayoutIsChosenOnceAndSavesTheFileAsRead()
{
    QFETCH(bool, keeps);
    QAction* keepLayout = action("actionKeepLayout");
    // The entry has to start unchecked, since by default a save writes the file afresh.
    QVERIFY(keepLayout && keepLayout->isCheckable() && !keepLayout->isChecked());
    QCOMPARE(withoutMnemonic(keepLayout->text()), QStringLiteral("Keep the layout of the file that was read"));
    QVERIFY(m_window->findChild<QMenu*>(QStringLiteral("menuFile"))->actions().contains(keepLayout));
    keepLayout->setChecked(keeps);
    // Remembered: a new window starts with the choice.
    createWindow();
    // The old pointer went with the old window, so the action is looked up again.
    keepLayout = action("actionKeepLayout");
    QCOMPARE(keepLayout->isChecked(), keeps);

    // The file has CRLF line ends. The writer uses plain line feeds, so a carriage return left in
    // the result tells the two ways apart.
    const std::string original = readFile(std::string(ORVA_TEST_DATA_DIR) + "/pie/layout/crlf_v3.pie");
    const QString path = QString::fromStdString(m_dir->write("kept.pie", original));
    openModel(path);
    activateWindow();
    // Holds no answers: the save of this PIE 3 file must not ask anything in either row.
    ModalDriver noQuestion;
    press(QKeySequence::Save);
    QVERIFY(noQuestion.isDone());
    const std::string written = readFile(path.toStdString());
    // One comparison for both rows: the text is the same exactly when the layout is kept, and must
    // differ when it is not.
    QVERIFY2((written == original) == keeps, written.c_str());
    QCOMPARE(written.find('\r') != std::string::npos, keeps);
}

void MainWindowTest::pieVersionQuestionNamesWhatEachVersionLoses()
{
    // Scaled by 0.3, PIE 2 rounds the connector (0, 4, 30) off the whole numbers and PIE 3
    // drops the page size: the one question names both, and its answer is the last word.
    const QString path = QString::fromStdString(
        m_dir->write("weapon.pie", readFile(std::string(ORVA_TEST_DATA_DIR) + "/pie/weapon_v2.pie")));
    openModel(path);
    dock()->show();
    // A preview that is not applied, but the save includes it. The connector (0, 4, 30) becomes
    // (0, 1.2, 9), and its height and depth swap places in the file's order.
    dock()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->setValue(0.3);
    activateWindow();
    ModalDriver driver;
    QString question;
    driver.expect<QMessageBox>([&](QMessageBox* box) {
        // The text is read before the click on the PIE 2 button, which is found by its object
        // name.
        question = box->informativeText();
        box->findChild<QPushButton*>(QStringLiteral("savePie2Button"))->click();
    });
    press(QKeySequence::Save);
    QVERIFY(driver.isDone());
    QCOMPARE(question, QStringLiteral("As PIE 3:\n- weapon.pie is PIE 2; it will be written as PIE 3 (page size 256 256 "
                                      "becomes 0 0)\n\nAs PIE 2:\n- 1 connector has a position off whole numbers: "
                                      "PIE 2 rounds them"));
    QCOMPARE(statusText(), QStringLiteral("Saved weapon.pie as PIE 2"));
    const std::string written = readFile(path.toStdString());
    // 1.2 is rounded to 1, so the connector line reads 0 1 9.
    QVERIFY2(written.rfind("PIE 2\n", 0) == 0 && written.find("CONNECTORS 1\n\t0 1 9\n") != std::string::npos,
             written.c_str());
}

void MainWindowTest::notFoundTextureKeepsNameThroughSave()
{
    // Neither the page nor its mask lies in a search folder or beside the model.
    const QString path = QString::fromStdString(m_dir->write("droid.pie", pieSquare("10200", "page-16-droid-drives.png")));
    ModalDriver driver;
    QStringList shown;
    driver.expect<QFileDialog>(typePath(path));
    // The dialog lists a slot for the page and one for the mask, although the PIE text names the
    // page alone: bit 16 of TYPE, the 10000 in 10200, announces the mask.
    driver.expect<TextureDialog>([&shown](TextureDialog* dialog) {
        auto* slotList = dialog->findChild<QListWidget*>(QStringLiteral("lwTextures"));
        for (int row = 0; row < slotList->count(); ++row)
            shown << slotList->item(row)->text();
        dialog->accept();
    });
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(shown, (QStringList{"Diffuse\npage-16-droid-drives.png\n(not found)", "TCMask\npage-16_tcmask.png\n(not found)"}));
    // Both files are named in one message, together with the folders that were searched. The
    // model's own folder has to be among them.
    QVERIFY2(statusText().startsWith("Textures not found: page-16-droid-drives.png, page-16_tcmask.png (searched "),
             qPrintable(statusText()));
    QVERIFY(statusText().contains(QString::fromStdString(m_dir->path().string())));
    QCOMPARE(model().getTexture(TexDiffuse), std::string("page-16-droid-drives.png"));
    // The name is there without a picture, and a save has to go by the name.
    QVERIFY(!model().hasTexture(TexDiffuse));

    action("actionTransform")->trigger();
    QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorX")), Qt::LeftButton);
    activateWindow();
    // Saved after an edit, so the file is written from the model. TYPE must keep its mask bit and
    // the page its name, though neither file was found.
    press(QKeySequence::Save);
    const QString text = QString::fromStdString(readFile(path.toStdString()));
    QVERIFY2(text.contains("\nTYPE 10200\n"), qPrintable(text));
    QVERIFY2(text.contains("\nTEXTURE 0 page-16-droid-drives.png "), qPrintable(text));
}

void MainWindowTest::texturelessModelAfterTexturedDrawsNoTexture_data()
{
    QTest::addColumn<int>("shader");
    QTest::newRow("fixed pipeline") << int(SHADER_FIXED_PIPELINE);
    QTest::newRow("PIE3 shader") << int(SHADER_PIE3);
}

void MainWindowTest::texturelessModelAfterTexturedDrawsNoTexture()
{
    QFETCH(int, shader);
    QMenu* rendered = menu("Rendered");
    rendered->actions().at(shader)->trigger();
    // The background at the same point, taken while no model is open. The untextured square has to
    // differ from this as well as from red.
    const QRgb background = modelPixel();
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    // Confirms that a texture was in use under this renderer before the next model comes without
    // one.
    QVERIFY(isRed(modelPixel()));

    KXM untextured = makeTexturedModel(1);
    untextured.clearTextures();
    openModel(writeModel(*m_dir, "plain.kxm", untextured));
    // Opening a model must not change the renderer, or the row would test another one than it
    // names.
    QCOMPARE(model().getActiveShader(), shader);
    const QRgb pixel = modelPixel();
    QVERIFY2(!isRed(pixel), qPrintable(QColor(pixel).name()));
    QVERIFY(pixel != background);
    // Untextured and lit white: a grey, all channels alike.
    QVERIFY2(qAbs(qRed(pixel) - qGreen(pixel)) < 16 && qAbs(qRed(pixel) - qBlue(pixel)) < 16, qPrintable(QColor(pixel).name()));
}

void MainWindowTest::recentDropsMissingFileAndClears()
{
    const QString gone = QString::fromStdString(m_dir->file("gone.kxm"));
    const QString tank = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    // The missing file stands first, so after its removal the other has to move up.
    QSettings().setValue("recentFiles", QStringList{gone, tank});
    createWindow();

    QAction* entry = recentEntries().value(0);
    QCOMPARE(entry->data().toString(), gone);
    // The entry is offered although its file is gone: this is looked at when the entry is used,
    // not when the menu is filled.
    QVERIFY(entry->isEnabled());
    ModalDriver driver;
    QString message;
    driver.expect<QMessageBox>(pressButton(QMessageBox::Ok, &message));
    entry->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(message, gone + " no longer exists and was removed from the recent files.");
    // The list is stored at once, and the menu follows in the same window.
    QCOMPARE(QSettings().value("recentFiles").toStringList(), QStringList{tank});
    QCOMPARE(recentEntries().value(0)->data().toString(), tank);

    QAction* clear = m_window->findChild<QAction*>(QStringLiteral("actionClearRecentFiles"));
    QVERIFY(clear);
    // Empties both the setting and the menu, and with no files left the entry for clearing goes
    // too.
    clear->trigger();
    QCOMPARE(QSettings().value("recentFiles").toStringList(), QStringList());
    QVERIFY(recentEntries().isEmpty());
}

void MainWindowTest::searchFoldersReachableFromWindow()
{
    QMenu* modelMenu = m_window->findChild<QMenu*>(QStringLiteral("menuModel"));
    QAction* entry = action("actionTextureSearchFolders");
    QVERIFY(modelMenu->actions().contains(entry));
    entry->trigger();
    // The texture dialog's own folder dialog, the one its button opens.
    auto* folders = m_window->findChild<TexConfigDialog*>();
    QVERIFY(folders);
    QVERIFY(QTest::qWaitForWindowExposed(folders));
    // The parent tells that it is the texture dialog's own folder dialog and not a second one with
    // a list of its own.
    QCOMPARE(folders->parent(), m_window->findChild<TextureDialog*>());
}

void MainWindowTest::addingASearchFolderShowsTheMissingTextures()
{
    // The page lies in a folder that is neither a search folder nor the model's, so the open
    // cannot find it yet.
    const TempDir pages;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(QString::fromStdString(pages.file("page-9.png"))));
    openModel(QString::fromStdString(m_dir->write("droid.pie", pieSquare("200", "page-9.png"))));
    QVERIFY(!isRed(modelPixel()));
    QVERIFY2(statusText().startsWith("Textures not found: page-9.png"), qPrintable(statusText()));

    action("actionTextureSearchFolders")->trigger();
    auto* folders = m_window->findChild<TexConfigDialog*>();
    // The folder dialog does not block, so trigger() has returned and the dialog has to be waited
    // for. The file dialog behind its Add button does block and needs the driver.
    QVERIFY(QTest::qWaitForWindowExposed(folders));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(pages.path().string())));
    QTest::mouseClick(folders->findChild<QPushButton*>(QStringLiteral("pb_add")), Qt::LeftButton);
    QVERIFY(driver.isDone());
    folders->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();

    // The new folder takes effect after OK, and the page is loaded into the model that is already
    // open, without opening it again.
    QTRY_VERIFY(isRed(modelPixel()));
    QCOMPARE(statusText(), QString());
    // The model names the same file as before: nothing to save.
    QCOMPARE(model().getTexture(TexDiffuse), std::string("page-9.png"));
    QVERIFY(!m_window->isModelModified());
}

void MainWindowTest::f1IsOnlyHelp()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    activateWindow();
    // Once the viewer library's keys to store and go back to camera position 1.
    QTest::keyClick(viewer(), Qt::Key_F1, Qt::AltModifier);
    // With Alt the key must not open the help either.
    QVERIFY(!m_window->findChild<QTextBrowser*>(QStringLiteral("keyboardAndMouseHelp")));
    const qglviewer::Vec moved(3.0, 2.0, 1.0);
    // A position that no stored view has, so going back to one would show in the coordinates
    // below.
    viewer()->camera()->setPosition(moved);
    press(QKeySequence(Qt::Key_F1));
    auto* help = m_window->findChild<QTextBrowser*>(QStringLiteral("keyboardAndMouseHelp"));
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    // A camera that flies to a stored position takes a while, so there is time for it to move
    // before the comparison.
    QTest::qWait(300);
    QCOMPARE(viewer()->camera()->position().x, moved.x);
    QCOMPARE(viewer()->camera()->position().z, moved.z);
    QVERIFY(!help->toPlainText().contains("F12"));
}

void MainWindowTest::closingClearsWhatTheStatusSaidOfTheModel()
{
    openModel(QString::fromStdString(m_dir->write("droid.pie", pieSquare("200", "page-9.png"))));
    QVERIFY2(statusText().startsWith("Textures not found: page-9.png"), qPrintable(statusText()));
    action("actionClose")->trigger();
    // After the close the window is as it started, and a remark about missing pages would speak of
    // a model that is no longer there.
    QCOMPARE(title(), QStringLiteral("ORVA"));
    QCOMPARE(statusText(), QString());
}

namespace {

// The entries of the menu as they are when it shows, with their submenus' entries.
void checkLetters(QMenu* menu)
{
    // Menus may fill in or change their entries as they are about to show, so the menu is really
    // opened before its texts are read.
    menu->popup(QPoint(10, 10));
    QTRY_VERIFY(menu->isVisible());
    QSet<QChar> taken;
    QList<QMenu*> submenus;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        // mnemonicOf() gives a null character for a text without a mark, which the next check
        // refuses.
        const QChar letter = mnemonicOf(entry->text());
        QVERIFY2(!letter.isNull(), qPrintable(menu->title() + QStringLiteral(": ") + entry->text()));
        // Two entries with one letter would make the key move between them and run neither, so a
        // letter may appear once in a menu. Other menus start with an empty set.
        QVERIFY2(!taken.contains(letter), qPrintable(menu->title() + QStringLiteral(": ") + entry->text()));
        taken.insert(letter);
        if (entry->menu())
            submenus << entry->menu();
    }
    menu->hide();
    // Submenus are checked after this menu is hidden, so one is open at a time. A submenu has its
    // own set, since its letters count by themselves.
    for (QMenu* submenu : submenus)
        checkLetters(submenu);
}

} // namespace

void MainWindowTest::everyMenuEntryHasALetterOfItsOwn()
{
    // Entries that come with a model and its edits too: the undo text, the recent files.
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(2)));
    dock()->show();
    // A step has to exist, because the text of the Undo entry changes with the step's name and
    // could lose its letter or take another's.
    dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorX"))->click();
    QSet<QChar> titles;
    for (QAction* title : m_window->menuBar()->actions()) {
        // The titles in the menu bar share one set of letters, as Alt with a letter looks through
        // them.
        const QChar letter = mnemonicOf(title->text());
        QVERIFY2(!letter.isNull() && !titles.contains(letter), qPrintable(title->text()));
        titles.insert(letter);
        checkLetters(title->menu());
    }
    // The letter comes in lower case, so the sets compare without regard to case. It stays the
    // same with the step's name behind it.
    QVERIFY(mnemonicOf(action("actionUndo")->text()) == QLatin1Char('u'));
    QCOMPARE(withoutMnemonic(action("actionUndo")->text()), QStringLiteral("Undo Mirror"));
}

namespace {

// Where the slider's style draws the handle's middle at a value.
QPoint handleMiddle(const QSlider& slider, int value)
{
    // The option is filled by hand because the slider's own function for it is protected. That
    // also lets the handle be asked for at a value that the slider does not have now.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = value;
    option.sliderValue = value;
    option.pageStep = slider.pageStep();
    option.singleStep = slider.singleStep();
    option.subControls = QStyle::SC_All;
    // The style decides where the handle goes and how much room is left at the ends, so the click
    // point is taken from it and not computed from the width.
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
}

} // namespace

void MainWindowTest::transportGoesToTheFrameClicked()
{
    // The block holds 8 frames with a time of 100, so frame N starts at N times 100 milliseconds:
    // frame 7 at 700.
    std::string pie = pieSquare("200", "tank.png") + "ANIMOBJECT 100 0 8\n";
    for (int frame = 0; frame < 8; ++frame)
        pie += "\t" + std::to_string(frame) + " 0 0 0 0 0 0 1 1 1\n";
    openModel(QString::fromStdString(m_dir->write("eight.pie", pie)));
    auto* bar = m_window->findChild<QToolBar*>(QStringLiteral("animationBar"));
    QVERIFY(bar->isVisible());
    auto* slider = bar->findChild<QSlider*>(QStringLiteral("animationSlider"));
    auto* frameLabel = bar->findChild<QLabel*>(QStringLiteral("animationFrame"));
    // The slider counts from 0 and the label from 1, so 7 is the last of 8 frames.
    QCOMPARE(slider->maximum(), 7);
    // Each frame from the last, so that no click lands on the handle where it already is;
    // then near frames 2 and 3 from the other side, where a page step went to 8 and to 1.
    for (const int frame : {7, 6, 5, 4, 3, 2, 1, 0, 3, 2}) {
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, handleMiddle(*slider, frame));
        QCOMPARE(slider->value(), frame);
        QCOMPARE(frameLabel->text(), QStringLiteral("Frame %1 of 8").arg(frame + 1));
        // The slider, the label and the time drawn are compared together, as a click has to move
        // all three.
        QCOMPARE(model().drawing().elapsedMs(), 100LL * frame);
    }
    // A press beside the handle goes there and drags on from there.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handleMiddle(*slider, 5));
    QCOMPARE(slider->value(), 5);
    // Built by hand because the left button has to count as held during the move; without it the
    // slider takes the move as hovering and not as a drag.
    QMouseEvent drag(QEvent::MouseMove, handleMiddle(*slider, 6), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &drag);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handleMiddle(*slider, 6));
    QCOMPARE(slider->value(), 6);

    // The button says what a click does.
    auto* play = bar->findChild<QToolButton*>(QStringLiteral("animationPlay"));
    QCOMPARE(play->text(), QStringLiteral("Play"));
    // The button has the name of what the next click does, so its text changes to Pause while
    // playing and back afterwards.
    play->click();
    QVERIFY(viewer()->isAnimationPlaying());
    QCOMPARE(play->text(), QStringLiteral("Pause"));
    QVERIFY2(play->toolTip().startsWith(QStringLiteral("Pause Animation")), qPrintable(play->toolTip()));
    play->click();
    QVERIFY(!viewer()->isAnimationPlaying());
    QCOMPARE(play->text(), QStringLiteral("Play"));
}

void MainWindowTest::windowAndDialogsShowTheIcon()
{
    // The icon as the task bar gets it: the window's, drawn at a task bar's size.
    const QImage icon = m_window->windowHandle()->icon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    // The red box in its middle, on the dark tile.
    QVERIFY(isRed(icon.pixel(16, 16)));
    // A point near the lower left corner: opaque, so the tile is there, and with little red, so it
    // is not the box.
    QVERIFY(qAlpha(icon.pixel(4, 28)) == 255 && qRed(icon.pixel(4, 28)) < 80);
    // Icons with one cache key are the same icon, so the dialog has the window's own and not one
    // that looks like it.
    QCOMPARE(m_window->findChild<TextureDialog*>()->windowIcon().cacheKey(), m_window->windowIcon().cacheKey());
}

void MainWindowTest::saveDialogsProposeTheModelsName()
{
    const QString exportFolder = QString::fromStdString(m_dir->path().string()) + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(exportFolder));
    // Stored before the new window is made, so the window starts with this folder for saving.
    QSettings().setValue("exportFolder", exportFolder);
    createWindow();
    // The name has two full stops, and the last suffix alone may be exchanged in the names
    // proposed.
    openModel(writeModel(*m_dir, "tank.body.kxm", makeTexturedModel(1)));
    const auto nameField = [](QFileDialog* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    };
    // As a user picks a filter: the focus goes to the list of filters, and a row is activated.
    const auto chooseFilter = [](QFileDialog* dialog, const QString& pattern) {
        auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // The row is found by the filter's pattern, so the test does not depend on the order of
        // the filters.
        const int row = dialog->nameFilters().indexOf(dialog->nameFilters().filter(pattern).value(0));
        filters->setFocus();
        filters->setCurrentIndex(row);
        // Changing the index from code does not count as a user's choice, so the signal for that
        // is raised by hand.
        emit filters->activated(row);
    };
    QStringList proposed;
    QString folder;
    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog* dialog) {
        // The folder and the first name are read before anything is typed, as the dialog proposes
        // them.
        folder = dialog->directory().absolutePath();
        proposed << nameField(dialog);
        chooseFilter(dialog, QStringLiteral("*.obj"));
        proposed << nameField(dialog);
        // A name the user typed keeps its stem through a change of filter.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        field->setFocus();
        field->clear();
        // Typed key by key after clearing, because setting the text from code would not tell the
        // dialog that the user changed the name.
        QTest::keyClicks(field, QStringLiteral("turret.obj"));
        chooseFilter(dialog, QStringLiteral("*.kxm"));
        proposed << nameField(dialog);
        dialog->reject();
    });
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());
    // The stem comes from the opened file until the user types another; after that the filter
    // exchanges the suffix alone.
    QCOMPARE(proposed, (QStringList{"tank.body.pie", "tank.body.obj", "turret.kxm"}));
    QCOMPARE(folder, exportFolder);

    // The layout is not offered the page's own name, tank.png.
    QString layoutName;
    ModalDriver exporting;
    exporting.expect<QFileDialog>([&](QFileDialog* dialog) {
        layoutName = nameField(dialog);
        dialog->reject();
    });
    action("actionExportUvLayout")->trigger();
    QVERIFY(exporting.isDone());
    // The name is made from the model's and ends in -uv, so that exporting cannot propose to write
    // over the texture page.
    QCOMPARE(layoutName, QStringLiteral("tank.body-uv.png"));
}

void MainWindowTest::textureDialogOnlyForAMissingPageWhenAsked()
{
    // The default asks on every open (the other tests' openModel); the File menu's entry and
    // the dialog's box are the one setting.
    QAction* askOnlyWhenMissing = action("actionAskForTexturesOnlyWhenMissing");
    QVERIFY(!askOnlyWhenMissing->isChecked());
    // Found through the dialog, which exists in the window before it is ever shown.
    auto* box = m_window->findChild<TextureDialog*>()->findChild<QCheckBox*>(QStringLiteral("cbAskOnlyWhenMissing"));
    QCOMPARE(box->text(), QStringLiteral("Ask for textures only when a page is missing"));
    askOnlyWhenMissing->trigger();
    // One setting with two places to change it: the menu entry is used here, the box in the dialog
    // follows, and further down the other way round.
    QVERIFY(box->isChecked());
    QCOMPARE(QSettings().value("textures/askOnlyWhenPageMissing").toBool(), true);

    // Every page found: the model shows at once, with its page.
    ModalDriver found;
    // No answer for a texture dialog is queued, so one that came would fail isDone().
    found.expect<QFileDialog>(typePath(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1))));
    action("actionOpen")->trigger();
    QVERIFY(found.isDone());
    QCOMPARE(title(), QStringLiteral("tank - ORVA"));
    QVERIFY(isRed(modelPixel()));

    // A page missing: the dialog comes as before.
    openModel(QString::fromStdString(m_dir->write("droid.pie", pieSquare("200", "page-9.png"))));
    // openModel() expects the texture dialog and checks that it came, so a return without a
    // failure already proves it.
    QCOMPARE(title(), QStringLiteral("droid - ORVA"));

    // Kept for the next start, and off again from the dialog.
    createWindow();
    // The action of the old window is gone with it, so the new window's is fetched.
    askOnlyWhenMissing = action("actionAskForTexturesOnlyWhenMissing");
    QVERIFY(askOnlyWhenMissing->isChecked());
    m_window->findChild<TextureDialog*>()->findChild<QCheckBox*>(QStringLiteral("cbAskOnlyWhenMissing"))->setChecked(false);
    QVERIFY(!askOnlyWhenMissing->isChecked());
    QCOMPARE(QSettings().value("textures/askOnlyWhenPageMissing").toBool(), false);
}

void MainWindowTest::altLettersOpenMenusAndRunEntries()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    activateWindow();
    QMenu* model = m_window->findChild<QMenu*>(QStringLiteral("menuModel"));
    // Taken from the menu's title and not written here, so another choice of letters does not
    // break the test.
    const QChar title = mnemonicOf(model->title());
    // For the letters A to Z the key code equals the code of the capital letter, hence the upper
    // case.
    QTest::keyClick(m_window.get(), static_cast<Qt::Key>(title.toUpper().unicode()), Qt::AltModifier);
    QTRY_VERIFY(model->isVisible());
    QVERIFY(!dock()->isVisible());
    const QChar transform = mnemonicOf(action("actionTransform")->text());
    QVERIFY(!transform.isNull());
    // Once a menu is open its letters work without Alt. The key goes to the menu, which then
    // closes and runs the entry.
    QTest::keyClick(model, static_cast<Qt::Key>(transform.toUpper().unicode()));
    QTRY_VERIFY(!model->isVisible());
    QTRY_VERIFY(dock()->isVisible());
}

int main(int argc, char* argv[])
{
    // The default surface format has to be set before the application exists, which the ready-made
    // main of Qt Test leaves no place for.
    setCompatibilityDefaultFormat();
    QApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

void MainWindowTest::animationPlaysStepsAndShowsChosenLevels()
{
    auto* bar = m_window->findChild<QToolBar*>(QStringLiteral("animationBar"));
    // Without a model there is nothing to play, so the bar is not there at the start.
    QVERIFY(bar->isHidden());
    const QString flipBook = m_dir->file("flipbook_levels.pie").c_str();
    QVERIFY(QFile::copy(QStringLiteral(ORVA_TEST_DATA_DIR "/pie/flipbook_levels.pie"), flipBook));
    openModel(flipBook);
    QVERIFY(!bar->isHidden());
    auto* frameLabel = bar->findChild<QLabel*>(QStringLiteral("animationFrame"));
    QCOMPARE(frameLabel->text(), QStringLiteral("Frame 1 of 3"));

    // Space plays and pauses; the view's own camera-mode key is elsewhere.
    activateWindow();
    press(QKeySequence(Qt::Key_Space));
    QVERIFY(viewer()->isAnimationPlaying());
    QVERIFY(action("actionPlayAnimation")->isChecked());
    // Waits for the frame to change by itself. A frame lasts 250 milliseconds here, so the limit
    // leaves ample time on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(frameLabel->text(), QStringLiteral("Frame 2 of 3"), 3000);
    press(QKeySequence(Qt::Key_Space));
    QVERIFY(!viewer()->isAnimationPlaying());
    // Space is the library's usual key for the camera mode, so the view has to give that mode
    // another one, or a press would do both.
    QVERIFY(viewer()->shortcut(QGLViewer::CAMERA_MODE) != static_cast<unsigned>(Qt::Key_Space));
    // No window key may shadow it: a window shortcut takes the key before the viewer sees it.
    for (const WindowKey& key : windowKeys())
        QVERIFY(!key.keys.contains(QKeySequence(static_cast<int>(viewer()->shortcut(QGLViewer::CAMERA_MODE)))));

    // Home, then a frame forward, two, and one back.
    press(QKeySequence(Qt::Key_Home));
    QCOMPARE(frameLabel->text(), QStringLiteral("Frame 1 of 3"));
    press(QKeySequence(Qt::Key_Period));
    press(QKeySequence(Qt::Key_Period));
    QCOMPARE(frameLabel->text(), QStringLiteral("Frame 3 of 3"));
    // Two steps of 250 milliseconds from the start. The step back below leads to 250, which is
    // index 1 on the slider.
    QCOMPARE(model().drawing().elapsedMs(), 500LL);
    press(QKeySequence(Qt::Key_Comma));
    QCOMPARE(model().drawing().elapsedMs(), 250LL);
    auto* slider = bar->findChild<QSlider*>(QStringLiteral("animationSlider"));
    QCOMPARE(slider->value(), 1);
    // Setting the slider has the same effect as dragging it, so the time drawn goes back to the
    // start.
    slider->setValue(0);
    QCOMPARE(model().drawing().elapsedMs(), 0LL);

    // The level list: every level at first, the statistics count what is shown.
    auto* levels = m_window->findChild<QListWidget*>(QStringLiteral("levelList"));
    QCOMPARE(levels->count(), 3);
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 3  Vertices: 12  Triangles: 6"));
    // Unchecking hides one square of 4 vertices and 2 triangles, and the summary leaves it out
    // although it is still in the model.
    levels->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!model().drawing().isLevelShown(1));
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 2  Vertices: 8  Triangles: 4"));

    // The help lists the keys of the table as the actions have them.
    const QString help = viewer()->helpString();
    for (const char* key : {"<b>Space</b></td><td>View \u25b8 Play Animation", "<b>Home</b></td><td>View \u25b8 Rewind Animation"})
        QVERIFY2(help.contains(QString::fromUtf8(key)), qPrintable(help));

    // The bar was shown when the window closed; the next window starts without a model.
    QVERIFY(m_window->close());
    // The stored window state says that the bar was visible. It must not win over the rule that no
    // model means no bar.
    createWindow();
    QVERIFY(m_window->findChild<QToolBar*>(QStringLiteral("animationBar"))->isHidden());
}

// View > Attach at Connector: a blue turret on the red floor square's connector, moved
// across by a mirror of the body, listed, remembered, removable, and never saved or undone.
void MainWindowTest::attachmentSitsOnTheConnectorAndIsNeverPartOfTheModel()
{
    KXM body = makeTexturedModel(1);
    Mesh floor = body.getMesh(0);
    // The box has a side of 32 and its low corner on the connector, so its middle lies at (64 +
    // 16, 8 + 16, 0 + 16), which is (80, 24, 16). That is the point read below.
    floor.addConnector({64.0f, 8.0f, 0.0f});
    KXM withConnector;
    withConnector.addMesh(floor);
    withConnector.setTexture(TexDiffuse, "tank.png");
    openModel(writeModel(*m_dir, "body.kxm", withConnector));
    // The state before attaching. It has to be the same afterwards, since an attachment must not
    // get into a saved file.
    const std::string bodyState = savedState();

    QImage blue(8, 8, QImage::Format_RGB32);
    // Blue against the red floor, so a single pixel tells which of the two is drawn there.
    blue.fill(Qt::blue);
    QVERIFY(blue.save(QString::fromStdString(m_dir->file("turret.png"))));
    KXM turret = makeBox(32.0f);
    turret.setTexture(TexDiffuse, "turret.png");
    const QString turretPath = writeModel(*m_dir, "turret.kxm", turret);

    // The middle of the box, on the connector and on its mirror image.
    const auto turretPixel = [this](float x) {
        // Height and depth are fixed at 24 and 16, and x is the one value that a mirror of the
        // body changes. Dividing by 128 gives the view's units.
        const qglviewer::Vec at = viewer()->camera()->projectedCoordinatesOf(qglviewer::Vec(x / 128.0, 24 / 128.0, 16 / 128.0));
        return frame().pixel(qRound(at.x), qRound(at.y));
    };
    QVERIFY(!isBlue(turretPixel(80.0f)));

    ModalDriver driver;
    // Level and connector stay as the dialog proposes them, which is level 1 and connector 0.
    driver.expect<AttachDialog>([&turretPath](AttachDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("attachFile"))->setText(turretPath);
        dialog->accept();
    });
    action("actionAttachAtConnector")->trigger();
    QVERIFY(driver.isDone());

    auto* tree = m_window->findChild<QTreeWidget*>(QStringLiteral("attachmentTree"));
    QCOMPARE(attachmentParts(*m_window).size(), 1);
    QCOMPARE(attachmentRow(attachmentParts(*m_window).at(0)), QStringLiteral("Level 1, connector 0: turret.kxm"));
    // The mount stays readable at the panel's width; a long file name loses its middle.
    QVERIFY(tree->fontMetrics().horizontalAdvance(QStringLiteral("Level 1, connector 0")) < tree->viewport()->width());
    QCOMPARE(tree->textElideMode(), Qt::ElideMiddle);
    QVERIFY(m_window->findChild<QDockWidget*>(QStringLiteral("attachmentDock"))->isVisible());
    QVERIFY2(isBlue(turretPixel(80.0f)), qPrintable(QColor(turretPixel(80.0f)).name()));
    QVERIFY(!isBlue(turretPixel(-48.0f)));
    // Three ways to say that the model is untouched: the same text to save, no mark of a change,
    // and nothing to undo.
    QCOMPARE(savedState(), bodyState);
    QVERIFY(!m_window->isModelModified());
    QVERIFY(!action("actionUndo")->isEnabled());

    dock()->show();
    QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("pbMirrorX")), Qt::LeftButton);
    // Mirroring moves the connector to x = -64. The box is moved and not mirrored itself, so its
    // middle is at -64 + 16 = -48.
    QVERIFY(isBlue(turretPixel(-48.0f)));
    QVERIFY(!isBlue(turretPixel(80.0f)));
    action("actionUndo")->trigger();
    QCOMPARE(savedState(), bodyState);
    // Undoing the mirror brings the connector back and the attachment follows, though it is no
    // part of the undo steps.
    QVERIFY(isBlue(turretPixel(80.0f)));

    // The next attach starts with the choices just made.
    QString shownFile;
    // Rejected after reading the field, so the second dialog adds nothing and the count below
    // stays at one.
    driver.expect<AttachDialog>([&shownFile](AttachDialog* dialog) {
        shownFile = dialog->findChild<QLineEdit*>(QStringLiteral("attachFile"))->text();
        dialog->reject();
    });
    action("actionAttachAtConnector")->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(shownFile, turretPath);
    QCOMPARE(attachmentParts(*m_window).size(), 1);

    // The button removes the selected part, so the row has to be made current first.
    tree->setCurrentItem(attachmentParts(*m_window).at(0));
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("pbRemoveAttachment")), Qt::LeftButton);
    QCOMPARE(attachmentParts(*m_window).size(), 0);
    QVERIFY(!isBlue(turretPixel(80.0f)));

    // The key is in the window's table and the help.
    QCOMPARE(action("actionAttachAtConnector")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    QVERIFY(viewer()->helpString().contains(QStringLiteral("View \u25b8 Attach at Connector...")));
}

// An attachment stays across opens; where the model shown does not draw its connector it is
// marked as not placed, with the reason, and placed again once the connector is back.
void MainWindowTest::attachmentNotPlacedSaysWhy()
{
    KXM body = makeTexturedModel(2);
    Mesh second = body.getMesh(1);
    // The second level gets the connector and the first has none, so a mistake in the level would
    // show in the texts below.
    second.addConnector({64.0f, 8.0f, 0.0f});
    KXM withConnector;
    withConnector.addMesh(body.getMesh(0));
    withConnector.addMesh(second);
    const QString bodyPath = writeModel(*m_dir, "body.kxm", withConnector);
    openModel(bodyPath);
    const QString turretPath = writeModel(*m_dir, "turret.kxm", makeBox(32.0f));
    ModalDriver driver;
    driver.expect<AttachDialog>([&turretPath](AttachDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("attachFile"))->setText(turretPath);
        // The list counts from 0 and the texts from 1, so index 1 is level 2.
        dialog->findChild<QComboBox*>(QStringLiteral("attachLevel"))->setCurrentIndex(1);
        dialog->accept();
    });
    action("actionAttachAtConnector")->trigger();
    QVERIFY(driver.isDone());
    // Looks the row up on each call, because the tree may be filled anew when the model changes
    // and an old pointer would be dead.
    const auto part = [this] { return attachmentParts(*m_window).at(0); };
    QCOMPARE(attachmentRow(part()), QStringLiteral("Level 2, connector 0: turret.kxm"));

    // The level hidden in the Levels panel, then models without the level or the connector.
    auto* levels = m_window->findChild<QListWidget*>(QStringLiteral("levelList"));
    levels->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(attachmentRow(part()), QStringLiteral("Level 2, connector 0: turret.kxm\nNot placed: level 2 is not shown now"));
    // A row that is not placed gets an icon besides its text, and loses it once the part is placed
    // again, as the last check has it.
    QVERIFY(!part()->icon(0).isNull());
    openModel(writeModel(*m_dir, "single.kxm", makeTexturedModel(1)));
    QCOMPARE(attachmentRow(part()), QStringLiteral("Level 2, connector 0: turret.kxm\nNot placed: the model has no level 2"));
    // This model has a level 2 without a connector, the third of the reasons. Its text differs
    // from the one for a level that is missing.
    openModel(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    QCOMPARE(attachmentRow(part()), QStringLiteral("Level 2, connector 0: turret.kxm\nNot placed: level 2 has no connectors"));
    QVERIFY(part()->toolTip(0).endsWith(QStringLiteral("\nNot placed: level 2 has no connectors")));
    openModel(bodyPath);
    // Opening the body again shows its levels anew, so the level hidden earlier no longer stands
    // in the way.
    QCOMPARE(attachmentRow(part()), QStringLiteral("Level 2, connector 0: turret.kxm"));
    QVERIFY(part()->icon(0).isNull());
    // The window goes with an attachment still listed.
    m_window.reset();
}

// View > UV Layout shows the page under the selected mesh's triangles; File > Export UV
// Layout writes that picture at the page's size, as the expected image has it.
void MainWindowTest::uvLayoutShowsAndExportsTheSelectedMesh()
{
    KXM model;
    Mesh square = makeMesh("square", {{-128, 0, -128}, {128, 0, -128}, {128, 0, 128}, {-128, 0, 128}}, {{0, 3, 2}, {0, 2, 1}});
    // Built up again from the square's vertices and triangles, so that texture coordinates of the
    // test's own can be added to them.
    Mesh mapped;
    mapped.setName("square");
    for (const Vertex<float>& v : square.getVertices())
        mapped.addVertex(v);
    for (const TriangleIndices& t : square.getIndices())
        mapped.addTriangle(t);
    // One coordinate for each of the four vertices, in their order. They cover a quarter of the
    // page, so the layout has lines on it and an unused rest.
    mapped.addTextureArray({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.5f}});
    model.addMesh(mapped);
    model.setTexture(TexDiffuse, "tank.png");
    openModel(writeModel(*m_dir, "mapped.kxm", model));

    auto* uvDock = m_window->findChild<QDockWidget*>(QStringLiteral("uvDock"));
    QVERIFY(uvDock->isHidden());
    uvDock->toggleViewAction()->trigger();
    QVERIFY(uvDock->isVisible());
    auto* uvView = uvDock->findChild<QWidget*>(QStringLiteral("uvView"));
    const QImage shown = uvView->grab().toImage();
    // The dock draws the shown set's lines over the page.
    const QRect page = shown.rect();
    bool hasLine = false;
    // Where exactly the lines run depends on the dock's size, so one pixel in the line colour
    // anywhere is enough. The exported picture is compared in full further down.
    for (int x = 0; x < page.width() && !hasLine; ++x)
        for (int y = 0; y < page.height() && !hasLine; ++y)
            hasLine = shown.pixelColor(x, y) == QColor(255, 214, 0);
    QVERIFY(hasLine);

    // The triangle under the mouse in the view is the one filled in the layout, and the other
    // way round.
    QMouseEvent overView(QEvent::MouseMove, modelPoint(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewer(), &overView);
    // The point lies at x 48 and z 16. Triangle 1 has the corners 0, 2 and 1, the half where x is
    // greater than z, so that is the one hit.
    QVERIFY(m_window->editedModel().drawing().highlightedTriangle() == (ModelDrawing::MeshTriangle{0, 1}));
    const int side = std::min(uvView->width(), uvView->height());
    // The page is drawn as the largest centred square in the widget. The point is at 0.1 across
    // and 0.4 down it, and triangle 0 is the half where the second coordinate is the greater.
    const QPoint lowerLeft((uvView->width() - side) / 2 + side / 10, (uvView->height() - side) / 2 + side * 4 / 10);
    QMouseEvent overLayout(QEvent::MouseMove, lowerLeft, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(uvView, &overLayout);
    QVERIFY(m_window->editedModel().drawing().highlightedTriangle() == (ModelDrawing::MeshTriangle{0, 0}));

    const QString written = QString::fromStdString(m_dir->file("layout.png"));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(written));
    action("actionExportUvLayout")->trigger();
    QVERIFY(driver.isDone());
    const QImage exported(written);
    const QImage expected(QStringLiteral(ORVA_TEST_DATA_DIR "/ui/uv_layout_expected.png"));
    QVERIFY(!expected.isNull());
    // The export has the size of the page tank.png and not that of the dock.
    QCOMPARE(exported.size(), QSize(8, 8));
    // Both are brought to one pixel format first, since a PNG may be read back in another format
    // with the same colours.
    QCOMPARE(exported.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

#include "mainwindow_test.moc"
