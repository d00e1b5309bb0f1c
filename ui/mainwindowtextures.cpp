// File > Save Embedded Textures: the pages a glTF file holds, written out for the game.
#include "mainwindow.h"

#include "heldtextures.h"
#include "statusmessages.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

// Writes the textures held in the model's file to a folder the user picks, and reports the
// outcome. The menu entry checks that there is a source file and asks for the folder, then
// saveEmbeddedTextures does the writing. A failure gets an error box; anything else becomes one
// status message.
void MainWindow::setupHeldTextures()
{
    auto* save = new QAction(tr("Save Embedded Textures..."), this);
    save->setObjectName(QStringLiteral("actionSaveEmbeddedTextures"));
    ui->menuFile->insertAction(ui->actionClose, save);
    connect(save, &QAction::triggered, this, [this] {
        // The pages are read from the file the model came from.
        if (currentFile.isEmpty()) {
            m_messages->show(tr("The model was read from no file that could hold textures"));
            return;
        }
        const QString folder = QFileDialog::getExistingDirectory(
            this, tr("Save Embedded Textures"), QFileInfo(currentFile).absolutePath(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // A cancelled dialog gives an empty name, and nothing is written.
        if (!folder.isEmpty())
            saveEmbeddedTextures(folder);
    });
}

void MainWindow::saveEmbeddedTextures(const QString& folder)
{
    const HeldTextureSave saved = saveHeldTextures(currentFile, model.model(), folder);
    if (!saved.ok) {
        showError(tr("Save Failed"), tr("Could not save the embedded textures of %1: %2")
                                         .arg(QFileInfo(currentFile).fileName(), saved.error));
        return;
    }
    QStringList parts;
    // With nothing written, the textures are called already there if no warning came either;
    // otherwise the warnings speak alone. Two pages written and one warning give both texts,
    // joined by a semicolon.
    if (!saved.written.isEmpty())
        parts << tr("%n embedded texture(s) written to %1", nullptr, saved.written.size())
                     .arg(QDir::toNativeSeparators(folder));
    else if (saved.warnings.isEmpty())
        parts << tr("The embedded textures are in %1 already").arg(QDir::toNativeSeparators(folder));
    parts << saved.warnings;
    m_messages->show(parts.join(QStringLiteral("; ")));
}
