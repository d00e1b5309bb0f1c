/*
 * Builds the Place menu and turns its actions into signals; no model is changed here. One table
 * drives the turn commands: the constructor creates an action per row, in row order, and
 * changeEvent() relies on that order to find each action's short text again. The commands that
 * need no numbers are collected in two lists, so that other widgets can show the very same
 * actions. Only the move command asks for input before it emits.
 */
#include "placemenu.h"

#include "offsetdialog.h"

#include <QAction>
#include <QEvent>

namespace {

// One row per turn command. The texts are source strings that QT_TRANSLATE_NOOP merely marks for
// extraction; they are translated when used, so the table can stay constant while the language
// changes.
struct Turn {
    const char* objectName;
    const char* text;
    // On the transform dock's buttons.
    const char* shortText;
    MeshAxis axis;
    // Signed number of 90 degree steps: 1 is +90, -1 is -90 and 2 is 180 degrees.
    int quarterTurns;
};

// Quarter turns as the right hand turns about the axis: +90 takes y to z about x.
const Turn kTurns[] = {
    {"actionTurnXPlus90", QT_TRANSLATE_NOOP("PlaceMenu", "Turn +90\u00b0 about X"),
     QT_TRANSLATE_NOOP("PlaceMenu", "X +90\u00b0"), MeshAxisX, 1},
    {"actionTurnXMinus90", QT_TRANSLATE_NOOP("PlaceMenu", "Turn \u221290\u00b0 about X"),
     QT_TRANSLATE_NOOP("PlaceMenu", "X \u221290\u00b0"), MeshAxisX, -1},
    {"actionTurnX180", QT_TRANSLATE_NOOP("PlaceMenu", "Turn 180\u00b0 about X"),
     QT_TRANSLATE_NOOP("PlaceMenu", "X 180\u00b0"), MeshAxisX, 2},
    {"actionTurnYPlus90", QT_TRANSLATE_NOOP("PlaceMenu", "Turn +90\u00b0 about Y"),
     QT_TRANSLATE_NOOP("PlaceMenu", "Y +90\u00b0"), MeshAxisY, 1},
    {"actionTurnYMinus90", QT_TRANSLATE_NOOP("PlaceMenu", "Turn \u221290\u00b0 about Y"),
     QT_TRANSLATE_NOOP("PlaceMenu", "Y \u221290\u00b0"), MeshAxisY, -1},
    {"actionTurnY180", QT_TRANSLATE_NOOP("PlaceMenu", "Turn 180\u00b0 about Y"),
     QT_TRANSLATE_NOOP("PlaceMenu", "Y 180\u00b0"), MeshAxisY, 2},
    {"actionTurnZPlus90", QT_TRANSLATE_NOOP("PlaceMenu", "Turn +90\u00b0 about Z"),
     QT_TRANSLATE_NOOP("PlaceMenu", "Z +90\u00b0"), MeshAxisZ, 1},
    {"actionTurnZMinus90", QT_TRANSLATE_NOOP("PlaceMenu", "Turn \u221290\u00b0 about Z"),
     QT_TRANSLATE_NOOP("PlaceMenu", "Z \u221290\u00b0"), MeshAxisZ, -1},
    {"actionTurnZ180", QT_TRANSLATE_NOOP("PlaceMenu", "Turn 180\u00b0 about Z"),
     QT_TRANSLATE_NOOP("PlaceMenu", "Z 180\u00b0"), MeshAxisZ, 2},
};

} // namespace

PlaceMenu::PlaceMenu(QWidget* parent) : TranslatedMenu("PlaceMenu", QT_TRANSLATE_NOOP("PlaceMenu", "Place"), parent)
{
    setObjectName(QStringLiteral("menuPlace"));
    QAction* move = addTranslatedAction(QT_TRANSLATE_NOOP("PlaceMenu", "Move..."));
    move->setObjectName(QStringLiteral("actionMove"));
    connect(move, &QAction::triggered, this, &PlaceMenu::askForOffset);
    addSeparator();
    for (const Turn& turn : kTurns) {
        QAction* command = addCommand(turn.objectName, turn.text, m_turnActions);
        // Without a text of its own here, QAction would derive the icon text from the long menu
        // text.
        command->setIconText(tr(turn.shortText));
        // The lambda keeps its own copy of the row, so it does not depend on the loop variable.
        connect(command, &QAction::triggered, this, [this, turn] { emit turnRequested(turn.axis, turn.quarterTurns); });
    }
    connect(addCommand("actionZUpToYUp", QT_TRANSLATE_NOOP("PlaceMenu", "Z Up \u2192 Y Up"), m_otherActions), &QAction::triggered, this,
            &PlaceMenu::zUpRequested);
    addSeparator();
    connect(addCommand("actionCentre", QT_TRANSLATE_NOOP("PlaceMenu", "Centre"), m_otherActions), &QAction::triggered, this,
            [this] { emit centreRequested(false); });
    connect(addCommand("actionCentreInHeight", QT_TRANSLATE_NOOP("PlaceMenu", "Centre, Height Too"), m_otherActions),
            &QAction::triggered, this, [this] { emit centreRequested(true); });
    connect(addCommand("actionDropOntoFloor", QT_TRANSLATE_NOOP("PlaceMenu", "Drop onto Floor"), m_otherActions), &QAction::triggered,
            this, &PlaceMenu::floorRequested);
}

// Appends the new action to the given list, so the order of the calls in the constructor is the
// order of the list.
QAction* PlaceMenu::addCommand(const char* objectName, const char* text, QList<QAction*>& into)
{
    QAction* command = addTranslatedAction(text);
    command->setObjectName(QLatin1String(objectName));
    into << command;
    return command;
}

void PlaceMenu::askForOffset()
{
    OffsetDialog dialog(parentWidget());
    if (dialog.exec() == QDialog::Accepted)
        emit moveRequested(dialog.offset());
}

void PlaceMenu::changeEvent(QEvent* event)
{
    TranslatedMenu::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // Action i belongs to table row i because the constructor adds exactly one action per row to
    // this list; a further action without a row would make this loop read past the table.
    for (int i = 0; i < m_turnActions.size(); ++i)
        m_turnActions[i]->setIconText(tr(kTurns[i].shortText));
}
