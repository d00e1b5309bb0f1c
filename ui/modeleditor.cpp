#include "modeleditor.h"

#include "qkxm.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace {

// One made edit: undo and redo each put back what the other replaced. The edit is made
// when the command is pushed, so the first redo (the one QUndoStack::push runs) does nothing.
class EditCommand : public QUndoCommand {
public:
    EditCommand(QKXM& model, ModelChange change)
        : QUndoCommand(QString::fromStdString(change.name))
        , m_model(model)
        , m_change(std::move(change))
    {
    }

    void undo() override { m_change = m_model.revertChange(m_change); }
    void redo() override
    {
        if (m_isPushed)
            m_change = m_model.revertChange(m_change);
        m_isPushed = true;
    }

private:
    QKXM& m_model;
    ModelChange m_change;
    bool m_isPushed = false;
};

} // namespace

ModelEditor::ModelEditor(QKXM& model, QUndoStack& undoStack, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_undoStack(undoStack)
{
}

bool ModelEditor::apply(const std::function<EditResult(KXM&)>& edit)
{
    if (m_prepare)
        m_prepare();
    EditResult result = m_model.applyEdit(edit);
    if (!result.isDone()) {
        emit refused(QString::fromStdString(result.error));
        return false;
    }
    m_undoStack.push(new EditCommand(m_model, std::move(result.change)));
    if (!result.warnings.empty()) {
        QStringList warnings;
        for (const std::string& warning : result.warnings)
            warnings << QString::fromStdString(warning);
        emit warned(warnings);
    }
    return true;
}
