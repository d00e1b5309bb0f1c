#pragma once

#include <QDockWidget>

class Attachments;
class KXM;
class QListWidget;
class QPushButton;

// The models drawn on the edited model's connectors, each with its level and connector, and
// a button that removes the selected one. An attachment whose connector the edited model does
// not draw now is marked as not placed, with the reason.
class AttachmentDock : public QDockWidget {
    Q_OBJECT

public:
    // host is the edited model the attachments sit on.
    AttachmentDock(Attachments* attachments, const KXM& host, QWidget* parent);

signals:
    // An attachment was removed.
    void attachmentsChanged();

public slots:
    // Lists the attachments again; call after adding one and after every change of the
    // edited model's mesh list.
    void showAttachments();

private:
    Attachments* m_attachments;
    const KXM& m_host;
    QListWidget* m_list;
    QPushButton* m_remove;
};
