// The Attachments panel shows the unit as a tree (model, mounts, parts), moves a part to
// another mount of its carrier and removes a part with what it carries.
#include "panels/attachmentdock.h"

#include "attachments.h"
#include "modelbuilders.h"
#include "qkxm.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

KXM withConnectors(const std::string& name, int count)
{
    Mesh mesh = makeTriangle(name);
    for (int i = 0; i < count; ++i)
        mesh.addConnector({10.0f * static_cast<float>(i + 1), 0.0f, 0.0f});
    KXM model;
    model.addMesh(mesh);
    return model;
}

// The tree as indented lines, two spaces a depth.
QStringList treeLines(const QTreeWidgetItem* item, int depth = 0)
{
    QStringList lines{QString(depth * 2, QLatin1Char(' ')) + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i)
        lines += treeLines(item->child(i), depth + 1);
    return lines;
}

} // namespace

class AttachmentDockTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheUnitAsATreeAndMovesAndRemovesParts()
    {
        QKXM host;
        host.addMesh(withConnectors("body", 2).getMesh(0));
        Attachments attachments(host.drawing());
        const int turret = attachments.add(withConnectors("turret", 1), QStringLiteral("/u/turret.pie"), {0, 1}, {});
        attachments.add(withConnectors("gun", 0), QStringLiteral("/u/gun.pie"), {0, 0, false, turret}, {});
        attachments.add(withConnectors("track", 0), QStringLiteral("/u/track.pie"), {0, 0, true}, {});
        attachments.add(withConnectors("track", 0), QStringLiteral("/u/track-right.pie"), {0, 0, true}, {});

        AttachmentDock dock(&attachments, host.model(), nullptr);
        QSignalSpy changed(&dock, &AttachmentDock::attachmentsChanged);
        auto* tree = dock.findChild<QTreeWidget*>(QStringLiteral("attachmentTree"));
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(treeLines(tree->topLevelItem(0)), QStringList({"Model", "  Origin", "    track.pie", "    track-right.pie",
                                                                "  Level 1, connector 1", "    turret.pie",
                                                                "      Level 1, connector 0", "        gun.pie"}));

        // The turret's mounts are its carrier's: the origin and the body's two connectors.
        const QTreeWidgetItem* turretItem = tree->topLevelItem(0)->child(1)->child(0);
        tree->setCurrentItem(const_cast<QTreeWidgetItem*>(turretItem));
        auto* mount = dock.findChild<QComboBox*>(QStringLiteral("attachmentMount"));
        QCOMPARE(mount->count(), 3);
        QCOMPARE(mount->itemText(0), QStringLiteral("Origin"));
        QCOMPARE(mount->currentText(), QStringLiteral("Level 1, connector 1"));
        mount->activated(1);
        QCOMPARE(attachments.mount(turret).connector, 0);
        QCOMPARE(attachments.mount(turret).isAtOrigin, false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("turret.pie"));
        QCOMPARE(tree->currentItem()->parent()->text(0), QStringLiteral("Level 1, connector 0"));

        // The gun's mounts are the turret's own.
        tree->setCurrentItem(tree->currentItem()->child(0)->child(0));
        QCOMPARE(mount->count(), 2);

        // The turret goes with the gun on it.
        tree->setCurrentItem(tree->topLevelItem(0)->child(1)->child(0));
        QTest::mouseClick(dock.findChild<QPushButton*>(QStringLiteral("pbRemoveAttachment")), Qt::LeftButton);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(attachments.count(), 2);
        QCOMPARE(treeLines(tree->topLevelItem(0)), QStringList({"Model", "  Origin", "    track.pie", "    track-right.pie"}));

        // With the model selected there is nothing to remove or move.
        tree->setCurrentItem(tree->topLevelItem(0));
        QVERIFY(!dock.findChild<QPushButton*>(QStringLiteral("pbRemoveAttachment"))->isEnabled());
        QVERIFY(!mount->isEnabled());
    }
};

QTEST_MAIN(AttachmentDockTest)
#include "attachmentdock_test.moc"
