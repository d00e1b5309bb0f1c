#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <vector>

class QWidget;

// The one table of the window's keys: each command that has keys, named by its action's
// object name. The window's actions get their shortcuts from it, and Help > Keyboard and Mouse
// lists it; the 3D view's own keys are the viewer's (they follow its bindings).
struct WindowKey {
    const char* action;
    QList<QKeySequence> keys;
};
const std::vector<WindowKey>& windowKeys();

// Gives every action of the table that the window holds its keys.
void applyWindowKeys(QWidget& window);
