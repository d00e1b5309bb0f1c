// The model browser: the models of a folder or a mod archive as thumbnails, each opened with a
// double-click as File > Open opens it.
#include "mainwindow.h"

#include "archive/archivepath.h"
#include "panels/modelbrowser.h"
#include "qtglview.h"
#include "thumbnailpainter.h"
#include "ui_mainwindow.h"
#include "viewmenu.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

// Fills a dock with the models of one folder or mod archive and opens the one asked for. Two File
// menu entries each ask for a path and hand it to browseModels, which has the dock list it and
// brings the dock forward once that worked. A request from the dock goes straight to
// openModelFile. isBrowsedTree tells the paths that can be listed this way from single model
// files.
void MainWindow::setupModelBrowser()
{
    m_browser = new ModelBrowser(this);
    m_browser->hide();
    addDockWidget(Qt::LeftDockWidgetArea, m_browser);
    m_viewMenu->addAction(m_browser->toggleViewAction());
    auto* thumbnails = new ThumbnailPainter(ui->centralWidget, ModelBrowser::kThumbnailSize);
    m_browser->setThumbnailPainter([thumbnails](const QString& path) { return thumbnails->draw(path); });
    connect(m_browser, &ModelBrowser::openRequested, this, &MainWindow::openModelFile);

    auto* openMod = new QAction(tr("Open Mod..."), this);
    openMod->setObjectName(QStringLiteral("actionOpenMod"));
    auto* browseFolder = new QAction(tr("Browse Folder..."), this);
    browseFolder->setObjectName(QStringLiteral("actionBrowseFolder"));
    // The entry after the recent files is the one to insert before. If the submenu comes last,
    // value() gives null and insertActions appends.
    QAction* after = ui->menuFile->actions().value(ui->menuFile->actions().indexOf(ui->menuRecent->menuAction()) + 1);
    ui->menuFile->insertActions(after, {openMod, browseFolder});
    connect(openMod, &QAction::triggered, this, [this] {
        // A mod is told by its content, whatever its suffix.
        QFileDialog dialog(this, tr("Select Mod to open"), importFolder);
        // Qt wants this option set before the dialog's other properties.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted)
            browseModels(dialog.selectedFiles().value(0));
    });
    connect(browseFolder, &QAction::triggered, this, [this] {
        QFileDialog dialog(this, tr("Select Folder to browse"), importFolder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() == QDialog::Accepted)
            browseModels(dialog.selectedFiles().value(0));
    });
}

bool MainWindow::isBrowsedTree(const QString& path)
{
    const QFileInfo file(path);
    // A path that does not exist is neither folder nor file and gives false.
    return file.isDir() || (file.isFile() && isZipArchiveFile(QFile::encodeName(path).toStdString()));
}

void MainWindow::browseModels(const QString& folder)
{
    QString problem;
    // On failure the dock is neither shown nor raised, and problem holds the reason for the
    // message.
    if (!m_browser->showFolder(folder, problem)) {
        showError(tr("Browse Failed"), tr("Could not list %1: %2").arg(QFileInfo(folder).fileName(), problem));
        return;
    }
    m_browser->show();
    m_browser->raise();
}
