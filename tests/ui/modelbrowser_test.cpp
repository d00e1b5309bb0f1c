// The model browser in the whole window: a folder's models grouped by their folders, filtered
// as the user types, thumbnails drawn by the window's own OpenGL context and kept, and a
// double-click that opens a model as File > Open does, asking first about unsaved changes.
#include "archivedfile.h"
#include "mainwindow.h"
#include "modaldriver.h"
#include "modelbuilders.h"
#include "panels/modelbrowser.h"
#include "tempdir.h"
#include "zipmaker.h"
#include "texturedialog.h"
#include "windowtesting.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTreeWidget>
#include <QtTest>

#include <fstream>
#include <memory>

namespace {

// A closed box of the side with its low corner at the origin, so Centre moves it.
KXM makeBox(float side)
{
    KXM model;
    // The corners 0 to 3 lie at z = 0 and 4 to 7 above them at z = side. Each of the six faces is
    // two triangles, so twelve triangles close the box.
    model.addMesh(makeMesh("box",
                           {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0},
                            {0, 0, side}, {side, 0, side}, {side, side, side}, {0, side, side}},
                           {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}}));
    return model;
}

KXM readKxm(const QString& path)
{
    // The caller judges the result by the model it gets: the save test compares its mesh count
    // with 1.
    KXM model;
    std::ifstream in(path.toStdString());
    model.read(in);
    return model;
}

// Each group's name, then the names of its models shown, one line per group.
QStringList shownTree(const QTreeWidget* tree)
{
    QStringList lines;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree->topLevelItem(g);
        if (group->isHidden())
            continue;
        QStringList names;
        // The tree has two levels, groups and their models, so a group's direct children are all
        // there is to list.
        for (int m = 0; m < group->childCount(); ++m)
            if (!group->child(m)->isHidden())
                names << group->child(m)->text(0);
        // With no model left the line is still added, as "structs: ", so a group that stays shown
        // after its last model is hidden fails the comparison.
        lines << group->text(0) + QStringLiteral(": ") + names.join(QLatin1Char(' '));
    }
    return lines;
}

// The first item in the tree whose first column is exactly the name, or null if there is none.
// Hidden items are found too. Only the first match comes back, so a test has to ask for a name
// that occurs once in its tree.
QTreeWidgetItem* findModel(const QTreeWidget* tree, const QString& name)
{
    // Models are children of the groups, and without MatchRecursive only the groups would be
    // searched.
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

} // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so every row
// starts with a fresh folder and a fresh window. Only the settings directory is shared by the
// whole run.
class ModelBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelsAreGroupedByTheirFolders();
    void openingAFolderBrowsesIt();
    void typingFiltersByName_data();
    void typingFiltersByName();
    void thumbnailsAreDrawnAndKeptForTheSameFolder();
    void doubleClickOpensAfterTheUnsavedChangesQuestion_data();
    void doubleClickOpensAfterTheUnsavedChangesQuestion();
    void aFolderThatCannotBeListedIsShown();
    void aModArchiveIsBrowsedAndItsModelsOpen();
    void saveOfAModelInAnArchiveAsksForAFileOutside();
    void pathsInsideAFileAreTold_data();
    void pathsInsideAFileAreTold();

private:
    // Widgets and actions are looked up in the window each time, by object name or by class, so
    // these helpers work only between init and cleanup. A name that is not found gives null.
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    ModelBrowser* browser() const { return m_window->findChild<ModelBrowser*>(); }
    QTreeWidget* tree() const { return browser()->findChild<QTreeWidget*>(QStringLiteral("modelBrowserModels")); }
    QString modPath() const { return QString::fromStdString((m_dir->path() / "mod").string()); }
    void browse(const QString& folder);
    void doubleClick(QTreeWidgetItem* item);
    QString writeModArchive() const;

    // The order of the three counts: members are destroyed from the last to the first, so the
    // window would go before the folders even if cleanup had not run.
    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void ModelBrowserTest::initTestCase()
{
    // This has to come before init calls QSettings().clear(), which empties whatever store the
    // application is set up to use at that moment.
    useOwnSettings(m_settingsDir);
}

void ModelBrowserTest::init()
{
    // Settings outlast a window, so whatever the previous test's window stored would otherwise be
    // there for the next one.
    QSettings().clear();
    m_dir = std::make_unique<TempDir>();
    // The relative paths below, and those in the rows of pathsInsideAFileAreTold, are resolved
    // against the current directory, so it is set before they are used.
    QVERIFY(QDir::setCurrent(QString::fromStdString(m_dir->path().string())));
    // A mod's tree as it ships, with a file that is no model and one that cannot be read.
    const std::string box = writeKxm(makeBox(64));
    // mkpath makes missing parents as well, so mod/components comes with its bodies folder.
    for (const char* folder : {"mod/components/bodies", "mod/structs", "mod/stats"})
        QVERIFY(QDir().mkpath(QString::fromLatin1(folder)));
    m_dir->write("mod/tank.kxm", box);
    m_dir->write("mod/components/bodies/body1.kxm", box);
    // The capital B puts Body2 before body1 in the expected order, where an order that ignores
    // case would put it after. It also lets the filter row "BODY" match two spellings.
    m_dir->write("mod/components/bodies/Body2.kxm", box);
    m_dir->write("mod/structs/gate.kxm", box);
    // This one still counts as a model by its suffix: it is listed and is one of the five
    // thumbnails asked for, but gets no picture.
    m_dir->write("mod/structs/broken.kxm", "KXM\nnot a model\n");
    // The name contains "body" but is no model, so it must stay out of the filtered list, and
    // stats must get no group.
    m_dir->write("mod/stats/body.json", "{}");
    // The window comes last, when the settings are empty and the folder is filled.
    m_window = std::make_unique<MainWindow>();
    QVERIFY(showWithViewer(*m_window));
}

void ModelBrowserTest::cleanup()
{
    // The window goes before its folder, the reverse of the order in init.
    m_window.reset();
    m_dir.reset();
}

void ModelBrowserTest::browse(const QString& folder)
{
    // The driver has to exist before the action is triggered: the dialog runs its own event loop
    // inside trigger(), and only the driver's timer gets to answer it there.
    ModalDriver driver;
    driver.expect<QFileDialog>([folder](QFileDialog* dialog) {
        // The folder gone into is the one chosen, as OK chooses it with no name typed.
        dialog->setDirectory(folder);
        static_cast<QDialog*>(dialog)->accept();
    });
    // This returns once the dialog is closed, so the driver can be checked directly, without
    // waiting.
    action("actionBrowseFolder")->trigger();
    // A failure here returns from this helper only. Qt Test marks the test as failed, but the
    // caller runs on.
    QVERIFY(driver.isDone());
}

void ModelBrowserTest::doubleClick(QTreeWidgetItem* item)
{
    QTreeWidget* models = tree();
    // The rectangle below is in the viewport's coordinates, so the row has to be scrolled into
    // view before it is asked for.
    models->scrollToItem(item);
    const QPoint centre = models->visualItemRect(item).center();
    // An item view takes a double-click as one only on the row pressed last, so a plain click goes
    // first. Both go to the viewport, which is the widget that receives the mouse in a scroll
    // area.
    QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(models->viewport(), Qt::LeftButton, {}, centre);
}

// Five models give three groups. The folder components has none directly in it, and stats has only
// body.json, so neither has a line.
void ModelBrowserTest::modelsAreGroupedByTheirFolders()
{
    browse(modPath());
    QVERIFY(browser()->isVisible());
    QCOMPARE(browser()->folder(), modPath());
    // The mod's own folder first, with the models at its top, then the others by their paths;
    // a folder without models has no group.
    QCOMPARE(shownTree(tree()), QStringList({QStringLiteral("mod: tank.kxm"),
                                             QStringLiteral("components/bodies: Body2.kxm body1.kxm"),
                                             QStringLiteral("structs: broken.kxm gate.kxm")}));
}

void ModelBrowserTest::openingAFolderBrowsesIt()
{
    // As the program's FILE argument names it.
    m_window->openWhenReady(modPath() + QStringLiteral("/structs"));
    // The folder may be shown only after the event loop has run, so this waits for it instead of
    // comparing at once.
    QTRY_COMPARE(browser()->folder(), modPath() + QStringLiteral("/structs"));
    QVERIFY(browser()->isVisible());
    // The folder opened is now the top one, so its group bears its own name and the models
    // elsewhere in the mod are gone.
    QCOMPARE(shownTree(tree()), QStringList{QStringLiteral("structs: broken.kxm gate.kxm")});
    // Opening a folder only browses it: no model is loaded for editing.
    QCOMPARE(m_window->editedModel().meshCount(), 0);
}

void ModelBrowserTest::typingFiltersByName_data()
{
    QTest::addColumn<QString>("typed");
    // The whole tree as shownTree gives it. An empty list means that no group is left either.
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("part of names, any case")
        << "BODY" << QStringList{QStringLiteral("components/bodies: Body2.kxm body1.kxm")};
    QTest::newRow("one name") << "gate" << QStringList{QStringLiteral("structs: gate.kxm")};
    // The filter looks at the full file name, suffix included, so this keeps all five models.
    QTest::newRow("the suffix") << ".kxm" << QStringList{QStringLiteral("mod: tank.kxm"),
                                                          QStringLiteral("components/bodies: Body2.kxm body1.kxm"),
                                                          QStringLiteral("structs: broken.kxm gate.kxm")};
    // The folder's name is not the model's.
    QTest::newRow("a folder's name") << "structs" << QStringList();
}

void ModelBrowserTest::typingFiltersByName()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    browse(modPath());
    auto* filter = browser()->findChild<QLineEdit*>(QStringLiteral("modelBrowserFilter"));
    // The tree is compared right after the last key, without waiting, so the filter has to be
    // applied as the text changes.
    QTest::keyClicks(filter, typed);
    QCOMPARE(shownTree(tree()), shown);
    filter->clear();
    // The groups the filter had hidden have to come back, not just the models in them.
    QCOMPARE(shownTree(tree()).size(), 3);
}

void ModelBrowserTest::thumbnailsAreDrawnAndKeptForTheSameFolder()
{
    browse(modPath());
    auto* progress = browser()->findChild<QProgressBar*>(QStringLiteral("modelBrowserProgress"));
    // browse() returns before the thumbnails are done. This and the two checks of the progress bar
    // have to come before anything runs the event loop for long.
    QVERIFY(browser()->thumbnailsLeft() > 0);
    QVERIFY(progress->isVisible());
    // The five are tank, body1, Body2, gate and broken: the file that cannot be read is counted
    // too.
    QCOMPARE(progress->maximum(), 5);
    // Waiting here runs the event loop, in which the thumbnails are drawn. The count reaches 0
    // only if the broken file is ticked off as well.
    QTRY_COMPARE(browser()->thumbnailsLeft(), 0);
    QVERIFY(!progress->isVisible());

    // The box drawn as the view draws it: its middle is not the background of the corner.
    const QSize size(ModelBrowser::kThumbnailSize, ModelBrowser::kThumbnailSize);
    const QImage gate = findModel(tree(), QStringLiteral("gate.kxm"))->icon(0).pixmap(size).toImage();
    // QIcon does not scale a pixmap up to the size asked for, so a thumbnail drawn too small would
    // show here.
    QCOMPARE(gate.size(), size);
    QVERIFY(gate.pixel(size.width() / 2, size.height() / 2) != gate.pixel(1, 1));
    // A file that cannot be read has no picture, and the others came all the same.
    QVERIFY(findModel(tree(), QStringLiteral("broken.kxm"))->icon(0).isNull());
    // Every row has a thumbnail's room, with or without one.
    QTreeWidgetItem* broken = findModel(tree(), QStringLiteral("broken.kxm"));
    tree()->scrollToItem(broken);
    // Item views lay out their rows with a delay, so the height is waited for.
    QTRY_VERIFY(tree()->visualItemRect(broken).height() >= ModelBrowser::kThumbnailSize);
    QVERIFY(!findModel(tree(), QStringLiteral("tank.kxm"))->icon(0).isNull());

    // Showing the folder again draws nothing anew; another folder draws its own.
    QString problem;
    QVERIFY(browser()->showFolder(modPath(), problem));
    // No event loop has run since showFolder, so the 0 here and the icon below can only come from
    // pictures kept.
    QCOMPARE(browser()->thumbnailsLeft(), 0);
    QVERIFY(!findModel(tree(), QStringLiteral("gate.kxm"))->icon(0).isNull());
    QVERIFY(browser()->showFolder(modPath() + QStringLiteral("/structs"), problem));
    // These two are gate and broken. Gate counts again although its picture was drawn while the
    // mod's folder was shown.
    QCOMPARE(browser()->thumbnailsLeft(), 2);
}

void ModelBrowserTest::doubleClickOpensAfterTheUnsavedChangesQuestion_data()
{
    // The button travels as an int and is cast back to a StandardButton where it is pressed.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("discarded") << int(QMessageBox::Discard) << true;
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << false;
}

void ModelBrowserTest::doubleClickOpensAfterTheUnsavedChangesQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, opens);
    browse(modPath());
    {
        // This driver has to be gone before the next one starts. With no steps left it would still
        // poll, and reject any dialog open for 250 polls of 20 ms, which is 5 seconds.
        ModalDriver driver;
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        doubleClick(findModel(tree(), QStringLiteral("tank.kxm")));
        QTRY_VERIFY(driver.isDone());
    }
    // windowTitle() gives the text with its [*] placeholder whether or not the model is modified,
    // so the change itself is checked through isModelModified().
    QCOMPARE(m_window->windowTitle(), QStringLiteral("tank[*] - ORVA"));
    // The box reaches from 0 to 64 on each axis, so centring it in height has something to move
    // and leaves an unsaved change.
    action("actionCentreInHeight")->trigger();
    QVERIFY(m_window->isModelModified());

    ModalDriver driver;
    driver.expect<QMessageBox>([answer](QMessageBox* box) {
        QCOMPARE(box->text(), QStringLiteral("Save changes to tank.kxm?"));
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    // Steps are used up in the order they were added: the question, then the texture dialog. After
    // Cancel no texture dialog comes, and a step for it would keep isDone() false.
    if (opens)
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    doubleClick(findModel(tree(), QStringLiteral("gate.kxm")));
    QTRY_VERIFY(driver.isDone());
    QCOMPARE(m_window->windowTitle(), opens ? QStringLiteral("gate[*] - ORVA") : QStringLiteral("tank[*] - ORVA"));
    // After Discard the new model is unmodified. After Cancel tank is still open with its change.
    QCOMPARE(m_window->isModelModified(), !opens);
}

void ModelBrowserTest::aFolderThatCannotBeListedIsShown()
{
    // Something has to be shown first, so that the end of the test can tell that two failures left
    // it alone.
    browse(modPath());
    QString text;
    ModalDriver driver;
    // tank.kxm exists, so the file dialog accepts it, but it is a model and cannot be listed as an
    // archive.
    driver.expect<QFileDialog>(typePath(modPath() + QStringLiteral("/tank.kxm")));
    driver.expect<QMessageBox>([&text](QMessageBox* box) {
        text = box->text();
        box->accept();
    });
    action("actionOpenMod")->trigger();
    QVERIFY(driver.isDone());
    // Only the start is compared, so the reason after the colon may be worded freely.
    QVERIFY2(text.startsWith(QStringLiteral("Could not list tank.kxm: ")), qPrintable(text));

    QString problem;
    QVERIFY(!browser()->showFolder(modPath() + QStringLiteral("/gone"), problem));
    QCOMPARE(problem, QStringLiteral("it does not exist"));
    // What was shown stays.
    QCOMPARE(browser()->folder(), modPath());
    QCOMPARE(shownTree(tree()).size(), 3);
}

// A mod as it ships: one archive, under a suffix of its own, stored and deflated entries.
QString ModelBrowserTest::writeModArchive() const
{
    const std::string box = writeKxm(makeBox(64));
    // body1 is deflated and gate is stored, so the thumbnail of the one and the opening of the
    // other cover both kinds. The page is no model, so texpages gets no group.
    return QString::fromStdString(m_dir->write("tanks.wz", makeZip({
        {.name = "components/bodies/body1.kxm", .bytes = box, .deflated = true},
        {.name = "structs/gate.kxm", .bytes = box},
        {.name = "texpages/page-1.png", .bytes = "not a model"},
    })));
}

void ModelBrowserTest::aModArchiveIsBrowsedAndItsModelsOpen()
{
    const QString archive = writeModArchive();
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(archive));
    action("actionOpenMod")->trigger();
    QVERIFY(driver.isDone());
    QCOMPARE(browser()->folder(), archive);
    // The archive has no model at its top, so there is no group for the archive itself.
    QCOMPARE(shownTree(tree()), QStringList({QStringLiteral("components/bodies: body1.kxm"),
                                             QStringLiteral("structs: gate.kxm")}));
    QTRY_COMPARE(browser()->thumbnailsLeft(), 0);
    const QSize size(ModelBrowser::kThumbnailSize, ModelBrowser::kThumbnailSize);
    const QImage body = findModel(tree(), QStringLiteral("body1.kxm"))->icon(0).pixmap(size).toImage();
    QVERIFY(body.pixel(size.width() / 2, size.height() / 2) != body.pixel(1, 1));

    // The driver had used up its steps, and can be given new ones for the next dialogs.
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    doubleClick(findModel(tree(), QStringLiteral("gate.kxm")));
    QTRY_VERIFY(driver.isDone());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("gate[*] - ORVA"));
    QCOMPARE(m_window->editedModel().meshCount(), 1);

    // Opening the archive itself, as the program's FILE argument does, browses it too.
    QString problem;
    // The browser is moved away from the archive first, or the comparison after openWhenReady
    // would hold without anything having happened.
    QVERIFY(browser()->showFolder(modPath(), problem));
    m_window->openWhenReady(archive);
    QTRY_COMPARE(browser()->folder(), archive);
    // Browsing the archive again leaves the model opened from it in place.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("gate[*] - ORVA"));
}

void ModelBrowserTest::saveOfAModelInAnArchiveAsksForAFileOutside()
{
    const QString archive = writeModArchive();
    // The bytes are taken before the window touches the archive, to be compared after the save.
    const std::string before = readFile(archive.toStdString());
    m_window->openWhenReady(archive);
    QTRY_COMPARE(browser()->folder(), archive);
    {
        ModalDriver driver;
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        doubleClick(findModel(tree(), QStringLiteral("gate.kxm")));
        QTRY_VERIFY(driver.isDone());
    }
    // KXM is written as it is read, so a model on disk would be saved in its place at once.
    const QString saved = QString::fromStdString(m_dir->file("gate.kxm"));
    QString proposed;
    ModalDriver driver;
    driver.expect<QFileDialog>([&proposed, saved](QFileDialog* dialog) {
        // The name proposed has to be read first, because typePath clears the field.
        proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        typePath(saved)(dialog);
    });
    action("actionSave")->trigger();
    QVERIFY(driver.isDone());
    // completeBaseName() drops the last suffix, so only the name is checked, not the format
    // proposed.
    QCOMPARE(QFileInfo(proposed).completeBaseName(), QStringLiteral("gate"));
    QCOMPARE(readKxm(saved).meshCount(), 1);
    // The save must not have changed a byte of the archive.
    QCOMPARE(readFile(archive.toStdString()), before);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("gate[*] - ORVA"));
}

void ModelBrowserTest::pathsInsideAFileAreTold_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isInside");
    QTest::newRow("a file on disk") << "mod/tank.kxm" << false;
    // Neither this file nor the new folder in the next row exists: a missing part alone does not
    // put a path inside a file.
    QTest::newRow("a new file in a folder") << "mod/structs/new.pie" << false;
    QTest::newRow("a new file in a new folder") << "mod/new/new.pie" << false;
    // The folder named after the file does not exist either, so looking at the direct parent alone
    // would not find tank.kxm.
    QTest::newRow("inside a file") << "mod/tank.kxm/structs/gate.pie" << true;
    QTest::newRow("right inside a file") << "mod/tank.kxm/gate.pie" << true;
}

void ModelBrowserTest::pathsInsideAFileAreTold()
{
    QFETCH(QString, path);
    QFETCH(bool, isInside);
    QCOMPARE(liesInsideFile(path), isInside);
}

QTEST_MAIN(ModelBrowserTest)
#include "modelbrowser_test.moc"
