// The Attach dialog says why OK cannot be pressed: no file named, or a level without
// connectors, and OK is pressable once both are set.
#include "panels/attachdialog.h"

#include "kxm.h"
#include "modelbuilders.h"
#include "qkxm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// A host of one triangle per level, each level with the connectors counted.
KXM hostWithConnectors(const std::vector<int>& counts)
{
    KXM host;
    for (const int count : counts) {
        Mesh mesh = makeMesh("level", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        // Connectors stand apart along y: a count of 3 puts them at y = 0, 1 and 2. A count of 0
        // leaves the level without any.
        for (int i = 0; i < count; ++i)
            mesh.addConnector({0.0f, static_cast<float>(i), 0.0f});
        host.addMesh(mesh);
    }
    return host;
}

} // namespace

class AttachDialogTest : public QObject {
    Q_OBJECT

private slots:
    void okWaitsForAFileAndAConnector_data()
    {
        QTest::addColumn<QList<int>>("connectors"); // per level of the host
        // Counted from 0, as the combo box does, while the messages count from 1: level 0 is
        // "Level 1" in the text.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem"); // empty: OK is enabled
        // The level chosen has no connectors either, but when no level has one the message is
        // about the whole model, since choosing another level would not help.
        QTest::newRow("no connector in the model")
            << QList<int>{0, 0} << 1 << "turret.pie" << "The model has no connectors to attach at.";
        QTest::newRow("a level without connectors")
            << QList<int>{0, 2} << 0 << "turret.pie" << "Level 1 has no connectors: choose a level that has.";
        // Two spaces count as no name at all.
        QTest::newRow("no file named") << QList<int>{0, 2} << 1 << "  " << "Choose the model to attach.";
        QTest::newRow("a file and a level with connectors") << QList<int>{0, 2} << 1 << "turret.pie" << "";
    }

    void okWaitsForAFileAndAConnector()
    {
        QFETCH(QList<int>, connectors);
        QFETCH(int, level);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        const KXM host = hostWithConnectors(std::vector<int>(connectors.begin(), connectors.end()));
        AttachDialog dialog(host, [] { return QString(); }, nullptr);
        dialog.show();
        // A child widget is visible only while its window is, so the label's visibility means
        // something only once the dialog is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit*>(QStringLiteral("attachFile"))->setText(file);
        dialog.findChild<QComboBox*>(QStringLiteral("attachLevel"))->setCurrentIndex(level);
        const auto* shown = dialog.findChild<QLabel*>(QStringLiteral("attachProblem"));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // A hidden label counts as no problem, whatever text it may still hold.
        QCOMPARE(shown->isVisible() ? shown->text() : QString(), problem);
        QCOMPARE(ok->isEnabled(), problem.isEmpty());
        // A click on OK closes the dialog only when it may.
        ok->click();
        // click() does nothing on a disabled button, so the dialog then stays open with its
        // initial result, which is not Accepted.
        QCOMPARE(dialog.result() == QDialog::Accepted, problem.isEmpty());
        QCOMPARE(dialog.isVisible(), !problem.isEmpty());
    }

    // A part at the origin needs no connector; a part attached before can carry the new one,
    // and its levels and connectors are the ones offered.
    void attachesAtTheOriginOrOnAPart()
    {
        QKXM host;
        // The host's only level has no connectors, so what is left to attach at is the origin or a
        // part.
        host.addMesh(hostWithConnectors({0}).getMesh(0));
        Attachments attachments(host.drawing());
        // The part sits at the origin and has two levels, the second with three connectors.
        attachments.add(hostWithConnectors({0, 3}), QStringLiteral("/units/turret.pie"), {0, 0, true}, {});

        // The dialog is given a pointer to the attachments, which are declared before it and so
        // outlive it.
        AttachDialog dialog(host.model(), [] { return QString(); }, nullptr, &attachments);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit*>(QStringLiteral("attachFile"))->setText(QStringLiteral("track.pie"));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // A file is named, so it is the missing connector that keeps OK disabled.
        QVERIFY(!ok->isEnabled());
        dialog.findChild<QCheckBox*>(QStringLiteral("attachOrigin"))->setChecked(true);
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.mount().isAtOrigin, true);
        // Until a carrier is chosen, the part goes on the edited model.
        QCOMPARE(dialog.mount().carrier, Attachments::kEditedModel);

        dialog.findChild<QCheckBox*>(QStringLiteral("attachOrigin"))->setChecked(false);
        auto* carrier = dialog.findChild<QComboBox*>(QStringLiteral("attachCarrier"));
        // Item 0 is the edited model, so the parts start at item 1. The name shown is the file's,
        // without its folder.
        QCOMPARE(carrier->itemText(1), QStringLiteral("Part 1: turret.pie"));
        carrier->setCurrentIndex(1);
        auto* level = dialog.findChild<QComboBox*>(QStringLiteral("attachLevel"));
        // The host has one level, so a count of 2 shows that the list now follows the part.
        QCOMPARE(level->count(), 2);
        level->setCurrentIndex(1);
        QVERIFY(ok->isEnabled());
        // Connectors are counted from 0, so three of them give a maximum of 2.
        QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("attachConnector"))->maximum(), 2);
        dialog.findChild<QSpinBox*>(QStringLiteral("attachConnector"))->setValue(2);
        const Attachments::Mount chosen = dialog.mount();
        // The carrier is the part's index, one less than its place in the combo box: item 1 is
        // part 0.
        QCOMPARE(chosen.carrier, 0);
        QCOMPARE(chosen.level, 1);
        QCOMPARE(chosen.connector, 2);
        QCOMPARE(chosen.isAtOrigin, false);
    }
};

QTEST_MAIN(AttachDialogTest)
#include "attachdialog_test.moc"
