#include "panels/attachmentdock.h"

#include "attachments.h"
#include "kxm.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>


AttachmentDock::AttachmentDock(Attachments* attachments, const KXM& host, QWidget* parent)
    : QDockWidget(tr("Attachments"), parent),
      m_attachments(attachments),
      m_host(host),
      m_list(new QListWidget(this)),
      m_remove(new QPushButton(tr("Remove"), this))
{
    setObjectName(QStringLiteral("attachmentDock"));
    m_list->setObjectName(QStringLiteral("attachmentList"));
    m_remove->setObjectName(QStringLiteral("pbRemoveAttachment"));
    // The mount comes first and a long file name loses its middle: the level and connector
    // stay readable at the panel's width.
    m_list->setTextElideMode(Qt::ElideMiddle);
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
        const QString file = m_attachments->fileName(i);
        QString text = at.isAtOrigin ? tr("Origin: %1").arg(QFileInfo(file).fileName())
                                     : tr("Level %1, connector %2: %3").arg(at.level + 1).arg(at.connector).arg(QFileInfo(file).fileName());
        QString tip = QDir::toNativeSeparators(file);
        auto* item = new QListWidgetItem(m_list);
        if (!m_attachments->isMounted(i)) {
            const QString reason = tr("Not placed: %1").arg(m_attachments->whyNotPlaced(i));
            text += QLatin1Char('\n') + reason;
            tip += QLatin1Char('\n') + reason;
            item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
        item->setText(text);
        item->setToolTip(tip);
    }
    m_list->setCurrentRow(m_list->count() - 1);
    m_remove->setEnabled(m_list->count() > 0);
}
