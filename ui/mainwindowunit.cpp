// The unit file: the open model and the parts attached to it, kept apart from the model's
// own file and its undo history.
#include "mainwindow.h"

#include "panels/attachmentdock.h"
#include "qtglview.h"
#include "statusmessages.h"
#include "ui_mainwindow.h"
#include "unitassembly.h"
#include "unitfile.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

void MainWindow::setupUnits()
{
    auto* save = new QAction(tr("Save &Unit..."), this);
    save->setObjectName(QStringLiteral("actionSaveUnit"));
    save->setEnabled(false);
    ui->menuFile->insertAction(ui->actionClose, save);
    ui->menuFile->insertSeparator(ui->actionClose);
    connect(save, &QAction::triggered, this, &MainWindow::saveUnit);
    connect(ui->actionClose, &QAction::changed, save, [this, save] { save->setEnabled(ui->actionClose->isEnabled()); });
}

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
    if (currentFile != QFileInfo(modelFile).absoluteFilePath())
        return;

    m_attachments.clear();
    const QStringList problems = attachUnitParts(unit, fileName, m_attachments, [this](const KXM& part, const QString& file) {
        return attachmentTextures(part, file);
    });
    m_unitFile = QFileInfo(fileName).absoluteFilePath();
    m_unitMembers = unit.otherMembers;
    rememberRecentFile(m_unitFile);
    m_attachmentDock->showAttachments();
    m_attachmentDock->show();
    ui->centralWidget->updateAnimation();
    redraw();
    if (!problems.isEmpty())
        showError(tr("Unit Incomplete"), tr("%1 is shown without what it could not place:\n%2").arg(name, problems.join(QLatin1Char('\n'))));
}

void MainWindow::saveUnit()
{
    if (currentFile.isEmpty())
        return;
    const QString start = m_unitFile.isEmpty() ? QFileInfo(currentFile).absolutePath() + QLatin1Char('/') + modelBaseName() +
                                                     QLatin1Char('.') + QLatin1String(kUnitSuffix)
                                               : m_unitFile;
    QFileDialog dialog(this, tr("Save Unit"), start);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("ORVA units (*.%1)").arg(QLatin1String(kUnitSuffix)));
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
    m_unitFile = fileName;
    rememberRecentFile(fileName);
    m_messages->show(tr("Saved unit %1").arg(name));
}
