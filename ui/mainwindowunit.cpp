// The unit file: the open model and the parts attached to it, kept apart from the model's
// own file and its undo history; and the unit's export as one glTF file.
#include "mainwindow.h"

#include "panels/attachmentdock.h"
#include "qtglview.h"
#include "statusmessages.h"
#include "ui_mainwindow.h"
#include "unitassembly.h"
#include "unitexport.h"
#include "unitfile.h"
#include "unitscene.h"
#include "viewmenu.h"

#include "filtersuffix.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

// Both actions go in front of Close and copy its enabled state, so they are offered exactly while
// a file can be closed. They start disabled and take Close's state only when it next changes, so
// this must run before a model enables Close.
void MainWindow::setupUnits()
{
    auto* save = new QAction(tr("Save &Unit..."), this);
    save->setObjectName(QStringLiteral("actionSaveUnit"));
    save->setEnabled(false);
    ui->menuFile->insertAction(ui->actionClose, save);
    auto* exportAction = new QAction(tr("Export U&nit..."), this);
    exportAction->setObjectName(QStringLiteral("actionExportUnit"));
    exportAction->setEnabled(false);
    ui->menuFile->insertAction(ui->actionClose, exportAction);
    ui->menuFile->insertSeparator(ui->actionClose);
    connect(save, &QAction::triggered, this, &MainWindow::saveUnit);
    connect(exportAction, &QAction::triggered, this, &MainWindow::exportUnit);
    // QAction::changed comes for a new text or icon as well; copying the state again then changes
    // nothing.
    connect(ui->actionClose, &QAction::changed, this, [this, save, exportAction] {
        save->setEnabled(ui->actionClose->isEnabled());
        exportAction->setEnabled(ui->actionClose->isEnabled());
    });
}

// Reads the unit, opens its model and only then attaches the parts. A unit that cannot be read, or
// whose model is itself a unit, is turned away before openModelFile, which leaves the open model
// and its parts as they were.
void MainWindow::openUnitFile(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    Unit unit;
    QString error;
    if (!readUnitFile(fileName, unit, error)) {
        showError(tr("Open Failed"), tr("Could not read %1: %2").arg(name, error));
        return;
    }
    const QString modelFile = unitAbsolutePath(fileName, unit.model);
    if (isUnitFileName(modelFile)) {
        showError(tr("Open Failed"), tr("Could not read %1: its model is another unit file").arg(name));
        return;
    }
    openModelFile(modelFile);
    // openModelFile returns nothing, so its outcome is read from currentFile: unless that now
    // names the unit's model, the parts are not attached to whatever is open instead.
    if (currentFile != QFileInfo(modelFile).absoluteFilePath())
        return;

    // Cleared only once the new model is in, so that parts of an earlier unit do not mix with the
    // new ones.
    m_attachments.clear();
    const QStringList problems = attachUnitParts(unit, fileName, m_attachments, [this](const KXM& part, const QString& file) {
        return attachmentTextures(part, file);
    });
    m_unitFile = QFileInfo(fileName).absoluteFilePath();
    // Kept for saveUnit, which passes them on when the unit is written again; dropping them here
    // would lose them from the file.
    m_unitMembers = unit.otherMembers;
    rememberRecentFile(m_unitFile);
    m_attachmentDock->showAttachments();
    m_attachmentDock->show();
    ui->centralWidget->updateAnimation();
    // Framed as a whole, as orva-render frames a unit: a part reaching out of the body stays in view.
    m_viewMenu->frameModel();
    redraw();
    if (!problems.isEmpty())
        showError(tr("Unit Incomplete"), tr("%1 is shown without what it could not place:\n%2").arg(name, problems.join(QLatin1Char('\n'))));
}

void MainWindow::saveUnit()
{
    if (currentFile.isEmpty())
        return;
    // Asked before the dialog, so that nobody picks a name for a unit that cannot be written. An
    // empty answer means there is no problem.
    if (const QString problem = unitProblem(m_attachments); !problem.isEmpty()) {
        showError(tr("Save Failed"), tr("Could not save the unit: %1").arg(problem));
        return;
    }
    // A unit opened or saved before suggests its own file. Otherwise the name comes from the
    // model: for tank.pie it is tank with the unit suffix, in the model's folder.
    const QString start = m_unitFile.isEmpty() ? QFileInfo(currentFile).absolutePath() + QLatin1Char('/') + modelBaseName() +
                                                     QLatin1Char('.') + QLatin1String(kUnitSuffix)
                                               : m_unitFile;
    QFileDialog dialog(this, tr("Save Unit"), start);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("ORVA units (*.%1)").arg(QLatin1String(kUnitSuffix)));
    // Added to a name typed without a suffix.
    dialog.setDefaultSuffix(QLatin1String(kUnitSuffix));
    dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString fileName = QFileInfo(dialog.selectedFiles().value(0)).absoluteFilePath();
    const QString name = QFileInfo(fileName).fileName();
    QString error;
    if (!writeUnitFile(fileName, unitOfAttachments(m_attachments, fileName, currentFile, m_unitMembers), error)) {
        showError(tr("Save Failed"), tr("Could not save %1: %2").arg(name, error));
        return;
    }
    // Set only after the write succeeded: a failed save leaves the earlier unit file as the next
    // suggestion.
    m_unitFile = fileName;
    rememberRecentFile(fileName);
    m_messages->show(tr("Saved unit %1").arg(name));
}

void MainWindow::exportUnit()
{
    if (currentFile.isEmpty())
        return;
    // glTF's two forms, as File > Save As names them.
    QStringList filters;
    // The filters come from the program's own list, which is why the format found for each is used
    // without a check.
    for (const QString& filter : modelFileFilters()) {
        const ModelFileType type = modelFormatForFilter(filter)->type;
        if (type == ModelFileType::Glb || type == ModelFileType::Gltf)
            filters << filter;
    }
    std::sort(filters.begin(), filters.end(), [](const QString& a, const QString& b) {
        // The binary form first: one file that every viewer opens.
        return modelFormatForFilter(a)->type == ModelFileType::Glb && modelFormatForFilter(b)->type != ModelFileType::Glb;
    });
    QFileDialog dialog(this, tr("Export Unit"), exportFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // Named after the unit file the unit came from, else after its model.
    followFilterSuffix(dialog, m_unitFile.isEmpty() ? modelBaseName() : QFileInfo(m_unitFile).completeBaseName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString fileName = QFileInfo(dialog.selectedFiles().value(0)).absoluteFilePath();
    const QString name = QFileInfo(fileName).fileName();
    QStringList leftOut;
    // Must come before shownUnit, which takes the parts from m_attachments as they stand at that
    // moment.
    m_attachments.followClock();
    const GltfUnit unit = shownUnit(model.drawing(), m_attachments, leftOut);
    const SaveResult result = saveGltfUnitFile(fileName, unit);
    if (!result.ok) {
        showError(tr("Export Failed"), tr("Could not export %1: %2").arg(name, result.error));
        return;
    }
    // Told only after the file was written: parts left out do not stop the export.
    if (!leftOut.isEmpty())
        showError(tr("Unit Incomplete"),
                  tr("%1 was exported without the parts the view does not show:\n%2").arg(name, leftOut.join(QLatin1Char('\n'))));
    m_messages->show(tr("Exported unit %1 with %n part(s)", nullptr, static_cast<int>(unit.parts.size())).arg(name));
}
