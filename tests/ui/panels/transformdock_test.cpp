/*
 * Drives a TransformDock through its widgets with keystrokes and mouse clicks, then checks the
 * signals it emits and what its controls show. Each test builds its own dock, so no widget state
 * passes from one to the next; they share the default locale set before the first of them.
 * Functions ending in _data fill a table, and Qt runs the test of the same name once per row.
 * Where a QSignalSpy is created matters: it counts the emissions after that point, so steps of the
 * setup stay out of the counts when the spy comes after them.
 */
#include "panels/transformdock.h"

#include "widgettesting.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolBox>

namespace {

// Moves a non-editable combo box to the row with the keyboard, as a user would.
void selectRow(QComboBox* combo, int row)
{
    // Home goes to row 0 from wherever the box stood, so the number of Down presses equals the
    // row: row 2 is Home, Down, Down. The rows passed on the way are selected too, and a spy sees
    // their signals.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    // A failing QCOMPARE leaves this helper, not the calling test, which goes on with the failure
    // already recorded.
    QCOMPARE(combo->currentIndex(), row);
}

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Types over the spin box's whole text, one keystroke at a time.
void typeInto(QDoubleSpinBox* spinBox, const QString& text)
{
    // With the old text selected, the first key replaces it; otherwise the digits would be mixed
    // into the number already shown.
    spinBox->selectAll();
    QTest::keyClicks(spinBox, text);
}

} // namespace

class TransformDockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void meshListAndRemoveButton_data();
    void meshListAndRemoveButton();
    void rebuildKeepsOrDropsSelection_data();
    void rebuildKeepsOrDropsSelection();
    void typedFactorGoesToSelectedAxis();
    void sliderSetsWholeFactors();
    void mirrorCodes_data();
    void mirrorCodes();
    void requestsCarryTheSelectedMesh();
    void meshChangeAppliesBeforeAnnouncing();
    void closingAppliesOnce();
    void languageChangeRestoresTexts();
};

// Qt calls this once before the first test, so before any dock exists to pick up the default
// locale.
void TransformDockTest::initTestCase()
{
    // The expected spin box texts use "." as decimal point.
    QLocale::setDefault(QLocale::c());
}

void TransformDockTest::meshListAndRemoveButton_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("removable");

    // Row 0 stands for the whole model; the mesh with index i sits in row i + 1 and shows that
    // one-based number with its name in brackets.
    const QStringList one{"All meshes", "1 [hull]"};
    const QStringList two{"All meshes", "1 [hull]", "2 [body]"};
    QTest::newRow("no meshes") << 0 << QStringList() << 0 << QStringList{"All meshes"} << false;
    QTest::newRow("one mesh, all") << 1 << QStringList{"hull"} << 0 << one << false;
    QTest::newRow("one mesh, the last cannot go") << 1 << QStringList{"hull"} << 1 << one << false;
    QTest::newRow("two meshes, all") << 2 << QStringList{"hull", "body"} << 0 << two << false;
    QTest::newRow("two meshes, first") << 2 << QStringList{"hull", "body"} << 1 << two << true;
    QTest::newRow("two meshes, second") << 2 << QStringList{"hull", "body"} << 2 << two << true;
    // The count decides how many rows there are, not the names: with one name for three meshes,
    // the other two show empty brackets. Row 3 can still be picked and removed.
    QTest::newRow("three meshes, names short") << 3 << QStringList{"a"} << 3
                                               << QStringList{"All meshes", "1 [a]", "2 []", "3 []"} << true;
}

void TransformDockTest::meshListAndRemoveButton()
{
    QFETCH(int, count);
    QFETCH(QStringList, names);
    QFETCH(int, row);
    QFETCH(QStringList, items);
    QFETCH(bool, removable);

    TransformDock dock;
    QSignalSpy active(&dock, &TransformDock::setActiveMeshIdx);
    dock.setMeshCount(count, names);
    auto* meshes = child<QComboBox>(dock, "cbMeshIdx");
    QCOMPARE(itemTexts(meshes), items);
    // Filling the list announces the active mesh once, with -1 for all meshes. That holds for an
    // empty model too.
    QCOMPARE(active.count(), 1);
    QCOMPARE(active.last().at(0).toInt(), -1);

    selectRow(meshes, row);
    QCOMPARE(child<QPushButton>(dock, "pbRemoveMesh")->isEnabled(), removable);
    // The last emission counts, because the keyboard passes the rows before: row 3 emits 0, 1 and
    // 2. For row 0 nothing changes, and the -1 from filling the list is still the last.
    QCOMPARE(active.last().at(0).toInt(), row - 1);
}

void TransformDockTest::rebuildKeepsOrDropsSelection_data()
{
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<int>("rowAfter");

    // The model reports one mesh fewer after a removal.
    QTest::newRow("third mesh gone: back to all") << 3 << 0;
    QTest::newRow("second mesh still there") << 2 << 2;
}

void TransformDockTest::rebuildKeepsOrDropsSelection()
{
    QFETCH(int, selectedRow);
    QFETCH(int, rowAfter);

    TransformDock dock;
    dock.setMeshCount(3, {"a", "b", "c"});
    auto* meshes = child<QComboBox>(dock, "cbMeshIdx");
    selectRow(meshes, selectedRow);

    // Created after the selection, so it counts the rebuild alone. One signal is expected whether
    // the selection survives (row 2, index 1) or falls back to row 0 (index -1).
    QSignalSpy active(&dock, &TransformDock::setActiveMeshIdx);
    dock.setMeshCount(2, {"a", "b"});
    QCOMPARE(meshes->currentIndex(), rowAfter);
    QCOMPARE(active.count(), 1);
    QCOMPARE(active.at(0).at(0).toInt(), rowAfter - 1);
    // Two meshes are left, so a picked mesh is never the last one and the row alone decides.
    QCOMPARE(child<QPushButton>(dock, "pbRemoveMesh")->isEnabled(), rowAfter != 0);
}

void TransformDockTest::typedFactorGoesToSelectedAxis()
{
    TransformDock dock;
    auto* axis = child<QComboBox>(dock, "comboBox");
    auto* spinBox = child<QDoubleSpinBox>(dock, "doubleSpinBox");
    QSignalSpy uniform(&dock, &TransformDock::scaleXYZChanged);
    QSignalSpy alongY(&dock, &TransformDock::scaleYChanged);

    selectRow(axis, 2);
    QCOMPARE(axis->currentText(), QStringLiteral("Y"));
    typeInto(spinBox, "2.5");
    // Three keys make two signals: "2" gives 2.0, "2." leaves the value as it is, and "2.5" gives
    // 2.5.
    QCOMPARE(alongY.count(), 2);
    QCOMPARE(alongY.at(0).at(0).toDouble(), 2.0);
    QCOMPARE(alongY.at(1).at(0).toDouble(), 2.5);

    // Switching the axis shows that axis's factor and emits nothing.
    selectRow(axis, 0);
    QCOMPARE(spinBox->value(), 1.0);
    selectRow(axis, 2);
    QCOMPARE(spinBox->value(), 2.5);
    QCOMPARE(alongY.count(), 2);
    // Neither passing the other axes nor showing their factors may look like an edit of the
    // uniform scale.
    QCOMPARE(uniform.count(), 0);
}

void TransformDockTest::sliderSetsWholeFactors()
{
    TransformDock dock;
    auto* slider = child<QSlider>(dock, "horizontalSlider");
    QCOMPARE(slider->value(), 1);
    QSignalSpy uniform(&dock, &TransformDock::scaleXYZChanged);

    // The slider goes from 1 over 0, -1 and -2 to -3, and each step emits once, zero included.
    for (int step = 0; step < 4; ++step)
        QTest::keyClick(slider, Qt::Key_Down);
    QCOMPARE(slider->value(), -3);
    QCOMPARE(child<QDoubleSpinBox>(dock, "doubleSpinBox")->text(), QStringLiteral("-3.00000"));
    QCOMPARE(uniform.count(), 4);
    QCOMPARE(uniform.last().at(0).toDouble(), -3.0);
}

void TransformDockTest::mirrorCodes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("global");
    QTest::addColumn<int>("code");

    // The code is the axis, 0 to 2 for X to Z, plus 3 for a global mirror: global Y is 1 + 3 = 4.
    QTest::newRow("X") << "pbMirrorX" << false << 0;
    QTest::newRow("Y") << "pbMirrorY" << false << 1;
    QTest::newRow("Z") << "pbMirrorZ" << false << 2;
    QTest::newRow("global X") << "pbMirrorX" << true << 3;
    QTest::newRow("global Y") << "pbMirrorY" << true << 4;
    QTest::newRow("global Z") << "pbMirrorZ" << true << 5;
}

void TransformDockTest::mirrorCodes()
{
    QFETCH(QString, button);
    QFETCH(bool, global);
    QFETCH(int, code);

    TransformDock dock;
    // The mirror controls sit on this page. It is made current and the dock is shown, so that the
    // clicks meet visible widgets that have been laid out.
    child<QToolBox>(dock, "toolBox")->setCurrentWidget(child<QWidget>(dock, "pageMirror"));
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    QSignalSpy mirror(&dock, &TransformDock::mirrorAxis);
    QSignalSpy apply(&dock, &TransformDock::applyTransformations);

    auto* globalMirror = child<QCheckBox>(dock, "cbGlobalMirror");
    if (global)
        QTest::mouseClick(globalMirror, Qt::LeftButton);
    // Checked in both cases: the box starts unchecked, and the click did reach it.
    QCOMPARE(globalMirror->isChecked(), global);
    QTest::mouseClick(child<QPushButton>(dock, button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(mirror.count(), 1);
    QCOMPARE(mirror.at(0).at(0).toInt(), code);
    // Mirroring is a request of its own and must not apply a pending scale as a side effect.
    QCOMPARE(apply.count(), 0);
}

void TransformDockTest::requestsCarryTheSelectedMesh()
{
    TransformDock dock;
    dock.setMeshCount(3, {"a", "b", "c"});
    selectRow(child<QComboBox>(dock, "cbMeshIdx"), 2);
    QSignalSpy rewind(&dock, &TransformDock::reverseWindings);
    QSignalSpy remove(&dock, &TransformDock::removeMeshIdx);

    // Nothing answers the signals here, so the list keeps its three meshes and row 2 stays
    // selected for the second click. Both requests carry index 1.
    QTest::mouseClick(child<QPushButton>(dock, "pb_revWindings"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dock, "pbRemoveMesh"), Qt::LeftButton);
    QCOMPARE(rewind.count(), 1);
    QCOMPARE(rewind.at(0).at(0).toInt(), 1);
    QCOMPARE(remove.count(), 1);
    QCOMPARE(remove.at(0).at(0).toInt(), 1);
}

void TransformDockTest::meshChangeAppliesBeforeAnnouncing()
{
    TransformDock dock;
    dock.setMeshCount(2, {"a", "b"});
    auto* spinBox = child<QDoubleSpinBox>(dock, "doubleSpinBox");
    // Leaves a factor pending that the change of mesh has to flush.
    typeInto(spinBox, "3");

    QStringList order;
    // Both handlers write to one list, which shows the order across the two signals; separate
    // spies would give just their counts.
    connect(&dock, &TransformDock::applyTransformations, [&order] { order << "apply"; });
    connect(&dock, &TransformDock::setActiveMeshIdx, [&order](int index) { order << QString("active %1").arg(index); });
    QSignalSpy uniform(&dock, &TransformDock::scaleXYZChanged);

    selectRow(child<QComboBox>(dock, "cbMeshIdx"), 1);
    QCOMPARE(order, (QStringList{"apply", "active 0"}));
    // The flush resets the controls quietly: the model resets its own preview.
    QCOMPARE(spinBox->value(), 1.0);
    QCOMPARE(child<QSlider>(dock, "horizontalSlider")->value(), 1);
    QCOMPARE(uniform.count(), 0);
}

void TransformDockTest::closingAppliesOnce()
{
    QMainWindow window;
    // The window owns the dock as its parent and deletes it.
    auto* dock = new TransformDock(&window);
    window.addDockWidget(Qt::TopDockWidgetArea, dock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    typeInto(child<QDoubleSpinBox>(*dock, "doubleSpinBox"), "2");
    // Created after typing, so it counts what closing causes. The close button is found by the
    // object name Qt gives it in the title bar.
    QSignalSpy apply(dock, &TransformDock::applyTransformations);

    QTest::mouseClick(child<QAbstractButton>(*dock, "qt_dockwidget_closebutton"), Qt::LeftButton);
    QVERIFY(!dock->isVisible());
    QCOMPARE(apply.count(), 1);
    QCOMPARE(child<QDoubleSpinBox>(*dock, "doubleSpinBox")->value(), 1.0);
}

void TransformDockTest::languageChangeRestoresTexts()
{
    TransformDock dock;
    auto* axis = child<QComboBox>(dock, "comboBox");
    selectRow(axis, 3);
    typeInto(child<QDoubleSpinBox>(dock, "doubleSpinBox"), "4");
    // The texts are spoiled first; otherwise they would match below even if the event did nothing.
    dock.setWindowTitle("changed");
    axis->setItemText(0, "changed");
    child<QComboBox>(dock, "cbMeshIdx")->setItemText(0, "changed");

    QEvent languageChange(QEvent::LanguageChange);
    // sendEvent returns after the dock has handled the event, so the texts can be compared at
    // once.
    QCoreApplication::sendEvent(&dock, &languageChange);
    QCOMPARE(dock.windowTitle(), QStringLiteral("Transformations"));
    QCOMPARE(itemTexts(axis), (QStringList{"XYZ", "X", "Y", "Z"}));
    QCOMPARE(child<QComboBox>(dock, "cbMeshIdx")->itemText(0), QStringLiteral("All meshes"));
    // The items are renamed in place: the axis and the factor shown still belong together.
    QCOMPARE(axis->currentIndex(), 3);
    QCOMPARE(child<QDoubleSpinBox>(dock, "doubleSpinBox")->value(), 4.0);
}

QTEST_MAIN(TransformDockTest)
#include "transformdock_test.moc"
