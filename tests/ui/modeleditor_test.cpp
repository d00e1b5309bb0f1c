// The window's side of the model's edits: one undo step per edit, under its name, that puts
// the model back and forward, and the announcements the panels and the view follow.
#include "modeleditor.h"

#include "edits/connectoredits.h"
#include "edits/gamedataedits.h"
#include "edits/leveledits.h"
#include "modelbuilders.h"
#include "qkxm.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

class ModelEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editIsOneNamedUndoStep();
    void listChangesAreAnnounced_data();
    void listChangesAreAnnounced();
    void refusalLeavesStackAndModel();
    void preparationRunsFirst();

private:
    // The editor is built on the model and the stack, so it is made after them and cleanup takes
    // it away first.
    std::unique_ptr<QKXM> m_model;
    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<ModelEditor> m_editor;
};

void ModelEditorTest::init()
{
    m_model = std::make_unique<QKXM>();
    KXM body;
    // Level 1 has one connector and level 2 has none. The tests rely on both: one moves the
    // connector, another is refused for the lack of one.
    Mesh hull = makeTriangle("1");
    hull.addConnector({ 1, 2, 3 });
    body.addMesh(hull);
    body.addMesh(makeTriangle("2", 0, 5, 0));
    *m_model = body;
    // The model is filled before the stack and the editor exist, so each test starts with an
    // empty, clean stack.
    m_stack = std::make_unique<QUndoStack>();
    m_editor = std::make_unique<ModelEditor>(*m_model, *m_stack, nullptr);
}

void ModelEditorTest::cleanup()
{
    m_editor.reset();
    m_stack.reset();
    m_model.reset();
}

void ModelEditorTest::editIsOneNamedUndoStep()
{
    QSignalSpy edited(m_model.get(), &QKXM::modelEdited);
    QVERIFY(m_editor->apply([](KXM& m) { return moveConnector(m, 0, 0, { 7, 8, 9 }); }));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->undoText(), QStringLiteral("Move Connector"));
    QVERIFY(!m_stack->isClean());
    QCOMPARE(m_model->getMesh(0).getConnectors().at(0), (KXMConnector { 7, 8, 9 }));
    // QUndoStack::push() calls redo() itself, so a count of 1 shows that the edit is not announced
    // once by apply and again by the push.
    QCOMPARE(edited.count(), 1);

    m_stack->undo();
    QCOMPARE(m_model->getMesh(0).getConnectors().at(0), (KXMConnector { 1, 2, 3 }));
    // A new stack is clean at its start, and undoing the only step leads back there.
    QVERIFY(m_stack->isClean());
    QCOMPARE(edited.count(), 2);
    m_stack->redo();
    QCOMPARE(m_model->getMesh(0).getConnectors().at(0), (KXMConnector { 7, 8, 9 }));
    QCOMPARE(edited.count(), 3);
}

void ModelEditorTest::listChangesAreAnnounced_data()
{
    // An index into the edits array of the test, so the rows and the array have to keep the same
    // order.
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("announcements");
    QTest::addColumn<int>("levels");
    QTest::newRow("connector: the list stays") << 0 << 0 << 2;
    QTest::newRow("TYPE: the list stays") << 1 << 0 << 2;
    QTest::newRow("level added") << 2 << 1 << 3;
    QTest::newRow("level deleted") << 3 << 1 << 1;
}

void ModelEditorTest::listChangesAreAnnounced()
{
    QFETCH(int, edit);
    QFETCH(int, announcements);
    QFETCH(int, levels);
    const std::function<EditResult(KXM&)> edits[] = {
        [](KXM& m) {
            return addConnector(m, 1, { 0, 0, 0 });
        },
        [](KXM& m) { return setTypeBits(m, 0x800); },
        [](KXM& m) { return addLevel(m); },
        [](KXM& m) { return deleteLevel(m, 0); },
    };
    // Only changes to the list of levels are counted here, so edits within a level or of the TYPE
    // leave this spy at 0.
    QSignalSpy listed(m_model.get(), &QKXM::meshCountChanged);
    QVERIFY(m_editor->apply(edits[edit]));
    QCOMPARE(listed.count(), announcements);
    QCOMPARE(m_model->meshCount(), levels);
    m_stack->undo();
    // The undo announces as often as the edit did: 2 in all for a level added or deleted, still 0
    // for the others.
    QCOMPARE(listed.count(), 2 * announcements);
    QCOMPARE(m_model->meshCount(), 2);
    // Only the TYPE row sets bits, 0x800, and its undo has to take them back.
    QCOMPARE(m_model->model().gameData().typeBits, 0u);
}

void ModelEditorTest::refusalLeavesStackAndModel()
{
    QSignalSpy refused(m_editor.get(), &ModelEditor::refused);
    QSignalSpy edited(m_model.get(), &QKXM::modelEdited);
    // Level index 1 is the triangle without connectors. The message counts levels from 1 but
    // connectors from 0, hence "level 2" and "connector 0".
    QVERIFY(!m_editor->apply([](KXM& m) { return removeConnector(m, 1, 0); }));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("level 2 has no connector 0: it has no connectors"));
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(edited.count(), 0);
}

void ModelEditorTest::preparationRunsFirst()
{
    // No count can be -1, so the value left unchanged would show that the preparation never ran.
    int connectorsSeen = -1;
    m_editor->setPreparation(
        [this, &connectorsSeen] { connectorsSeen = static_cast<int>(m_model->getMesh(0).connectorCount()); });
    QSignalSpy warned(m_editor.get(), &ModelEditor::warned);
    QVERIFY(m_editor->apply([](KXM& m) { return addConnector(m, 0, { 0, 0, 0 }); }));
    // The edit adds a second connector, so seeing 1 proves that the preparation ran before it.
    QCOMPARE(connectorsSeen, 1);
    QVERIFY(m_editor->apply([](KXM& m) { return setTypeBits(m, 0x200); }));
    // The spy has watched both edits, so the connector gave no warning and the TYPE gave one. A
    // warning, unlike a refusal, lets the edit through.
    QCOMPARE(warned.count(), 1);
    QVERIFY(warned.at(0).at(0).toStringList().at(0).startsWith(QStringLiteral("TYPE bit 0x200 (textured)")));
}

QTEST_MAIN(ModelEditorTest)
#include "modeleditor_test.moc"
