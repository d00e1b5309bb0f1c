#include "panels/attachmentdock.h"

#include "attachments.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

AttachmentDock::AttachmentDock(Attachments* attachments, QWidget* parent)
    : QDockWidget(tr("Attachments"), parent),
      m_attachments(attachments),
      m_list(new QListWidget(this)),
      m_remove(new QPushButton(tr("Remove"), this))
{
    setObjectName(QStringLiteral("attachmentDock"));
    m_list->setObjectName(QStringLiteral("attachmentList"));
    m_remove->setObjectName(QStringLiteral("pbRemoveAttachment"));
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    layout->addWidget(m_remove);
    setWidget(panel);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        if (row < 0)
            return;
        m_attachments->remove(row);
        showAttachments();
        emit attachmentsChanged();
    });
    showAttachments();
}

void AttachmentDock::showAttachments()
{
    m_list->clear();
    for (int i = 0; i < m_attachments->count(); ++i) {
        const Attachments::Mount at = m_attachments->mount(i);
        // Levels numbered from 1 as the level dock lists them, connectors from 0 as the view
        // labels them.
        QString text = tr("%1 on level %2, connector %3")
                           .arg(QFileInfo(m_attachments->fileName(i)).fileName())
                           .arg(at.level + 1)
                           .arg(at.connector);
        if (!m_attachments->isMounted(i))
            text += tr(" (not drawn now)");
        m_list->addItem(text);
    }
    m_list->setCurrentRow(m_list->count() - 1);
    m_remove->setEnabled(m_list->count() > 0);
}
