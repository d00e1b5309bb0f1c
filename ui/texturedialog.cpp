/*
 * Lets the user give each texture slot of the open model an image file. Every slot is one list
 * item that carries its slot number, its path and, when the lookup failed, the name the model
 * asked for; the slot map points at the same items, so list and map have to change together. The
 * caller hands over the model's texture names first and then calls initSlots, which looks each
 * name up and fills the list. Later changes come from the predefined list, the file chooser or a
 * new set of search folders, and the results are read back from the items.
 */
#include "texturedialog.h"

#include "texconfigdialog.h"
#include "textureimage.h"
#include "texturesearch.h"
#include "ui_texturedialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QInputDialog>
#include <QPixmap>
#include <QSettings>

// The placeholder lives in a static library, where only a reference keeps its resource linked.
static void initImageResources()
{
    // Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace,
    // which is why this helper stands outside the anonymous one.
    Q_INIT_RESOURCE(images);
}

namespace {

const QString kPlaceholder = QStringLiteral(":/data/images/notex.png");
const QString kAskOnlyWhenMissingKey = QStringLiteral("textures/askOnlyWhenPageMissing");
constexpr int kSlotCount = 4;

// Also serves as the key by which on_pbAddType_clicked gets from the chosen caption back to the
// slot, so the names have to differ from slot to slot.
QString slotName(kxm_texture_type_t slot)
{
    return QString::fromStdString(KXM::textureTypeName(slot));
}

// The chooser's folder is one value for the whole run, shared by every dialog and model.
struct ChooserFolder {
    // Kept apart from the path because an empty path can be a remembered value too, when no model
    // folder was set at the first use.
    bool isSet = false;
    QString path;
};

ChooserFolder& rememberedChooserFolder()
{
    static ChooserFolder folder;
    return folder;
}

// Icon and tool tip from the image; a file that is no image shows nothing and size 0 x 0.
void showImage(QListWidgetItem* item, const QString& path)
{
    const QImage image = readTextureImage(path);
    item->setToolTip(TextureDialog::tr("Path: %1\nWidth: %2, height: %3").arg(path).arg(image.width()).arg(image.height()));
    item->setIcon(QIcon(QPixmap::fromImage(image)));
}

// The slot's caption: its type, and below it the model's name when that was not found.
void showKeptName(QListWidgetItem* item, kxm_texture_type_t slot, const QString& keptName)
{
    // Stored even when empty: that clears an earlier name, so keptTextureNames no longer reports
    // the slot and setSearchDirs no longer looks it up again.
    item->setData(TextureDialog::kKeptNameRole, keptName);
    if (keptName.isEmpty()) {
        item->setText(slotName(slot));
        return;
    }
    item->setText(TextureDialog::tr("%1\n%2\n(not found)").arg(slotName(slot), keptName));
    // Replaces the tip that showImage set, so this function has to run after showImage.
    item->setToolTip(TextureDialog::tr("Not found: %1").arg(keptName));
}

} // namespace

TextureDialog::TextureDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TextureDialog>()), texConfigDialog(new TexConfigDialog(this))
{
    initImageResources();
    ui->setupUi(this);
    // A file name that was not found stands under its slot's type and may be wider than the
    // list: it wraps instead of being cut off.
    ui->lwTextures->setWordWrap(true);

    connect(ui->lwTextures, &QListWidget::itemDoubleClicked, this, &TextureDialog::iconDoubleClicked);
    connect(texConfigDialog, &TexConfigDialog::updateTextureSearchDirs, this, &TextureDialog::setSearchDirs);

    // Comes after the connection above because loadSettings announces the folders by signal; that
    // first call of setSearchDirs fills the predefined list while there are no slots yet.
    texConfigDialog->loadSettings();

    // Set before toggled is connected, so that restoring the stored value neither writes it back
    // nor emits the change.
    ui->cbAskOnlyWhenMissing->setChecked(QSettings().value(kAskOnlyWhenMissingKey, false).toBool());
    connect(ui->cbAskOnlyWhenMissing, &QCheckBox::toggled, this, [this](bool isOn) {
        QSettings().setValue(kAskOnlyWhenMissingKey, isOn);
        emit askOnlyWhenPageMissingChanged(isOn);
    });
}

bool TextureDialog::asksOnlyWhenPageMissing() const
{
    return ui->cbAskOnlyWhenMissing->isChecked();
}

void TextureDialog::setAskOnlyWhenPageMissing(bool isOn)
{
    // When this changes the state, toggled fires and the constructor's handler stores and
    // announces it; setting the same state again does nothing.
    ui->cbAskOnlyWhenMissing->setChecked(isOn);
}

TextureDialog::~TextureDialog() = default;

void TextureDialog::initSlots(const QString& folder, const QString& filePath)
{
    ui->lwTextures->clear();
    // clear() has just deleted the items, so the map's pointers to them must go before setSlotFile
    // looks there.
    slotItems.clear();
    modelFolder = folder;
    modelFilePath = filePath;
    if (modelFolder.isEmpty() || modelFilePath.isEmpty() || modelTextures.isEmpty())
        return;
    for (auto it = modelTextures.cbegin(); it != modelTextures.cend(); ++it)
        setSlotFile(it.key(), QString());
    ui->lwTextures->setCurrentRow(0);
}

void TextureDialog::getTexturesMap(QMap<kxm_texture_type_t, QString>& out) const
{
    out.clear();
    for (int row = 0; row < ui->lwTextures->count(); ++row) {
        const QListWidgetItem* item = ui->lwTextures->item(row);
        const QString path = item->data(kPathRole).toString();
        // A slot showing the placeholder has no file and is left out; if the model named one,
        // keptTextureNames reports that name instead.
        if (!path.isEmpty() && !path.contains(kPlaceholder))
            out[static_cast<kxm_texture_type_t>(item->data(kSlotRole).toInt())] = path;
    }
}

QMap<kxm_texture_type_t, QString> TextureDialog::keptTextureNames() const
{
    QMap<kxm_texture_type_t, QString> kept;
    for (int row = 0; row < ui->lwTextures->count(); ++row) {
        const QListWidgetItem* item = ui->lwTextures->item(row);
        const QString name = item->data(kKeptNameRole).toString();
        if (!name.isEmpty())
            kept[static_cast<kxm_texture_type_t>(item->data(kSlotRole).toInt())] = name;
    }
    return kept;
}

QStringList TextureDialog::searchedFolders() const
{
    QStringList folders = m_searchDirs;
    if (!modelFilePath.isEmpty())
        folders << QFileInfo(modelFilePath).absolutePath();
    return folders;
}

void TextureDialog::setSearchDirs(const QStringList& list)
{
    m_searchDirs = list;
    // Only regular files are offered: a FIFO or device named as a page would block the view.
    predefinedTextures.clear();
    for (const QString& path : searchFolderTextures(list)) {
        if (QFileInfo(path).isFile())
            predefinedTextures << path;
    }
    on_leFilter_textChanged(ui->leFilter->text());
    // Only slots whose name was not found are looked up again; files already found or chosen stay,
    // even from a folder no longer listed. Each key is already in the map, so setSlotFile inserts
    // nothing while this loop walks it.
    for (auto it = slotItems.cbegin(); it != slotItems.cend(); ++it) {
        if (!it.value()->data(kKeptNameRole).toString().isEmpty())
            setSlotFile(it.key(), QString());
    }
    emit searchFoldersChanged();
}

QString TextureDialog::searchFolderFile(const QString& name) const
{
    return searchFolderTexture(predefinedTextures, name);
}

void TextureDialog::setTexturesMap(const QMap<kxm_texture_type_t, QString>& texnames)
{
    modelTextures = texnames;
}

void TextureDialog::iconDoubleClicked(QListWidgetItem* icon)
{
    const QString path = chooseTextureFile();
    if (path.isEmpty())
        return;
    icon->setData(kPathRole, path);
    showImage(icon, path);
    showKeptName(icon, static_cast<kxm_texture_type_t>(icon->data(kSlotRole).toInt()), QString());
}

void TextureDialog::showSearchFolders()
{
    texConfigDialog->show();
    texConfigDialog->raise();
    texConfigDialog->activateWindow();
}

void TextureDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void TextureDialog::on_pbAddType_clicked()
{
    QStringList names;
    for (int slot = 0; slot < kSlotCount; ++slot)
        names << slotName(static_cast<kxm_texture_type_t>(slot));
    // After sorting, a name's position no longer equals its slot number, hence the search by name
    // below.
    names.sort();

    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, tr("New texture mapping"), tr("Select texture type:"),
                                                 names, 0, false, &ok);
    if (!ok || chosen.isEmpty())
        return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto type = static_cast<kxm_texture_type_t>(slot);
        if (slotName(type) == chosen) {
            // A slot already listed keeps its file. For a new one the empty path starts a lookup,
            // which can still find the model's own name if the slot was removed before.
            if (!slotItems.contains(type))
                setSlotFile(type, QString());
            return;
        }
    }
}

void TextureDialog::on_pbRemoveType_clicked()
{
    QListWidgetItem* item = ui->lwTextures->currentItem();
    if (!item)
        return;
    // The slot number is read from the item, so the map entry goes first; deleting the item then
    // also takes it out of the list widget.
    slotItems.remove(static_cast<kxm_texture_type_t>(item->data(kSlotRole).toInt()));
    delete item;
}

void TextureDialog::on_leFilter_textChanged(const QString& text)
{
    ui->lwPredefined->clear();
    for (const QString& path : predefinedTextures) {
        // Matches anywhere in the whole path, folders included; an empty filter lets every path
        // through.
        if (path.contains(text, Qt::CaseSensitive))
            ui->lwPredefined->addItem(path);
    }
}

void TextureDialog::on_lwPredefined_itemClicked(QListWidgetItem* item)
{
    const QListWidgetItem* current = ui->lwTextures->currentItem();
    if (!current || !item)
        return;
    setSlotFile(static_cast<kxm_texture_type_t>(current->data(kSlotRole).toInt()), item->text());
}

void TextureDialog::on_pbConfig_clicked()
{
    showSearchFolders();
}

QString TextureDialog::findTextureFile(kxm_texture_type_t slot) const
{
    const QFileInfo model(modelFilePath);
    // The leading :: picks the free function; without it the name would resolve to this member.
    const QString found = ::findTextureFile(predefinedTextures, model.path(), modelTextures.value(slot));
    if (!found.isEmpty())
        return found;
    if (slot == TexDiffuse) {
        // For /models/tank.v2.kxm this tries /models/tank.v2.png, as completeBaseName drops only
        // the last suffix.
        const QString namedAfterModel = model.absolutePath() + QLatin1Char('/') + model.completeBaseName() + QStringLiteral(".png");
        if (QFileInfo(namedAfterModel).isFile())
            return namedAfterModel;
    }
    return QString();
}

void TextureDialog::setSlotFile(kxm_texture_type_t slot, QString path)
{
    // Only a lookup that finds nothing keeps the model's name: a given path replaces it.
    QString keptName;
    if (path.isEmpty()) {
        path = findTextureFile(slot);
        if (path.isEmpty())
            keptName = modelTextures.value(slot);
    }
    if (path.isEmpty())
        path = kPlaceholder;

    // A reference into the map: a new slot starts as a null pointer, and the assignment below
    // stores the created item there.
    QListWidgetItem*& item = slotItems[slot];
    if (!item) {
        item = new QListWidgetItem;
        ui->lwTextures->addItem(item);
    }
    item->setData(kSlotRole, static_cast<int>(slot));
    item->setData(kPathRole, path);
    showImage(item, path);
    showKeptName(item, slot, keptName);
    item->setTextAlignment(Qt::AlignHCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

QString TextureDialog::chooseTextureFile() const
{
    ChooserFolder& folder = rememberedChooserFolder();
    if (!folder.isSet) {
        folder.path = modelFolder;
        folder.isSet = true;
    }
    QFileDialog chooser(nullptr, tr("Select texture file to use"), folder.path,
                        tr("KX Compatible (*.png);;ORVA Compatible (*.bmp *.jpg *.jpeg *.png)"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return QString();
    const QString chosen = chooser.selectedFiles().first();
    // Reached only after a file was accepted, so cancelling leaves the remembered folder as it
    // was.
    folder.path = QFileInfo(chosen).absolutePath();
    return chosen;
}
