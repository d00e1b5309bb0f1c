#pragma once

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <utility>

// An undoable change recorded as the state before and after it: undo puts the state before
// back, redo the state after. The change has already been made when the command is pushed,
// so the first redo (the one QUndoStack::push runs) does nothing.
template <typename State>
class StateCommand : public QUndoCommand {
public:
    using Apply = std::function<void(const State&)>;

    StateCommand(const QString& text, State before, State after, Apply apply)
        : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)), m_apply(std::move(apply))
    {
    }

    void undo() override { m_apply(m_before); }
    void redo() override
    {
        if (m_isPushed)
            m_apply(m_after);
        m_isPushed = true;
    }

private:
    State m_before;
    State m_after;
    Apply m_apply;
    bool m_isPushed = false;
};
