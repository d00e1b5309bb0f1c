/*
 * Keeps two states apart: the committed folders in searchDirs and the list widget the user edits.
 * Adding and removing touch the widget alone; accepting copies it into searchDirs, stores and
 * announces it, and rejecting refills the widget from searchDirs.
 */
#include "texconfigdialog.h"

#include "texturesearch.h"
#include "ui_texconfigdialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QSettings>

namespace {

// Sorted and free of duplicates: b, a, b becomes a, b.
QStringList asSet(QStringList dirs)
{
    dirs.sort();
    dirs.removeDuplicates();
    return dirs;
}

} // namespace

TexConfigDialog::TexConfigDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TexConfigDialog>())
{
    // setupUi() also connects the on_ slots by object name, so renaming a widget or a slot on one
    // side only breaks the connection.
    ui->setupUi(this);
    ui->lw_dirs->setSelectionMode(QAbstractItemView::MultiSelection);
}

TexConfigDialog::~TexConfigDialog() = default;

void TexConfigDialog::loadSettings()
{
    searchDirs = asSet(QSettings().value(kTextureSearchFoldersKey, QStringList()).toStringList());
    showSearchDirs();
    emit updateTextureSearchDirs(searchDirs);
}

void TexConfigDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void TexConfigDialog::on_buttonBox_rejected()
{
    showSearchDirs();
}

void TexConfigDialog::on_buttonBox_accepted()
{
    QStringList dirs;
    for (int row = 0; row < ui->lw_dirs->count(); ++row)
        dirs << ui->lw_dirs->item(row)->text();
    searchDirs = asSet(dirs);
    QSettings().setValue(kTextureSearchFoldersKey, searchDirs);
    emit updateTextureSearchDirs(searchDirs);
    // Shows the committed form, since the widget may still hold duplicates or unsorted additions.
    showSearchDirs();
}

void TexConfigDialog::on_pb_remove_clicked()
{
    // Deleting an item also takes it out of its list widget.
    qDeleteAll(ui->lw_dirs->selectedItems());
}

void TexConfigDialog::on_pb_add_clicked()
{
    QFileDialog chooser(this, tr("Select texture search directory."), QString(), QStringLiteral("*.png"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() == QDialog::Accepted)
        ui->lw_dirs->addItems(chooser.selectedFiles());
}

void TexConfigDialog::showSearchDirs()
{
    ui->lw_dirs->clear();
    ui->lw_dirs->addItems(searchDirs);
}
