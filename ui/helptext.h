#pragma once

#include <QString>

class QMenuBar;
class QtGLView;

// ORVA's help texts, as rich text. They are made from the shortcuts as they are set, so they
// stay true when a key binding changes.

// The 3D view's keys that are bound, with what they do.
QString viewerKeysHelp(const QtGLView& viewer);
// The 3D view's mouse actions.
QString viewerMouseHelp();
// Every menu command of the menu bar that has a shortcut, menu by menu.
QString menuShortcutsHelp(const QMenuBar& menuBar);
// The whole "Keyboard and Mouse" text: the view's mouse actions and keys, then the menus'
// shortcuts.
QString keyboardAndMouseHelp(const QtGLView& viewer, const QMenuBar& menuBar);
// Version, and the formats read and written.
QString aboutText();
