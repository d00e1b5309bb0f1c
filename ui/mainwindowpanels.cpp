// The game-data panels: each edits the model through the one ModelEditor, whose edits are
// steps of the window's undo stack; the window only shows what they say.
#include "mainwindow.h"

#include "modeleditor.h"
#include "panels/attachmentdock.h"
#include "qtglview.h"
#include "statusmessages.h"
#include "ui_mainwindow.h"

#include <QUndoStack>

void MainWindow::setupEditPanels()
{
    m_editor = new ModelEditor(model, *m_undoStack, this);
    m_editor->setPreparation([this] { commitPendingScale(); });
    connect(m_editor, &ModelEditor::refused, m_messages, &StatusMessages::show);
    connect(m_editor, &ModelEditor::warned, this,
            [this](const QStringList& warnings) { m_messages->show(warnings.join(QStringLiteral("; "))); });
    // Edits and their undo: what is drawn, measured and attached follows at once.
    connect(&model, &QKXM::modelEdited, this, [this] {
        updateSummary();
        updateModified();
        m_attachmentDock->showAttachments();
        ui->centralWidget->updateAnimation();
        redraw();
    });
}
