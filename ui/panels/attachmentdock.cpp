/*
 * Shows the attached parts as a tree under the edited model, and removes or moves the selected
 * one. Each rebuild recurses from the model through mounts to parts and on to what those parts
 * carry, then fills the mount list for the selected part. Part items carry their part number as
 * data, which is how a selection is turned back into a part. Removing and moving change the shared
 * Attachments object first, then rebuild the tree, then emit attachmentsChanged().
 */
#include "panels/attachmentdock.h"

#include "kxm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <map>
#include <tuple>

namespace {

// Set on part items alone. The model's row and the mount rows leave it unset, and selectedPart()
// reads that as no part.
constexpr int kPartRole = Qt::UserRole;

// Levels are numbered from 1 as the level dock lists them, connectors from 0 as the view
// labels them.
QString mountText(const Attachments::Mount& at)
{
    return at.isAtOrigin ? AttachmentDock::tr("Origin")
                         : AttachmentDock::tr("Level %1, connector %2").arg(at.level + 1).arg(at.connector);
}

// The origin first, then by level and connector.
auto mountOrder(const Attachments::Mount& at)
{
    // The negation puts the origin first, as false sorts before true: the origin's (false, 0, 0)
    // comes before (true, 0, 0), the first connector of the first level.
    return std::make_tuple(!at.isAtOrigin, at.level, at.connector);
}

// A part whose connector was removed is listed under its level alone: its number is now
// another connector's.
QString removedMountText(const Attachments::Mount& at)
{
    return AttachmentDock::tr("Level %1, removed connector").arg(at.level + 1);
}

} // namespace

// The attachments and the host are used in place, not copied, so both must outlive the dock.
AttachmentDock::AttachmentDock(Attachments* attachments, const KXM& host, QWidget* parent)
    : QDockWidget(tr("Attachments"), parent),
      m_attachments(attachments),
      m_host(host),
      m_tree(new QTreeWidget(this)),
      m_mount(new QComboBox(this)),
      m_remove(new QPushButton(tr("Remove"), this))
{
    setObjectName(QStringLiteral("attachmentDock"));
    m_tree->setObjectName(QStringLiteral("attachmentTree"));
    m_mount->setObjectName(QStringLiteral("attachmentMount"));
    m_remove->setObjectName(QStringLiteral("pbRemoveAttachment"));
    m_tree->setHeaderHidden(true);
    // A long file name loses its middle: the start and the suffix stay readable.
    m_tree->setTextElideMode(Qt::ElideMiddle);
    m_mount->setToolTip(tr("Where the selected part sits on what carries it"));
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    layout->addWidget(m_mount);
    layout->addWidget(m_remove);
    setWidget(panel);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int part = selectedPart();
        if (part == Attachments::kEditedModel)
            return;
        // The tree is rebuilt before the signal goes out, so receivers find the dock already
        // matching the attachments.
        m_attachments->remove(part);
        showAttachments();
        emit attachmentsChanged();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &AttachmentDock::showMountChoices);
    // activated comes from the user's choice alone, not from setCurrentIndex(), so filling the
    // list in showMountChoices() moves no part.
    connect(m_mount, qOverload<int>(&QComboBox::activated), this, &AttachmentDock::moveSelectedPart);
    showAttachments();
}

void AttachmentDock::showAttachments()
{
    // Without this, clearing and filling the tree would run showMountChoices() for passing
    // selections. The signal stays blocked to the end of the method, hence the direct call there.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    auto* model = new QTreeWidgetItem(m_tree, {tr("Model")});
    addMounts(model, Attachments::kEditedModel);
    m_tree->expandAll();
    // The part added last, else the model.
    m_tree->setCurrentItem(model);
    // With no parts this looks for -1, which no item holds, and the model stays selected.
    selectPart(m_attachments->count() - 1);
    showMountChoices();
}

void AttachmentDock::selectPart(int part)
{
    // The isValid() test matters: an unset value converts to 0, so mount rows would otherwise
    // match part 0.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kPartRole).isValid() && (*it)->data(0, kPartRole).toInt() == part)
            m_tree->setCurrentItem(*it);
}

// Adds a row for each mount in use on the carrier and the parts below it, then calls itself with
// each part as the carrier. A part that carries nothing ends the descent.
void AttachmentDock::addMounts(QTreeWidgetItem* parent, int carrier)
{
    // Parts whose connector was removed come last.
    std::map<std::tuple<bool, bool, int, int>, std::vector<int>> byMount;
    // Parts on the same mount share a key and so one row, in part order. A part on level index 1,
    // connector 3 gets the key (false, true, 1, 3), or (true, true, 1, 3) once that connector is
    // removed.
    for (int i = 0; i < m_attachments->count(); ++i)
        if (m_attachments->mount(i).carrier == carrier)
            byMount[std::tuple_cat(std::make_tuple(m_attachments->isConnectorRemoved(i)),
                                   mountOrder(m_attachments->mount(i)))]
                .push_back(i);
    for (const auto& [order, parts] : byMount) {
        // Any part of the group would do, since the key holds the whole mount apart from the
        // carrier, which is the same for all here.
        const Attachments::Mount at = m_attachments->mount(parts.front());
        auto* mount = new QTreeWidgetItem(parent, {std::get<0>(order) ? removedMountText(at) : mountText(at)});
        for (const int part : parts) {
            const QString file = m_attachments->fileName(part);
            QString text = QFileInfo(file).fileName();
            QString tip = QDir::toNativeSeparators(file);
            auto* item = new QTreeWidgetItem(mount, {text});
            item->setData(0, kPartRole, part);
            // A part that is not placed stays in the tree, so it can still be selected, moved to
            // another mount or removed.
            if (!m_attachments->isMounted(part)) {
                const QString reason = tr("Not placed: %1").arg(m_attachments->whyNotPlaced(part));
                text += QLatin1Char('\n') + reason;
                tip += QLatin1Char('\n') + reason;
                item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            }
            item->setText(0, text);
            item->setToolTip(0, tip);
            addMounts(item, part);
        }
    }
}

int AttachmentDock::selectedPart() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->data(0, kPartRole).isValid())
        return Attachments::kEditedModel;
    const int part = item->data(0, kPartRole).toInt();
    // An item can be older than the list: if parts went away before the next rebuild, a number
    // past the end counts as no part.
    return part < m_attachments->count() ? part : Attachments::kEditedModel;
}

void AttachmentDock::showMountChoices()
{
    const int part = selectedPart();
    m_remove->setEnabled(part != Attachments::kEditedModel);
    m_mount->setEnabled(part != Attachments::kEditedModel);
    // The list and m_mountChoices are emptied and filled together, because moveSelectedPart() uses
    // the row as an index into the vector.
    m_mount->clear();
    m_mountChoices.clear();
    if (part == Attachments::kEditedModel)
        return;
    const Attachments::Mount at = m_attachments->mount(part);
    const KXM& carrier = at.carrier == Attachments::kEditedModel ? m_host : m_attachments->model(at.carrier);
    // The choices keep the part's present carrier, so a move changes the place on it, not what
    // carries the part.
    m_mountChoices.push_back({0, 0, true, at.carrier});
    for (int level = 0; level < carrier.meshCount(); ++level)
        for (std::size_t c = 0; c < carrier.getMesh(level).connectorCount(); ++c)
            m_mountChoices.push_back({level, static_cast<int>(c), false, at.carrier});
    for (const Attachments::Mount& choice : m_mountChoices)
        m_mount->addItem(mountText(choice));
    // The part's own mount is listed even where the carrier lacks it now, so that the list
    // shows where the part is; a removed connector, after the choices, is no mount to move to.
    if (m_attachments->isConnectorRemoved(part)) {
        // This row gets no entry in m_mountChoices. After the origin and two connectors the
        // choices are 0 to 2 and this row is 3, which moveSelectedPart() turns down as out of
        // range.
        m_mount->addItem(removedMountText(at));
        m_mount->setCurrentIndex(m_mount->count() - 1);
        return;
    }
    // Comparing without the carrier is enough, as the choices were all built with the part's own.
    for (std::size_t i = 0; i < m_mountChoices.size(); ++i)
        if (mountOrder(m_mountChoices[i]) == mountOrder(at)) {
            m_mount->setCurrentIndex(static_cast<int>(i));
            return;
        }
    // The carrier has no such level or connector now, so the mount goes into both the vector and
    // the list to keep their rows matched.
    m_mountChoices.push_back(at);
    m_mount->addItem(mountText(at));
    m_mount->setCurrentIndex(m_mount->count() - 1);
}

void AttachmentDock::moveSelectedPart(int choice)
{
    const int part = selectedPart();
    if (part == Attachments::kEditedModel || choice < 0 || choice >= static_cast<int>(m_mountChoices.size()))
        return;
    m_attachments->setMount(part, m_mountChoices[static_cast<std::size_t>(choice)]);
    // The rebuild selects the part added last, so the moved part has to be selected again
    // afterwards. By then signals are on again, and a change of item refills the mount list.
    showAttachments();
    selectPart(part);
    emit attachmentsChanged();
}
