#pragma once

#include "kxm.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QListWidgetItem;
class TexConfigDialog;

namespace Ui {
class TextureDialog;
}

// Assigns an image file to each texture slot of a model: found by itself when the dialog is set
// up for a model, chosen by a file chooser, or picked from the predefined textures (the PNG files
// directly in the search folders). Slots without a file show the built-in placeholder and are
// left out of the result; one whose model name was not found shows that name as not found and
// keeps it (keptTextureNames) until the user gives the slot a file or removes it.
//
// Use: setTexturesMap with the model's slot -> file name map, initSlots, run the dialog, and on
// OK read the slot -> absolute path map with getTexturesMap and the kept names.
class TextureDialog : public QDialog {
    Q_OBJECT

public:
    // The item data of each slot in the slot list.
    static constexpr int kSlotRole = Qt::UserRole;
    static constexpr int kPathRole = Qt::UserRole + 1;
    // The model's name for a slot whose file was not found; empty otherwise.
    static constexpr int kKeptNameRole = Qt::UserRole + 2;

    explicit TextureDialog(QWidget* parent = nullptr);
    ~TextureDialog() override;

    // Rebuilds the slot list for the model of the last setTexturesMap; shows no slot unless both
    // strings are non-empty.
    void initSlots(const QString& folder, const QString& filePath);
    // Replaces out with slot -> file path of every slot that does not show the placeholder.
    void getTexturesMap(QMap<kxm_texture_type_t, QString>& out) const;
    // Slot -> model name of every slot shown as not found.
    QMap<kxm_texture_type_t, QString> keptTextureNames() const;
    // Where the automatic lookup searches: the search folders, then the model's folder.
    QStringList searchedFolders() const;
    // The file of that name directly in a search folder, the first folder's first; empty when
    // none has it.
    QString searchFolderFile(const QString& name) const;
    // Whether an open shows the model at once when every page was found, without this dialog;
    // kept in the settings, off by default.
    bool asksOnlyWhenPageMissing() const;

signals:
    void askOnlyWhenPageMissingChanged(bool isOn);
    // The search folders were set; slots shown as not found have been looked up again.
    void searchFoldersChanged();

public slots:
    // Lists the PNG files directly in each folder, in folder order, then re-applies the filter
    // and looks up the slots shown as not found again.
    void setSearchDirs(const QStringList& list);
    void setTexturesMap(const QMap<kxm_texture_type_t, QString>& texnames);
    // Lets the user choose the slot's file; a cancelled choice changes nothing.
    void iconDoubleClicked(QListWidgetItem* icon);
    // Shows the search-folder dialog without blocking.
    void showSearchFolders();
    void setAskOnlyWhenPageMissing(bool isOn);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pbAddType_clicked();
    void on_pbRemoveType_clicked();
    void on_leFilter_textChanged(const QString& text);
    void on_lwPredefined_itemClicked(QListWidgetItem* item);
    void on_pbConfig_clicked();

private:
    // Search folders by exact file name, then the model's folder, then (diffuse only) the
    // model's base name + ".png" beside it; empty when nothing exists.
    QString findTextureFile(kxm_texture_type_t slot) const;
    // An empty path means the file found by findTextureFile, or else the placeholder.
    void setSlotFile(kxm_texture_type_t slot, QString path);
    QString chooseTextureFile() const;

    std::unique_ptr<Ui::TextureDialog> ui;
    TexConfigDialog* texConfigDialog;
    QString modelFilePath;
    QString modelFolder;
    QMap<kxm_texture_type_t, QString> modelTextures;
    QMap<kxm_texture_type_t, QListWidgetItem*> slotItems;
    QStringList predefinedTextures;
    QStringList m_searchDirs;
};
