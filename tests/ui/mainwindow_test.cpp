// The main window driven like a user would: menu actions, typed file names, accepted and
// cancelled dialogs, with the real viewer drawing under Xvfb.
#include "glfunctions.h"
#include "mainwindow.h"
#include "modaldriver.h"

#include "modelbuilders.h"
#include "modelfiles.h"
#include "qtglview.h"
#include "shadertype.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "transformdock.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGLViewer/camera.h>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTextBrowser>
#include <QTranslator>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QUrl>
#include <QtTest>

#include <fstream>
#include <memory>

namespace {

// A 2 x 2 grid-cell square in the floor plane, facing up towards the viewer's start camera
// and filling the middle of the view.
Mesh makeFloorSquare(const std::string& name)
{
    return makeMesh(name, {{-128, 0, -128}, {128, 0, -128}, {128, 0, 128}, {-128, 0, 128}}, {{0, 3, 2}, {0, 2, 1}});
}

KXM makeTexturedModel(int meshCount)
{
    KXM model;
    for (int i = 0; i < meshCount; ++i)
        model.addMesh(makeFloorSquare("m" + std::to_string(i)));
    model.setTexture(TexDiffuse, "tank.png");
    return model;
}

QString writeModel(const TempDir& dir, const std::string& name, const KXM& model)
{
    return QString::fromStdString(dir.write(name, writeKxm(model)));
}

QString copyFixture(const TempDir& dir, const QString& name)
{
    const QString copy = QString::fromStdString(dir.file(name.toStdString()));
    QFile::copy(QStringLiteral(ORVA_TEST_DATA_DIR "/ui/") + name, copy);
    return copy;
}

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
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        const QByteArray menu(context);
        if (menu != "ViewMenu" && menu != "HelpMenu")
            return {};
        return QStringLiteral("<%1>").arg(QString::fromLatin1(sourceText));
    }
    bool isEmpty() const override { return false; }
};

bool isRed(QRgb pixel)
{
    return qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60;
}

} // namespace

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
    void saveAsAddsDefaultSuffixAndStoresFolder();
    void failedSaveIsShown();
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

private:
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    QtGLView* viewer() const { return m_window->findChild<QtGLView*>(QStringLiteral("centralWidget")); }
    TransformDock* dock() const { return m_window->findChild<TransformDock*>(); }
    const QKXM& model() const { return m_window->editedModel(); }
    QString statusText() const { return m_window->statusBar()->currentMessage(); }
    QImage frame() const { return viewer()->grabFramebuffer(); }
    // Where the floor square shows, inside one grid cell (of the empty view's size and of the
    // square's) and off the axes.
    QPoint modelPoint() const
    {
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
        for (QAction* entry : m_window->menuBar()->actions())
            if (entry->text() == title)
                return entry->menu();
        qFatal("no menu %s", qPrintable(title));
    }

    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    QString m_texture;
    std::unique_ptr<MainWindow> m_window;
};

void MainWindowTest::initTestCase()
{
    m_settingsDir = std::make_unique<TempDir>();
    QApplication::setApplicationName(QStringLiteral("ORVA"));
    QApplication::setOrganizationName(QStringLiteral("ORVA"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_settingsDir->path().string()));
}

void MainWindowTest::init()
{
    QSettings().clear();
    m_dir = std::make_unique<TempDir>();
    // The working directory holds no external shader pair.
    QVERIFY(QDir::setCurrent(QString::fromStdString(m_dir->path().string())));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    m_texture = QString::fromStdString(m_dir->file("tank.png"));
    QVERIFY(red.save(m_texture));
    createWindow();
}

void MainWindowTest::createWindow()
{
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    QSignalSpy initialized(viewer(), &QtGLView::viewerInitialized);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(initialized.count() == 1 || initialized.wait());
}

void MainWindowTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void MainWindowTest::openModel(const QString& path)
{
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(path));
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
}

void MainWindowTest::startState()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ORVA"));
    for (const char* name : {"actionClose", "actionSetupTextures", "actionSave"})
        QVERIFY2(!action(name)->isEnabled(), name);
    for (const char* name : {"actionOpen", "actionSave_As", "actionTransform", "actionAppend_Model", "actionExit"})
        QVERIFY2(action(name)->isEnabled(), name);
    QStringList menus;
    for (QAction* menu : m_window->menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"File", "Model", "View", "Rendered", "Help"}));
    QVERIFY(!dock()->isVisible());
    QCOMPARE(m_window->dockWidgetArea(dock()), Qt::RightDockWidgetArea);
}

void MainWindowTest::openSetsTitleAndDrawsTexture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("kxm") << "tank.kxm" << "tank - ORVA";
    // The base name ends at the first full stop.
    QTest::newRow("pie") << "tank.body.pie" << "tank - ORVA";
}

void MainWindowTest::openSetsTitleAndDrawsTexture()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    const QString path = fileName.endsWith(".kxm") ? writeModel(*m_dir, fileName.toStdString(), makeTexturedModel(1))
                                                   : copyFixture(*m_dir, fileName);
    QVERIFY(!isRed(modelPixel()));

    openModel(path);

    QCOMPARE(m_window->windowTitle(), title);
    QCOMPARE(model().meshCount(), 1);
    QVERIFY(action("actionClose")->isEnabled());
    QVERIFY(action("actionSetupTextures")->isEnabled());
    QCOMPARE(QSettings().value("importFolder").toString(), QString::fromStdString(m_dir->path().string()));
    QCOMPARE(model().getTexture(TexDiffuse), std::string("tank.png"));
    QVERIFY(model().hasTexture(TexDiffuse));
    QVERIFY2(isRed(modelPixel()), qPrintable(QColor(modelPixel()).name()));
}

void MainWindowTest::openThatLoadsNothingKeepsModel_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("folderStored");
    QTest::addColumn<QString>("status");
    QTest::newRow("cancelled") << true << false << "";
    QTest::newRow("unreadable") << false << true << "Could not read broken.kxm: KXM::read - Missing KXM header";
}

void MainWindowTest::openThatLoadsNothingKeepsModel()
{
    QFETCH(bool, cancel);
    QFETCH(bool, folderStored);
    QFETCH(QString, status);
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const QString firstFolder = QSettings().value("importFolder").toString();
    const TempDir other;
    const QString broken = QString::fromStdString(other.write("broken.kxm", "not a model\n"));

    ModalDriver driver;
    driver.expect<QFileDialog>(cancel ? cancelFileDialog() : typePath(broken));
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(m_window->windowTitle(), QStringLiteral("tank - ORVA"));
    QCOMPARE(model().meshCount(), 1);
    QVERIFY(model().hasTexture(TexDiffuse));
    QCOMPARE(QSettings().value("importFolder").toString(),
             folderStored ? QString::fromStdString(other.path().string()) : firstFolder);
    QCOMPARE(statusText(), status);
}

void MainWindowTest::cancellingTextureDialogClosesModel()
{
    const QString path = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(path));
    driver.expect<TextureDialog>(rejectDialog<TextureDialog>());
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(m_window->windowTitle(), QStringLiteral("ORVA"));
    QCOMPARE(model().meshCount(), 0);
    QVERIFY(!action("actionClose")->isEnabled());
    QVERIFY(!action("actionSetupTextures")->isEnabled());
}

void MainWindowTest::appendAddsOnlyMeshes()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const QString importFolder = QSettings().value("importFolder").toString();
    const TempDir other;
    KXM pair = makeTexturedModel(2);
    pair.setTexture(TexDiffuse, "other.png");
    pair.setTexture(TexTCMask, "other_tcmask.png");
    const QString pairPath = writeModel(other, "pair.kxm", pair);
    QSignalSpy announced(&model(), &QKXM::meshCountChanged);

    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(pairPath));
    action("actionAppend_Model")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(model().meshCount(), 3);
    QCOMPARE(announced.last().at(1).toStringList(), (QStringList{"m0", "m0", "m1"}));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("tank - ORVA"));
    QCOMPARE(model().getTexture(TexDiffuse), std::string("tank.png"));
    QCOMPARE(model().getTextures().count(TexTCMask), size_t(0));
    QCOMPARE(QSettings().value("importFolder").toString(), importFolder);
}

void MainWindowTest::saveAsAddsDefaultSuffixAndStoresFolder()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const TempDir out;
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(out.file("out"))));
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());

    QCOMPARE(QString::fromStdString(readFile(out.file("out.pie"))).section('\n', 0, 0), QStringLiteral("PIE 3"));
    QCOMPARE(QSettings().value("exportFolder").toString(), QString::fromStdString(out.path().string()));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("tank - ORVA"));
}

void MainWindowTest::failedSaveIsShown()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const TempDir out;
    std::filesystem::permissions(out.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(QString::fromStdString(out.file("out.kxm"))));
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());

    QVERIFY(!QFileInfo::exists(QString::fromStdString(out.file("out.kxm"))));
    QCOMPARE(statusText(), QStringLiteral("Could not save out.kxm: the folder is read-only"));
}

void MainWindowTest::saveDuringScalePreviewWritesScaledCopy()
{
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    action("actionTransform")->trigger();
    dock()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->setValue(2.0);
    const TempDir out;
    const QString path = QString::fromStdString(out.file("out.kxm"));
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(path));
    action("actionSave_As")->trigger();
    QVERIFY(driver.isDone());

    const KXM saved = readKxm(path);
    QCOMPARE(saved.meshCount(), 1);
    QCOMPARE(saved.getMesh(0).getVertices().front().x, -256.0f);
    // The preview stays a preview: the model on screen is not scaled by the save.
    QCOMPARE(model().getMesh(0).getVertices().front().x, -128.0f);
    QVERIFY(model().isTransformPending());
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
    if (externalPair) {
        for (const char* name : {"pie3.vert", "pie3.frag"})
            QVERIFY(QFile::copy(QStringLiteral(":/data/shaders/") + name, QString::fromStdString(m_dir->file(name))));
        createWindow();
    }
    const QList<QAction*> entries = menu("Rendered")->actions();
    QStringList names;
    for (QAction* entry : entries)
        names << entry->text();
    QCOMPARE(names, (QStringList{"Fixed pipeline", "PIE3 shader", "PIE3 shader (external)"}));
    QCOMPARE(entries.at(SHADER_PIE3_EXTERNAL)->isEnabled(), externalPair);
    const auto checkedType = [&entries] {
        for (int type = 0; type < entries.size(); ++type)
            if (entries.at(type)->isChecked())
                return type;
        return -1;
    };
    QCOMPARE(checkedType(), startType);
    QCOMPARE(model().getActiveShader(), startType);

    // The fixed pipeline is one click away, and the textured model still draws with it.
    entries.at(SHADER_FIXED_PIPELINE)->trigger();
    QCOMPARE(checkedType(), int(SHADER_FIXED_PIPELINE));
    QCOMPARE(model().getActiveShader(), int(SHADER_FIXED_PIPELINE));
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    QVERIFY(isRed(modelPixel()));

    // A program that can no longer be prepared leaves the model, and the check, where they were.
    viewer()->makeCurrent();
    viewer()->freeShader(SHADER_PIE3);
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
    QTest::newRow("first") << 0 << 1 << 1;
    // One past the last removes nothing, but the list is announced again for the dock.
    QTest::newRow("mesh count") << 2 << 2 << 1;
    QTest::newRow("past mesh count") << 3 << 2 << 0;
    QTest::newRow("negative") << -1 << 2 << 0;
}

void MainWindowTest::removeRequest()
{
    QFETCH(int, index);
    QFETCH(int, meshesAfter);
    QFETCH(int, announcements);
    openModel(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    QSignalSpy announced(&model(), &QKXM::meshCountChanged);

    emit dock()->removeMeshIdx(index);

    QCOMPARE(model().meshCount(), meshesAfter);
    QCOMPARE(announced.count(), announcements);
}

void MainWindowTest::transformShortcutTogglesDock()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(dock()->isVisible());
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!dock()->isVisible());
}

void MainWindowTest::screenshotShowsModel()
{
    KXM untextured = makeTexturedModel(1);
    untextured.clearTextures();
    openModel(writeModel(*m_dir, "plain.kxm", untextured));

    const QImage shot = m_window->grab().toImage();
    const QPoint onModel = viewer()->mapTo(m_window.get(), modelPoint());
    const QPoint corner = viewer()->mapTo(m_window.get(), QPoint(4, 4));
    QVERIFY(shot.pixel(onModel) != shot.pixel(corner));
}

void MainWindowTest::openFilterOffersKxm()
{
    QStringList filters;
    ModalDriver driver;
    driver.expect<QFileDialog>([&filters](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->reject();
    });
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
    QVERIFY(filters.value(0).contains("*.kxm"));
    QVERIFY(filters.contains("KXM models (*.kxm)"));
}

void MainWindowTest::dropRunsOpenForOneModelFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("opens");
    QTest::newRow("one model file") << "file" << true;
    QTest::newRow("two files") << "files" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("text") << "text" << false;
}

void MainWindowTest::dropRunsOpenForOneModelFile()
{
    QFETCH(QString, what);
    QFETCH(bool, opens);
    openModel(writeModel(*m_dir, "tank.kxm", makeTexturedModel(1)));
    const QString importFolder = QSettings().value("importFolder").toString();
    const TempDir other;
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
    if (opens)
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    const QPoint centre = m_window->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QCOMPARE(enter.isAccepted(), opens);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    QVERIFY(driver.isDone());

    QCOMPARE(m_window->windowTitle(), opens ? QStringLiteral("pair - ORVA") : QStringLiteral("tank - ORVA"));
    QCOMPARE(model().meshCount(), opens ? 2 : 1);
    QCOMPARE(QSettings().value("importFolder").toString(), importFolder);
}

void MainWindowTest::recentFilesNewestFirstAndLimited()
{
    QStringList earlier;
    for (int i = 0; i < 8; ++i)
        earlier << QString::fromStdString(m_dir->file("gone" + std::to_string(i) + ".kxm"));
    const QString tank = writeModel(*m_dir, "tank.kxm", makeTexturedModel(1));
    earlier[3] = tank;
    QSettings().setValue("recentFiles", earlier);
    createWindow();

    const QString pair = writeModel(*m_dir, "pair.kxm", makeTexturedModel(2));
    openModel(pair);
    openModel(tank);

    // tank moved to the front instead of appearing twice; the oldest entry fell off.
    const QStringList expected{tank, pair, earlier[0], earlier[1], earlier[2], earlier[4], earlier[5], earlier[6]};
    QCOMPARE(QSettings().value("recentFiles").toStringList(), expected);
    QStringList shown;
    QList<bool> enabled;
    for (QAction* entry : recentEntries()) {
        shown << entry->data().toString();
        enabled << entry->isEnabled();
    }
    QCOMPARE(shown, expected);
    QCOMPARE(enabled, (QList<bool>{true, true, false, false, false, false, false, false}));
}

void MainWindowTest::recentEntryOpensItsFile()
{
    const QString pair = writeModel(*m_dir, "pair.kxm", makeTexturedModel(2));
    QSettings().setValue("recentFiles", QStringList{pair});
    createWindow();

    ModalDriver driver;
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    recentEntries().value(0)->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("pair - ORVA"));
    QCOMPARE(model().meshCount(), 2);
}

void MainWindowTest::summaryFollowsModelAndSelection()
{
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 0  Vertices: 0  Triangles: 0"));
    openModel(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 2  Vertices: 8  Triangles: 4"));

    KXM triangle;
    triangle.addMesh(makeTriangle("t"));
    const QString trianglePath = writeModel(*m_dir, "triangle.kxm", triangle);
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(trianglePath));
    action("actionAppend_Model")->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 3  Vertices: 11  Triangles: 5"));

    auto* meshList = dock()->findChild<QComboBox*>(QStringLiteral("cbMeshIdx"));
    meshList->setCurrentIndex(3);
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 3  Vertices: 11  Triangles: 5  |  Mesh 3: 3 vertices, 1 triangles"));

    emit dock()->removeMeshIdx(0);
    QCOMPARE(summaryText().section("  |", 0, 0), QStringLiteral("Meshes: 2  Vertices: 7  Triangles: 3"));

    meshList->setCurrentIndex(0);
    QCOMPARE(summaryText(), QStringLiteral("Meshes: 2  Vertices: 7  Triangles: 3"));
}

void MainWindowTest::teamColourReachesShaderAndSetting()
{
    // The mask travels in PIE files only, by its name derived from the texture page.
    QImage grey(8, 8, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    QVERIFY(grey.save(QString::fromStdString(m_dir->file("page-7-tank.png"))));
    QImage opaqueMask(8, 8, QImage::Format_ARGB32);
    opaqueMask.fill(Qt::white);
    QVERIFY(opaqueMask.save(QString::fromStdString(m_dir->file("page-7_tcmask.png"))));
    KXM masked = makeTexturedModel(1);
    masked.setTexture(TexDiffuse, "page-7-tank.png");
    masked.setTexture(TexTCMask, "page-7_tcmask.png");
    const QString path = QString::fromStdString(m_dir->file("masked.pie"));
    QVERIFY(saveModelFile(path, masked).ok);
    openModel(path);
    QMenu* rendered = menu("Rendered");
    QAction* builtIn = rendered->actions().at(SHADER_PIE3);
    QVERIFY(builtIn->isEnabled());
    builtIn->trigger();
    QVERIFY(model().hasTexture(TexTCMask));

    ModalDriver driver;
    driver.expect<QColorDialog>([](QColorDialog* dialog) {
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
        if (transparent)
            dialog->selectNameFilter(dialog->nameFilters().last());
        typePath(path)(dialog);
    });
    action("actionSaveScreenshot")->trigger();
    QVERIFY(driver.isDone());

    const QImage shot(path);
    QCOMPARE(shot.size(), viewer()->size() * viewer()->devicePixelRatio());
    QVERIFY(isRed(shot.pixel(modelPoint())));
    QCOMPARE(qAlpha(shot.pixel(modelPoint())), 255);
    QCOMPARE(qAlpha(shot.pixel(2, 2)), transparent ? 0 : 255);
    // The view itself keeps its opaque background.
    QCOMPARE(qAlpha(frame().pixel(2, 2)), 255);
}

void MainWindowTest::geometryAndDockStateRestored()
{
    m_window->resize(800, 600);
    action("actionTransform")->trigger();
    QVERIFY(dock()->isVisible());
    m_window->close();

    createWindow();
    QCOMPARE(m_window->size(), QSize(800, 600));
    QVERIFY(dock()->isVisible());
}

void MainWindowTest::framingShowsTheWholeModelLarge_data()
{
    QTest::addColumn<float>("side");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVector3D>("viewDirection");
    const QVector3D start = QVector3D(-0.5f, -2.12f, 2.12f).normalized();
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
        viewer()->camera()->setPosition(qglviewer::Vec(40.0, -3.0, 7.0));
        viewer()->camera()->lookAt(qglviewer::Vec(-100.0, 0.0, 0.0));
        action(command.toLatin1().constData())->trigger();
    }
    const qglviewer::Vec direction = viewer()->camera()->viewDirection();
    QVERIFY((QVector3D(direction.x, direction.y, direction.z) - viewDirection).length() < 1e-4f);

    // The box's corners, in the viewer's units, as they appear in the view.
    const double s = side / 128.0;
    int left = viewer()->width();
    int top = viewer()->height();
    int right = 0;
    int bottom = 0;
    for (const double x : {0.0, s})
        for (const double y : {0.0, s})
            for (const double z : {0.0, s}) {
                const qglviewer::Vec p = viewer()->camera()->projectedCoordinatesOf(qglviewer::Vec(x, y, z));
                left = std::min(left, int(p.x));
                right = std::max(right, int(p.x));
                top = std::min(top, int(p.y));
                bottom = std::max(bottom, int(p.y));
            }
    const QString box = QStringLiteral("corners within (%1, %2) - (%3, %4) of %5 x %6")
                            .arg(left).arg(top).arg(right).arg(bottom).arg(viewer()->width()).arg(viewer()->height());
    QVERIFY2(left > 4 && top > 4 && right < viewer()->width() - 4 && bottom < viewer()->height() - 4, qPrintable(box));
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
    m_window = std::make_unique<MainWindow>();
    // Before the view has its OpenGL context: the texture must still arrive.
    m_window->openWhenReady(path);
    ModalDriver driver;
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    m_window->show();
    QTRY_COMPARE(m_window->windowTitle(), QStringLiteral("tank - ORVA"));
    QVERIFY(driver.isDone());
    QVERIFY(model().hasTexture(TexDiffuse));
    QVERIFY(isRed(modelPixel()));

    // Once the view is ready the file opens at the next turn of the event loop.
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    m_window->openWhenReady(writeModel(*m_dir, "pair.kxm", makeTexturedModel(2)));
    QTRY_COMPARE(m_window->windowTitle(), QStringLiteral("pair - ORVA"));
    QCOMPARE(model().meshCount(), 2);
}

void MainWindowTest::helpTellsOrvasKeysMouseAndShortcuts()
{
    // The view's own help window (H) and the Help menu show one text.
    QTRY_VERIFY(!viewer()->helpString().isEmpty());
    const QString help = viewer()->helpString();
    const QString arrow = QStringLiteral(" \u25b8 ");
    for (const QString& part :
         {QStringLiteral("Show or hide the floor grid"), QStringLiteral("Turn the camera about the model"),
          "File" + arrow + "Open", "View" + arrow + "Frame Model", "Model" + arrow + "Transform", QStringLiteral("Ctrl+O")})
        QVERIFY2(help.contains(part), qPrintable(part));
    QVERIFY(!help.contains("No help available"));
    // The frame-rate key is gone, so its line is too.
    QVERIFY(!help.contains("frame rate"));
    QVERIFY(viewer()->keyboardString().contains("Show or hide the axes"));
    QVERIFY(viewer()->mouseString().contains("Move the camera sideways"));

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
        text = box->text();
        box->accept();
    });
    action("actionAboutOrva")->trigger();
    QVERIFY(driver.isDone());
    QVERIFY2(text.contains("ORVA " ORVA_VERSION), qPrintable(text));
    QVERIFY(text.contains("PIE (versions 2 and 3), KXM, Wavefront OBJ, Autodesk 3DS"));
    QVERIFY(text.contains("PIE 3, KXM, Wavefront OBJ, Autodesk 3DS"));
}

void MainWindowTest::viewChoicesAreRememberedAndFollowTheViewerKeys()
{
    QCOMPARE(model().getShading(), Shading::Flat);
    QVERIFY(!viewer()->markersDrawn());
    action("actionSmoothShading")->trigger();
    action("actionConnectors")->trigger();
    action("actionGrid")->trigger();
    QVERIFY(!viewer()->gridIsDrawn());
    action("actionPlayTextureAnimation")->trigger();
    QVERIFY(viewer()->isAnimationPlaying());

    createWindow();
    QCOMPARE(model().getShading(), Shading::Smooth);
    QVERIFY(action("actionSmoothShading")->isChecked());
    QVERIFY(viewer()->markersDrawn());
    QVERIFY(!viewer()->gridIsDrawn());
    QVERIFY(!action("actionGrid")->isChecked());
    QVERIFY(viewer()->isAnimationPlaying());
    QVERIFY(viewer()->axisIsDrawn());

    // The viewer's own G and A keys change the flags; the menu and the settings follow.
    viewer()->setFocus();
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
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    const QString title = menu("<View>")->title();
    const QString frameModel = action("actionFrameModel")->text();
    const QString about = action("actionAboutOrva")->text();
    QVERIFY(menu("<Help>"));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(title, QStringLiteral("<View>"));
    QCOMPARE(frameModel, QStringLiteral("<Frame Model>"));
    QCOMPARE(about, QStringLiteral("<About ORVA>"));
    QCOMPARE(action("actionFrameModel")->text(), QStringLiteral("Frame Model"));
    QCOMPARE(menu("View")->title(), QStringLiteral("View"));
}

int main(int argc, char* argv[])
{
    setCompatibilityDefaultFormat();
    QApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mainwindow_test.moc"
