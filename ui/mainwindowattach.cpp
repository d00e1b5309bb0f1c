// The models attached to the edited model's connectors: a look at an assembly, never an edit.
#include "mainwindow.h"

#include "panels/attachdialog.h"
#include "panels/attachmentdock.h"
#include "panels/leveldock.h"
#include "qtglview.h"
#include "statusmessages.h"
#include "texturedialog.h"
#include "ui_mainwindow.h"
#include "viewmenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

void MainWindow::setupAttachments()
{
    auto* attach = new QAction(tr("Attach at Connector..."), this);
    attach->setObjectName(QStringLiteral("actionAttachAtConnector"));
    m_viewMenu->addAction(attach);
    connect(attach, &QAction::triggered, this, &MainWindow::attachAtConnector);

    m_attachmentDock = new AttachmentDock(&m_attachments, model.model(), this);
    m_attachmentDock->hide();
    addDockWidget(Qt::LeftDockWidgetArea, m_attachmentDock);
    m_viewMenu->addAction(m_attachmentDock->toggleViewAction());
    // Connected before the mesh list is: the parts follow the numbers first.
    connect(&model, &QKXM::renumbered, this, &MainWindow::followRenumbering);
    connect(&model, &QKXM::meshCountChanged, m_attachmentDock, &AttachmentDock::showAttachments);
    connect(m_levelDock, &LevelDock::levelsChanged, m_attachmentDock, &AttachmentDock::showAttachments);
    connect(m_attachmentDock, &AttachmentDock::attachmentsChanged, this, [this] {
        ui->centralWidget->updateAnimation();
        redraw();
    });
}

void MainWindow::followRenumbering(const Renumbering& renumbering)
{
    const Attachments::Followed followed = m_attachments.follow(renumbering);
    m_attachmentDock->showAttachments();
    const auto namesOf = [this](const std::vector<int>& parts) {
        QStringList names;
        for (const int part : parts)
            names << QFileInfo(m_attachments.fileName(part)).fileName();
        return names.join(QStringLiteral(", "));
    };
    // Said about the model, as long as it holds; what comes back replaces it.
    if (followed.lost.size() == 1)
        m_messages->showAboutModel(tr("%1 is not placed: its connector was removed").arg(namesOf(followed.lost)));
    else if (!followed.lost.empty())
        m_messages->showAboutModel(tr("%1 are not placed: their connectors were removed").arg(namesOf(followed.lost)));
    else if (!followed.restored.empty())
        m_messages->show(tr("Back on its connector: %1").arg(namesOf(followed.restored)));
}

void MainWindow::attachAtConnector()
{
    AttachDialog dialog(model.model(), [this] { return askForModelFile(tr("Select model to attach"), false); }, this,
                        &m_attachments);
    if (dialog.exec() != QDialog::Accepted)
        return;
    KXM loaded;
    if (!loadModel(dialog.fileName(), loaded, tr("Attach Failed")))
        return;

    const QString file = QFileInfo(dialog.fileName()).absoluteFilePath();
    m_attachments.add(loaded, file, dialog.mount(), attachmentTextures(loaded, file));
    m_attachmentDock->showAttachments();
    m_attachmentDock->show();
    ui->centralWidget->updateAnimation();
    redraw();
}

QMap<kxm_texture_type_t, QString> MainWindow::attachmentTextures(const KXM& loaded, const QString& fileName)
{
    // Found as the texture dialog finds a model's own: by name in the search folders, then
    // beside the model file. This dialog is never shown.
    TextureDialog finder(this);
    finder.setTexturesMap(textureNames(loaded));
    const QFileInfo file(fileName);
    finder.initSlots(file.absolutePath(), file.absoluteFilePath());
    QMap<kxm_texture_type_t, QString> textures;
    finder.getTexturesMap(textures);
    return textures;
}
