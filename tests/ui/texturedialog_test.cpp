/*
 * Drives the texture dialog and its folder settings dialog through real widgets, clicks and typed
 * text, with PNG files in temporary folders. The usual path is to set the search folders, hand
 * over a map of slot types to file names, and call initSlots to fill the slot list; result() then
 * reads back which files the dialog settled on. Modal choosers block the click that opens them, so
 * each answer is queued before the click and a shared flag tells afterwards whether it was used.
 * The settings live in a temporary ini file that is emptied before every test.
 */
#include "texconfigdialog.h"
#include "texturedialog.h"

#include "widgettesting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TextureMap = QMap<kxm_texture_type_t, QString>;
// The macro cannot take a type with a comma in it, so the map goes in under its alias. This is
// what allows it in data columns.
Q_DECLARE_METATYPE(TextureMap)

namespace {

// The picture shown for a slot without a file. It stands in the slot's path role, but the dialog
// must not hand it out as a texture.
const QString kPlaceholder = QStringLiteral(":/data/images/notex.png");

// Writes a real PNG file of the given size, creating its folder.
QString writePng(const QString& path, int width = 4, int height = 4)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    // Handing the path back lets a test create a file and keep its name in one statement.
    return path;
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// The click goes to the viewport, because that is where an item view takes its mouse events and
// what visualItemRect measures from.
void clickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void doubleClickRow(QListWidget* list, int row)
{
    // A double click is a second press on the item the first one pressed.
    clickRow(list, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void clickButton(QDialogButtonBox* box, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// Answers the file or folder chooser the next click opens: picks path, or cancels when empty,
// and reports the folder the chooser opened in.
std::shared_ptr<bool> answerChooser(const QString& path, QString* openedIn = nullptr)
{
    // The answer is only queued here and runs when a modal window opens. The path is copied into
    // it, while openedIn must stay valid until then. Callers check the returned flag after their
    // click, to be sure that a window really came.
    return answerNextModal([path, openedIn](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (!chooser) {
            // An unexpected window is closed, so that the test goes on to a failing check instead
            // of hanging in the modal loop.
            modal->close();
            return;
        }
        // The folder is noted before the chooser is answered, so a cancelled chooser reports it as
        // well.
        if (openedIn)
            *openedIn = chooser->directory().absolutePath();
        if (path.isEmpty()) {
            chooser->reject();
            return;
        }
        // Typed, as a person would: selectFile leaves the name field alone while it has the
        // focus, which it may or may not have by now.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The field belongs to Qt's own file dialog. Without it the chooser is cancelled, and the
        // test fails on the missing choice instead of waiting for ever.
        if (!name) {
            chooser->reject();
            return;
        }
        name->setText(path);
        // QFileDialog makes accept() protected, so it is called through the base class. The call
        // is virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(chooser)->accept();
    });
}

// Presses "Add" and answers the slot chooser with the name, or cancels when it is empty.
// Returns the choices offered.
QStringList addSlot(TextureDialog& dialog, const QString& name)
{
    // Filled in while the click below is still blocked in the chooser, so it is complete by the
    // time it is returned.
    QStringList offered;
    auto answered = answerNextModal([&offered, name](QWidget* modal) {
        auto* chooser = qobject_cast<QInputDialog*>(modal);
        // Title and label are part of the check: any other window is closed and leaves the list of
        // choices empty.
        if (!chooser || chooser->windowTitle() != "New texture mapping" || chooser->labelText() != "Select texture type:") {
            modal->close();
            return;
        }
        offered = chooser->comboBoxItems();
        auto* buttons = chooser->findChild<QDialogButtonBox*>();
        if (name.isEmpty()) {
            clickButton(buttons, QDialogButtonBox::Cancel);
            return;
        }
        auto* combo = chooser->findChild<QComboBox*>();
        combo->setCurrentIndex(combo->findText(name));
        clickButton(buttons, QDialogButtonBox::Ok);
    });
    QTest::mouseClick(child<QPushButton>(dialog, "pbAddType"), Qt::LeftButton);
    // Only a warning, but the returned list is then empty, so a caller that compares the choices
    // fails too.
    if (!*answered)
        qWarning("the slot chooser did not open");
    return offered;
}

TextureMap result(const TextureDialog& dialog)
{
    // The map starts with an entry that no test expects. If getTexturesMap merely added to the map
    // instead of replacing its content, this entry would spoil every comparison.
    TextureMap map{{TexSpecularMap, "left over"}};
    dialog.getTexturesMap(map);
    return map;
}

} // namespace

class TextureDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void findsSlotFile_data();
    void findsSlotFile();
    void initSlotsNeedsModel_data();
    void initSlotsNeedsModel();
    void listsPngFilesDirectlyInFolders();
    void filterMatchesWholePath_data();
    void filterMatchesWholePath();
    void toolTipShowsImageSize_data();
    void toolTipShowsImageSize();
    void addingSlots();
    void removingSlots();
    void predefinedClickFillsCurrentSlot();
    void fileChooserRemembersFolder();
    void configCommitsAndReverts();
    void committedFoldersReachTheDialog();
    void languageChangeRestoresTexts();
    void notFoundNameKeptUntilUserChanges();

private:
    // Lives as long as the test object and takes the settings file with it when it goes.
    QTemporaryDir settingsDir;
};

void TextureDialogTest::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    // The names, the format and the path must all be set before the first QSettings is made: the
    // default constructor uses the names and format, and a path set later does not reach objects
    // that already exist.
    QCoreApplication::setOrganizationName("ORVA");
    QCoreApplication::setApplicationName("ORVA");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // Never the user's own settings file.
    QVERIFY(QSettings().fileName().startsWith(settingsDir.path()));
}

void TextureDialogTest::init()
{
    // Search folders that one test stored would otherwise be loaded by the dialogs of the next.
    QSettings().clear();
}

void TextureDialogTest::findsSlotFile_data()
{
    // The type's number: 0 is the diffuse slot and 1 the TCMask slot.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("inSearchFolder");
    QTest::addColumn<QStringList>("besideModel");
    QTest::addColumn<QString>("expected"); // relative to the test folder; empty for the placeholder

    QTest::newRow("search folder before model folder")
        << 0 << "page-3.png" << QStringList{"page-3.png"} << QStringList{"page-3.png"} << "search/page-3.png";
    // On a file system that ignores case, simply asking whether the file exists would find it, so
    // the lookup has to compare the names themselves.
    QTest::newRow("name compared with case") << 0 << "page-3.png" << QStringList{"PAGE-3.png"} << QStringList() << "";
    QTest::newRow("beside the model") << 1 << "tc.png" << QStringList() << QStringList{"tc.png"} << "model/tc.png";
    QTest::newRow("diffuse named after model")
        << 0 << "missing.png" << QStringList() << QStringList{"tank.png"} << "model/tank.png";
    // Without a name the diffuse slot goes straight to the picture named after the model: tank.pie
    // gives tank.png.
    QTest::newRow("diffuse without name") << 0 << "" << QStringList() << QStringList{"tank.png"} << "model/tank.png";
    QTest::newRow("no model-name fallback for TCMask")
        << 1 << "missing.png" << QStringList() << QStringList{"tank.png"} << "";
    // The model's own picture is a last resort and must not win over a name that was found.
    QTest::newRow("found name before model-name fallback")
        << 0 << "d.png" << QStringList{"d.png"} << QStringList{"tank.png"} << "search/d.png";
}

void TextureDialogTest::findsSlotFile()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(QStringList, inSearchFolder);
    QFETCH(QStringList, besideModel);
    QFETCH(QString, expected);

    QTemporaryDir root;
    for (const QString& file : inSearchFolder)
        writePng(root.filePath("search/" + file));
    for (const QString& file : besideModel)
        writePng(root.filePath("model/" + file));
    // Both folders exist even in rows that put no file there, so a texture is not found for want
    // of the file and not of the folder.
    QDir().mkpath(root.filePath("search"));
    QDir().mkpath(root.filePath("model"));

    TextureDialog dialog;
    // Replaces the folders the dialog took from the settings, so the search covers only this
    // test's files.
    dialog.setSearchDirs({root.filePath("search")});
    const auto type = static_cast<kxm_texture_type_t>(slot);
    // The map has to be in place before initSlots, which builds the slot list from it. The model
    // file itself is never created; only its path is used.
    dialog.setTexturesMap({{type, name}});
    dialog.initSlots(root.filePath("model"), root.filePath("model/tank.pie"));

    auto* slotList = child<QListWidget>(dialog, "lwTextures");
    QCOMPARE(slotList->count(), 1);
    // A name that was looked for and not found is shown under the slot's type.
    const QString typeName = QString::fromStdString(KXM::textureTypeName(type));
    // In the row with missing.png for slot 1, the item reads "TCMask", "missing.png" and "(not
    // found)" on three lines, the name is kept, the path is the placeholder and the result is
    // empty. A slot without a name has nothing to report as missing.
    const bool isNotFound = expected.isEmpty() && !name.isEmpty();
    QCOMPARE(slotList->item(0)->text(), isNotFound ? typeName + "\n" + name + "\n(not found)" : typeName);
    QCOMPARE(dialog.keptTextureNames(), (isNotFound ? TextureMap{{type, name}} : TextureMap()));
    QCOMPARE(slotList->item(0)->data(TextureDialog::kSlotRole).toInt(), slot);
    const QString path = expected.isEmpty() ? kPlaceholder : root.filePath(expected);
    QCOMPARE(slotList->item(0)->data(TextureDialog::kPathRole).toString(), path);
    // The placeholder is for show only, so a slot that has nothing else is left out of the result.
    QCOMPARE(result(dialog), (expected.isEmpty() ? TextureMap() : TextureMap{{type, path}}));
}

void TextureDialogTest::initSlotsNeedsModel_data()
{
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<bool>("withPath");
    QTest::addColumn<TextureMap>("textures");
    QTest::addColumn<QStringList>("shown");

    // Listed with the normal map first on purpose: the slots must come out in the order of their
    // type values, with Diffuse on top.
    const TextureMap two{{TexNormalMap, "n.png"}, {TexDiffuse, "d.png"}};
    QTest::newRow("slots in ascending order")
        << true << true << two << QStringList{"Diffuse\nd.png\n(not found)", "Normal map\nn.png\n(not found)"};
    QTest::newRow("no folder") << false << true << two << QStringList();
    QTest::newRow("no model path") << true << false << two << QStringList();
    QTest::newRow("model without slots") << true << true << TextureMap() << QStringList();
}

void TextureDialogTest::initSlotsNeedsModel()
{
    QFETCH(bool, withFolder);
    QFETCH(bool, withPath);
    QFETCH(TextureMap, textures);
    QFETCH(QStringList, shown);

    QTemporaryDir root;
    TextureDialog dialog;
    auto* slotList = child<QListWidget>(dialog, "lwTextures");
    // A previous model's slots go whatever the new model brings.
    dialog.setTexturesMap({{TexSpecularMap, "s.png"}});
    // Fills the list for an earlier model, so that the empty lists expected below prove a clearing
    // and not just a list that was never filled.
    dialog.initSlots(root.path(), root.filePath("old.pie"));
    QCOMPARE(slotList->count(), 1);

    dialog.setTexturesMap(textures);
    dialog.initSlots(withFolder ? root.path() : QString(), withPath ? root.filePath("tank.pie") : QString());
    QCOMPARE(itemTexts(slotList), shown);
    // The first slot becomes current by itself, so a click on a predefined texture has a target
    // straight away. An empty list has no current row.
    QCOMPARE(slotList->currentRow(), shown.isEmpty() ? -1 : 0);
}

void TextureDialogTest::listsPngFilesDirectlyInFolders()
{
    QTemporaryDir root;
    const QString first = root.filePath("first");
    // Of these only b.png, B.png, a.png and c.PNG may be listed: hidden files and files in
    // subfolders do not count, but a suffix in capitals does.
    for (const char* name : {"b.png", "B.png", "a.png", "c.PNG", ".hidden.png", "sub/d.png"})
        writePng(first + "/" + name);
    // A folder whose name ends in .png must not be taken for a picture.
    QDir().mkpath(first + "/folder.png");
    QFile text(first + "/notes.txt");
    QVERIFY(text.open(QIODevice::WriteOnly));
    const QString second = root.filePath("second");
    writePng(second + "/a.png");

    TextureDialog dialog;
    // The folder that does not exist adds nothing and must not keep the one after it from being
    // read.
    dialog.setSearchDirs({first, root.filePath("missing"), second});
    // By suffix, then by name, both by character code; folders in the given order.
    QCOMPARE(itemTexts(child<QListWidget>(dialog, "lwPredefined")),
             (QStringList{first + "/c.PNG", first + "/B.png", first + "/a.png", first + "/b.png", second + "/a.png"}));

    // Of two equally named textures the lookup takes the first folder's.
    dialog.setTexturesMap({{TexDiffuse, "a.png"}});
    dialog.initSlots(root.path(), root.filePath("tank.pie"));
    // Both folders hold an a.png. The one from the first folder wins, in line with the order of
    // the list above.
    QCOMPARE(result(dialog), (TextureMap{{TexDiffuse, first + "/a.png"}}));
}

void TextureDialogTest::filterMatchesWholePath_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");

    // Whole folder names, so the random part of the temporary folder cannot match by chance.
    QTest::newRow("empty shows all") << "" << QStringList{"textures/a.png", "models/b.png"};
    QTest::newRow("folder name") << "textures" << QStringList{"textures/a.png"};
    QTest::newRow("case counts") << "Textures" << QStringList();
    QTest::newRow("file name") << "b.png" << QStringList{"models/b.png"};
}

void TextureDialogTest::filterMatchesWholePath()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);

    QTemporaryDir root;
    writePng(root.filePath("textures/a.png"));
    writePng(root.filePath("models/b.png"));
    TextureDialog dialog;
    dialog.setSearchDirs({root.filePath("textures"), root.filePath("models")});

    // Typed key by key into the visible field, so the list has to follow the text as it changes,
    // without a button.
    QTest::keyClicks(child<QLineEdit>(dialog, "leFilter"), filter);
    QStringList expected;
    for (const QString& file : shown)
        expected << root.filePath(file);
    QCOMPARE(itemTexts(child<QListWidget>(dialog, "lwPredefined")), expected);

    // New search folders are filtered by the text already typed.
    dialog.setSearchDirs({root.filePath("models"), root.filePath("textures")});
    // Each folder holds one picture, so swapping the folders simply turns the expected list round.
    // Rows with one match or none stay as they were.
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(itemTexts(child<QListWidget>(dialog, "lwPredefined")), expected);
}

void TextureDialogTest::toolTipShowsImageSize_data()
{
    QTest::addColumn<QString>("file"); // empty: no file, the placeholder
    QTest::addColumn<bool>("isImage");
    QTest::addColumn<QString>("size");

    // Width and height differ, so swapping them in the text would be noticed.
    QTest::newRow("image") << "a.png" << true << "Width: 256, height: 128";
    QTest::newRow("not an image") << "broken.png" << false << "Width: 0, height: 0";
    QTest::newRow("placeholder") << "" << true << "Width: 128, height: 128";
}

void TextureDialogTest::toolTipShowsImageSize()
{
    QFETCH(QString, file);
    QFETCH(bool, isImage);
    QFETCH(QString, size);

    QTemporaryDir root;
    // Stays as it is in the row without a file, where the tool tip must describe the placeholder.
    QString path = kPlaceholder;
    if (!file.isEmpty()) {
        path = root.filePath(file);
        if (isImage) {
            writePng(path, 256, 128);
        } else {
            QFile broken(path);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // The name ends in .png but the content cannot be read as an image, which gives the
            // size 0 by 0 and no icon.
            broken.write("not a picture");
        }
    }

    TextureDialog dialog;
    dialog.setSearchDirs({root.path()});
    // TCMask is used because it has no fallback to the model's name, so a row without a file
    // really ends at the placeholder.
    dialog.setTexturesMap({{TexTCMask, file}});
    dialog.initSlots(root.path(), root.filePath("tank.pie"));
    const QListWidgetItem* item = child<QListWidget>(dialog, "lwTextures")->item(0);
    QCOMPARE(item->toolTip(), "Path: " + path + "\n" + size);
    QCOMPARE(item->icon().isNull(), !isImage);
    // A file that is no image still occupies its slot.
    QCOMPARE(result(dialog), (file.isEmpty() ? TextureMap() : TextureMap{{TexTCMask, path}}));
}

void TextureDialogTest::addingSlots()
{
    QTemporaryDir root;
    writePng(root.filePath("tank.png"));
    TextureDialog dialog;
    dialog.setTexturesMap({});
    dialog.initSlots(root.path(), root.filePath("tank.pie"));
    dialog.show();
    auto* slotList = child<QListWidget>(dialog, "lwTextures");
    QCOMPARE(slotList->count(), 0);

    // The choices come in alphabetical order, not in the order of the type values, and all four
    // are offered while no slot exists.
    QCOMPARE(addSlot(dialog, "Normal map"), (QStringList{"Diffuse", "Normal map", "Specular map", "TCMask"}));
    QCOMPARE(itemTexts(slotList), QStringList{"Normal map"});
    QCOMPARE(slotList->item(0)->data(TextureDialog::kPathRole).toString(), kPlaceholder);
    // The new slot is listed but has no file yet, so it adds nothing to the result.
    QVERIFY(result(dialog).isEmpty());

    // Choosing a type that already has a slot adds no second one, and cancelling adds none either.
    addSlot(dialog, "Normal map");
    addSlot(dialog, "");
    QCOMPARE(itemTexts(slotList), QStringList{"Normal map"});

    // A new diffuse slot finds its file by itself.
    addSlot(dialog, "Diffuse");
    // An added slot goes to the end of the list; only initSlots puts them in the order of their
    // types.
    QCOMPARE(itemTexts(slotList), (QStringList{"Normal map", "Diffuse"}));
    // The file is tank.png, found beside the model by the model's name, since no name was given
    // for this slot.
    QCOMPARE(result(dialog), (TextureMap{{TexDiffuse, root.filePath("tank.png")}}));
}

void TextureDialogTest::removingSlots()
{
    QTemporaryDir root;
    writePng(root.filePath("d.png"));
    writePng(root.filePath("tc.png"));
    TextureDialog dialog;
    dialog.setSearchDirs({root.path()});
    dialog.setTexturesMap({{TexDiffuse, "d.png"}, {TexTCMask, "tc.png"}});
    dialog.initSlots(root.path(), root.filePath("tank.pie"));
    dialog.show();
    // The clicks below aim at the places of items, so the window must be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* slotList = child<QListWidget>(dialog, "lwTextures");
    auto* remove = child<QPushButton>(dialog, "pbRemoveType");

    // Row 1 is TCMask, because Diffuse comes first.
    clickRow(slotList, 1);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(result(dialog), (TextureMap{{TexDiffuse, root.filePath("d.png")}}));

    // The removed slot can come back, with its file found again.
    addSlot(dialog, "TCMask");
    QCOMPARE(itemTexts(slotList), (QStringList{"Diffuse", "TCMask"}));
    // The map given at the start named tc.png for this type, and that name still leads to the file
    // after the slot was removed.
    QCOMPARE(result(dialog).value(TexTCMask), root.filePath("tc.png"));

    // Only the first removal gets a row chosen for it. The second works on whatever is current
    // afterwards, so the remaining slot has to become current by itself.
    slotList->setCurrentRow(0);
    QTest::mouseClick(remove, Qt::LeftButton);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(slotList->count(), 0);
    // One press more than there are slots: with an empty list it must do nothing.
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(result(dialog).isEmpty());
}

void TextureDialogTest::predefinedClickFillsCurrentSlot()
{
    QTemporaryDir root;
    const QString picked = writePng(root.filePath("p.png"));
    TextureDialog dialog;
    dialog.setSearchDirs({root.path()});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* predefined = child<QListWidget>(dialog, "lwPredefined");
    auto* slotList = child<QListWidget>(dialog, "lwTextures");

    // Without a slot there is nothing to fill.
    clickRow(predefined, 0);
    QCOMPARE(slotList->count(), 0);

    dialog.setTexturesMap({{TexNormalMap, "none.png"}});
    dialog.initSlots(root.path(), root.filePath("tank.pie"));
    // The name none.png is not found, so the slot starts without a texture.
    QCOMPARE(result(dialog), TextureMap());
    // No slot was clicked before. The texture goes to the slot that initSlots made current.
    clickRow(predefined, 0);
    // The lines with the missing name are gone from the item as soon as it has a file.
    QCOMPARE(itemTexts(slotList), QStringList{"Normal map"});
    QCOMPARE(result(dialog), (TextureMap{{TexNormalMap, picked}}));
}

// The only test that opens the texture file chooser: its folder is remembered for the whole run.
void TextureDialogTest::fileChooserRemembersFolder()
{
    QTemporaryDir root;
    const QString firstModel = root.filePath("first");
    const QString secondModel = root.filePath("second");
    QDir().mkpath(firstModel);
    QDir().mkpath(secondModel);
    const QString chosen = writePng(root.filePath("chosen/c.png"), 8, 2);

    TextureDialog dialog;
    // A slot without a name and no tank.png in the folder, so it starts with the placeholder.
    dialog.setTexturesMap({{TexDiffuse, ""}});
    dialog.initSlots(firstModel, firstModel + "/tank.pie");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* slotList = child<QListWidget>(dialog, "lwTextures");

    QString openedIn;
    auto answered = answerChooser(QString(), &openedIn);
    doubleClickRow(slotList, 0);
    QVERIFY(*answered);
    // Nothing has been chosen yet in this run, so the chooser opens in the model's folder.
    QCOMPARE(openedIn, firstModel);
    // Cancelling the chooser leaves the slot as it was.
    QCOMPARE(slotList->item(0)->data(TextureDialog::kPathRole).toString(), kPlaceholder);

    answered = answerChooser(chosen, &openedIn);
    doubleClickRow(slotList, 0);
    QVERIFY(*answered);
    // Still the model's folder: a cancelled chooser does not count as a last choice.
    QCOMPARE(openedIn, firstModel);
    QCOMPARE(slotList->item(0)->text(), QStringLiteral("Diffuse"));
    QCOMPARE(slotList->item(0)->toolTip(), "Path: " + chosen + "\nWidth: 8, height: 2");
    QCOMPARE(result(dialog), (TextureMap{{TexDiffuse, chosen}}));

    // A model opened later elsewhere still starts where the last choice was made.
    dialog.initSlots(secondModel, secondModel + "/tank.pie");
    answered = answerChooser(QString(), &openedIn);
    doubleClickRow(slotList, 0);
    QVERIFY(*answered);
    // The folder of c.png is used, and neither that of the first model nor that of the second.
    QCOMPARE(openedIn, root.filePath("chosen"));
}

void TextureDialogTest::configCommitsAndReverts()
{
    // Stored out of order and with /b twice. Loading must sort the folders and drop the repeat,
    // giving /a and /b.
    QSettings().setValue("textureSearchDirs", QStringList{"/b", "/a", "/b"});
    QTemporaryDir root;
    const QString added = root.path();

    TexConfigDialog config;
    // The spy has to exist before loadSettings, which announces the folders while it runs.
    QSignalSpy announced(&config, &TexConfigDialog::updateTextureSearchDirs);
    config.loadSettings();
    auto* dirs = child<QListWidget>(config, "lw_dirs");
    const QStringList stored{"/a", "/b"};
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toStringList(), stored);
    QCOMPARE(itemTexts(dirs), stored);

    config.show();
    QVERIFY(QTest::qWaitForWindowExposed(&config));
    // The same folder is added twice: the list shows both entries while it is being edited, and
    // only committing drops the repeat.
    for (int i = 0; i < 2; ++i) {
        auto answered = answerChooser(added);
        QTest::mouseClick(child<QPushButton>(config, "pb_add"), Qt::LeftButton);
        QVERIFY(*answered);
    }
    QCOMPARE(itemTexts(dirs), (QStringList{"/a", "/b", added, added}));

    // Cancel throws away the uncommitted edits.
    clickRow(dirs, 0);
    // The second plain click adds to the selection instead of replacing it, so one press of the
    // button removes both rows.
    clickRow(dirs, 1);
    QTest::mouseClick(child<QPushButton>(config, "pb_remove"), Qt::LeftButton);
    QCOMPARE(itemTexts(dirs), (QStringList{added, added}));
    clickButton(child<QDialogButtonBox>(config, "buttonBox"), QDialogButtonBox::Cancel);
    QVERIFY(!config.isVisible());
    // The list is back to the stored folders, and no new announcement was made, so others never
    // hear of edits that were cancelled.
    QCOMPARE(itemTexts(dirs), stored);
    QCOMPARE(announced.count(), 1);

    // The same edits once more, this time committed, on the dialog that was cancelled before.
    config.show();
    for (int i = 0; i < 2; ++i) {
        auto answered = answerChooser(added);
        QTest::mouseClick(child<QPushButton>(config, "pb_add"), Qt::LeftButton);
        QVERIFY(*answered);
    }
    clickButton(child<QDialogButtonBox>(config, "buttonBox"), QDialogButtonBox::Ok);
    QVERIFY(!config.isVisible());
    // The repeat is gone and the order is sorted: the temporary folder, such as one below /tmp,
    // comes after /a and /b.
    const QStringList committed{"/a", "/b", added};
    QCOMPARE(itemTexts(dirs), committed);
    // One announcement for the whole commit, not one for each added folder.
    QCOMPARE(announced.count(), 2);
    QCOMPARE(announced.at(1).at(0).toStringList(), committed);
    QCOMPARE(QSettings(QSettings().fileName(), QSettings::IniFormat).value("textureSearchDirs").toStringList(),
             committed);
}

void TextureDialogTest::committedFoldersReachTheDialog()
{
    QTemporaryDir root;
    const QString stored = writePng(root.filePath("stored/s.png"));
    const QString added = writePng(root.filePath("added/a.png"));
    // Has to be stored before the dialog is built, which loads the folders as it is constructed.
    QSettings().setValue("textureSearchDirs", QStringList{root.filePath("stored")});

    TextureDialog dialog;
    auto* predefined = child<QListWidget>(dialog, "lwPredefined");
    // The picture is listed without any call of setSearchDirs, so the stored folders reached the
    // dialog on their own.
    QCOMPARE(itemTexts(predefined), QStringList{stored});

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(child<QPushButton>(dialog, "pbConfig"), Qt::LeftButton);
    auto* config = dialog.findChild<TexConfigDialog*>();
    QVERIFY(config->isVisible());
    // The settings dialog does not block the texture dialog, so the click that opened it has
    // already returned and the test can work on it directly.
    QVERIFY(!QApplication::activeModalWidget());

    auto answered = answerChooser(root.filePath("added"));
    QTest::mouseClick(child<QPushButton>(*config, "pb_add"), Qt::LeftButton);
    QVERIFY(*answered);
    clickButton(child<QDialogButtonBox>(*config, "buttonBox"), QDialogButtonBox::Ok);
    // The new folder is listed first because the committed folders are sorted, and "added" comes
    // before "stored".
    QCOMPARE(itemTexts(predefined), (QStringList{added, stored}));
}

void TextureDialogTest::languageChangeRestoresTexts()
{
    TextureDialog dialog;
    auto* config = dialog.findChild<TexConfigDialog*>();
    // The texts are spoiled by hand, so they can only be right again if the dialogs set them anew
    // when the event arrives.
    dialog.setWindowTitle("changed");
    config->setWindowTitle("changed");
    child<QGroupBox>(*config, "groupBox")->setTitle("changed");

    // The event Qt sends to widgets when a translation changes. It is sent to both dialogs here,
    // since each has texts of its own.
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &languageChange);
    QCoreApplication::sendEvent(config, &languageChange);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Texture mappings"));
    QCOMPARE(config->windowTitle(), QStringLiteral("Config"));
    QCOMPARE(child<QGroupBox>(*config, "groupBox")->title(), QStringLiteral("Texture search directories"));
}

void TextureDialogTest::notFoundNameKeptUntilUserChanges()
{
    QTemporaryDir root;
    const QString search = root.filePath("search");
    const QString predefined = writePng(search + "/other.png");
    TextureDialog dialog;
    dialog.setSearchDirs({search});
    // By type value the rows are Diffuse at 0, TCMask at 1 and Normal map at 2, and the clicks
    // below count on that.
    dialog.setTexturesMap({{TexDiffuse, "gone.png"}, {TexTCMask, "gone_tcmask.png"}, {TexNormalMap, "gone_nm.png"}});
    dialog.initSlots(root.path(), root.filePath("model/tank.pie"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* slotList = child<QListWidget>(dialog, "lwTextures");
    QCOMPARE(dialog.keptTextureNames(),
             (TextureMap{{TexDiffuse, "gone.png"}, {TexTCMask, "gone_tcmask.png"}, {TexNormalMap, "gone_nm.png"}}));
    QCOMPARE(slotList->item(0)->toolTip(), QStringLiteral("Not found: gone.png"));
    // The second folder comes from the model's path and not from the folder passed to initSlots:
    // the test passes the root, and its subfolder "model" is reported.
    QCOMPARE(dialog.searchedFolders(), (QStringList{search, root.filePath("model")}));

    // A predefined texture picked for the slot replaces the name.
    clickRow(slotList, 0);
    // Row 0 is other.png, the only picture in the search folder, and it goes to the Diffuse slot
    // just clicked.
    clickRow(child<QListWidget>(dialog, "lwPredefined"), 0);
    // A file chosen for the slot replaces it too.
    auto answered = answerChooser(predefined);
    doubleClickRow(slotList, 2);
    QVERIFY(*answered);
    QCOMPARE(slotList->item(2)->text(), QStringLiteral("Normal map"));
    // Only the slot the user has not touched still keeps its name.
    QCOMPARE(dialog.keptTextureNames(), (TextureMap{{TexTCMask, "gone_tcmask.png"}}));
    QCOMPARE(slotList->item(0)->text(), QStringLiteral("Diffuse"));

    // A removed slot keeps nothing.
    clickRow(slotList, 1);
    QTest::mouseClick(child<QPushButton>(dialog, "pbRemoveType"), Qt::LeftButton);
    QCOMPARE(dialog.keptTextureNames(), TextureMap());
    // Both remaining slots point to the same file, one by a click in the list and one through the
    // chooser.
    QCOMPARE(result(dialog), (TextureMap{{TexDiffuse, predefined}, {TexNormalMap, predefined}}));
}

QTEST_MAIN(TextureDialogTest)
#include "texturedialog_test.moc"
