#pragma once

#include <QDockWidget>

class Attachments;
class QListWidget;
class QPushButton;

// The models drawn on the edited model's connectors, each with its level and connector, and
// a button that removes the selected one.
class AttachmentDock : public QDockWidget {
    Q_OBJECT

public:
    AttachmentDock(Attachments* attachments, QWidget* parent);

signals:
    // An attachment was removed.
    void attachmentsChanged();

public slots:
    // Lists the attachments again; call after adding one and after every change of the
    // edited model's mesh list.
    void showAttachments();

private:
    Attachments* m_attachments;
    QListWidget* m_list;
    QPushButton* m_remove;
};
