#pragma once

#include "attachments.h"

#include <QDockWidget>

class KXM;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The unit as a tree: the edited model, its mounts (the origin, a level's connector) with the
// parts on each, and below a part its own mounts and parts. A button removes the selected
// part with what it carries; a list moves it to another mount of its carrier. A part whose
// mount is not drawn now is marked as not placed, with the reason.
class AttachmentDock : public QDockWidget {
    Q_OBJECT

public:
    // host is the edited model the attachments sit on.
    AttachmentDock(Attachments* attachments, const KXM& host, QWidget* parent);

signals:
    // A part was removed or moved.
    void attachmentsChanged();

public slots:
    // Shows the attachments again; call after adding one and after every change of the
    // edited model's mesh list.
    void showAttachments();

private:
    // The part numbered index as a tree item, with its mounts and what sits on them.
    void addMounts(QTreeWidgetItem* parent, int carrier);
    // The part the selection is, or kEditedModel.
    int selectedPart() const;
    // Selects the part's item, when it has one, and shows its mounts.
    void selectPart(int part);
    void showMountChoices();
    void moveSelectedPart(int choice);

    Attachments* m_attachments;
    const KXM& m_host;
    QTreeWidget* m_tree;
    QComboBox* m_mount;
    QPushButton* m_remove;
    // The mounts m_mount lists, in its order.
    std::vector<Attachments::Mount> m_mountChoices;
};
