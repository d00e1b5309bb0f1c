// The main window's undoable changes: the Edit menu, the undo stack and the modified state.
#include "mainwindow.h"

#include "panels/typepanel.h"
#include "statecommand.h"
#include "ui_mainwindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// "Undo Mirror" when the stack names the change, plain "Undo" otherwise.
QString commandText(const QString& verb, const QString& change)
{
    // Both texts go in with one arg call, so a "%1" inside a change's name is not taken for a
    // place to fill.
    return change.isEmpty() ? verb : MainWindow::tr("%1 %2").arg(verb, change);
}

} // namespace

// Has to run before updateModified and retranslateEditActions, which find the menu and its actions
// by the object names given here.
void MainWindow::setupEditActions()
{
    auto* menu = new QMenu(tr("Edit"), this);
    menu->setObjectName(QStringLiteral("menuEdit"));
    ui->menuBar->insertMenu(ui->menuModel->menuAction(), menu);

    QAction* undoAction = menu->addAction(tr("Undo"));
    undoAction->setObjectName(QStringLiteral("actionUndo"));
    undoAction->setEnabled(false);
    QAction* redoAction = menu->addAction(tr("Redo"));
    redoAction->setObjectName(QStringLiteral("actionRedo"));
    redoAction->setEnabled(false);

    connect(undoAction, &QAction::triggered, this, &MainWindow::undo);
    connect(redoAction, &QAction::triggered, this, &MainWindow::redo);
    // Undo is not tied to canUndo alone, as redo is to canRedo: updateModified also enables it for
    // a scale preview that is not on the stack yet.
    connect(m_undoStack, &QUndoStack::canUndoChanged, this, &MainWindow::updateModified);
    connect(m_undoStack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    connect(m_undoStack, &QUndoStack::undoTextChanged, undoAction,
            [undoAction](const QString& change) { undoAction->setText(commandText(tr("Undo"), change)); });
    connect(m_undoStack, &QUndoStack::redoTextChanged, redoAction,
            [redoAction](const QString& change) { redoAction->setText(commandText(tr("Redo"), change)); });
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &MainWindow::updateModified);
}

void MainWindow::retranslateEditActions()
{
    findChild<QMenu*>(QStringLiteral("menuEdit"))->setTitle(tr("Edit"));
    findChild<QAction*>(QStringLiteral("actionUndo"))->setText(commandText(tr("Undo"), m_undoStack->undoText()));
    findChild<QAction*>(QStringLiteral("actionRedo"))->setText(commandText(tr("Redo"), m_undoStack->redoText()));
}

// Two things count as unsaved: a stack away from its clean mark, and a scale preview that differs
// from the saved one.
bool MainWindow::isModelModified() const
{
    return !m_undoStack->isClean() || hasUnsavedScale();
}

void MainWindow::updateModified()
{
    setWindowModified(isModelModified());
    // A pending preview can be undone before it is a command.
    findChild<QAction*>(QStringLiteral("actionUndo"))->setEnabled(m_undoStack->canUndo() || hasPendingScale());
}

// Factors of 1, 1, 1 change nothing, so a transform that is active with them does not count as
// pending.
bool MainWindow::hasPendingScale() const
{
    const Vertex<float> factors = model.previewFactors();
    return model.isTransformPending() && !(factors == Vertex<float>{1.0f, 1.0f, 1.0f});
}

// A preview counts as saved while both its factors and its mesh match the remembered ones. Saved
// as 2, 2, 2 on mesh 1, it is unsaved again at 3, 2, 2 or on mesh 2.
bool MainWindow::hasUnsavedScale() const
{
    if (!hasPendingScale())
        return false;
    return !m_savedPreview || !(m_savedPreview->factors == model.previewFactors())
           || m_savedPreview->mesh != model.getActiveMesh();
}

// With no scale pending the earlier record is dropped, so it cannot match a later preview by
// chance.
void MainWindow::rememberSavedPreview()
{
    m_savedPreview.reset();
    if (hasPendingScale())
        m_savedPreview = SavedPreview{model.previewFactors(), model.getActiveMesh()};
}

void MainWindow::applyPendingScale()
{
    if (!hasPendingScale()) {
        // Still resets the preview, as the dock has reset its factors.
        model.applyTransformations();
        return;
    }
    // Baking the preview that was saved makes the meshes what the file holds.
    const bool isSavedState = m_undoStack->isClean() && !hasUnsavedScale();
    // The undo state has to be copied before the preview is baked into the meshes. The saved state
    // is worked out earlier still, because baking ends the preview and recording moves the stack
    // off its clean mark.
    const MeshList before = meshesOf(model);
    model.applyTransformations();
    recordMeshChange(tr("Scale"), before);
    // The preview is now part of the meshes. If it was the saved one, the new "Scale" step becomes
    // the clean mark: the window stays unmodified, and undoing that step makes it modified.
    m_savedPreview.reset();
    if (isSavedState)
        m_undoStack->setClean();
}

// Does nothing without a pending scale. Meshes count from 0, so the index passed names none of
// them: with three meshes it is 3.
void MainWindow::commitPendingScale()
{
    if (hasPendingScale())
        model.removeMesh(model.meshCount());
}

// Call it after the edit, with the meshes copied before it; the new state is read from the model
// here. An edit that leaves the geometry the same adds no undo step.
void MainWindow::recordMeshChange(const QString& text, const MeshList& before, const Renumbering& renumbering)
{
    MeshList after = meshesOf(model);
    if (hasSameGeometry(before, after)) {
        updateModified();
        return;
    }
    // Each side with the renumbering that putting it back makes, so that parts on the
    // connectors follow the undo and the redo too.
    struct Side {
        MeshList meshes;
        Renumbering renumbering;
    };
    m_undoStack->push(new StateCommand<Side>(text, {before, renumbering.inverse()}, {std::move(after), renumbering},
                                             [this](const Side& side) {
                                                 restoreMeshes(model, side.meshes);
                                                 if (!side.renumbering.isEmpty())
                                                     followRenumbering(side.renumbering);
                                                 redraw();
                                             }));
    updateModified();
}

void MainWindow::changeTextures(const QString& text, const TextureSlots& slotTextures)
{
    // Choosing the same textures again leaves no empty step on the stack.
    if (slotTextures == m_textureSlots)
        return;
    // The old slots are taken from m_textureSlots, so this comes before the call below that
    // replaces them.
    m_undoStack->push(new StateCommand<TextureSlots>(text, m_textureSlots, slotTextures,
                                                     [this](const TextureSlots& state) { setTextureSlots(state); }));
    setTextureSlots(slotTextures);
}

// Records no undo step, which is why the commands can use it to put a state back. The type panel
// must exist by then.
void MainWindow::setTextureSlots(const TextureSlots& slotTextures)
{
    m_textureSlots = slotTextures;
    applyTextureSlots(model, slotTextures);
    m_typePanel->showType();
    redraw();
}

void MainWindow::undo()
{
    // A pending preview is the latest change: it becomes a command first, and is undone.
    commitPendingScale();
    m_undoStack->undo();
    // The stack signals a change of canUndo or clean, not each step, so the state is refreshed
    // here as well.
    updateModified();
}

void MainWindow::redo()
{
    // A preview that becomes a command here is pushed onto the stack, which discards the undone
    // steps; there is then nothing left to redo.
    commitPendingScale();
    m_undoStack->redo();
    updateModified();
}
