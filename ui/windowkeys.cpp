/*
 * Holds the table that pairs action names with key sequences, and hands those keys to a window's
 * actions. Some entries are fixed, others come from the platform's standard bindings.
 * applyWindowKeys must run once the actions exist and have their object names, as it looks them up
 * only at that moment.
 */
#include "windowkeys.h"

#include <QAction>
#include <QWidget>

namespace {

// The list depends on the platform and may hold several sequences or none.
QList<QKeySequence> standard(QKeySequence::StandardKey key)
{
    return QKeySequence::keyBindings(key);
}

QList<QKeySequence> saveAsKeys()
{
    // Some desktops have no Save As key of their own.
    QList<QKeySequence> keys = standard(QKeySequence::SaveAs);
    const QKeySequence ctrlShiftS(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    // An empty list becomes just Ctrl+Shift+S; a list that has it already stays as it is, without
    // a duplicate. Otherwise it goes last, so the platform's own key remains the primary one.
    if (!keys.contains(ctrlShiftS))
        keys << ctrlShiftS;
    return keys;
}

} // namespace

const std::vector<WindowKey>& windowKeys()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    static const std::vector<WindowKey> keys{
        {"actionOpen", {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {"actionSave", standard(QKeySequence::Save)},
        {"actionSave_As", saveAsKeys()},
        {"actionClose", {QKeySequence(Qt::CTRL | Qt::Key_W)}},
        {"actionExit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {"actionUndo", standard(QKeySequence::Undo)},
        {"actionRedo", standard(QKeySequence::Redo)},
        {"actionClearSelection", {QKeySequence(Qt::Key_Escape)}},
        {"actionTransform", {QKeySequence(Qt::CTRL | Qt::Key_T)}},
        {"actionFrameModel", {QKeySequence(Qt::Key_F)}},
        {"actionFrontView", {QKeySequence(Qt::Key_1)}},
        {"actionSideView", {QKeySequence(Qt::Key_2)}},
        {"actionTopView", {QKeySequence(Qt::Key_3)}},
        {"actionMeasure", {QKeySequence(Qt::Key_M)}},
        {"actionPlayAnimation", {QKeySequence(Qt::Key_Space)}},
        {"actionPreviousFrame", {QKeySequence(Qt::Key_Comma)}},
        {"actionNextFrame", {QKeySequence(Qt::Key_Period)}},
        {"actionRewindAnimation", {QKeySequence(Qt::Key_Home)}},
        {"actionAttachAtConnector", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}},
        {"actionExportUvLayout", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)}},
        {"actionKeyboardAndMouse", standard(QKeySequence::HelpContents)},
    };
    return keys;
}

void applyWindowKeys(QWidget& window)
{
    // The search covers nested children, and names the window lacks are skipped. setShortcuts
    // replaces whatever shortcuts the action had.
    for (const WindowKey& key : windowKeys())
        if (auto* action = window.findChild<QAction*>(QLatin1String(key.action)))
            action->setShortcuts(key.keys);
}
