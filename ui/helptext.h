#pragma once

#include <QString>

class QWidget;
class QtGLView;

// ORVA's help texts, as rich text. They are made from the shortcuts as they are set, so they
// stay true when a key binding changes.

// The 3D view's keys that are bound, with what they do.
QString viewerKeysHelp(const QtGLView& viewer);
// The 3D view's mouse actions.
QString viewerMouseHelp();
// The window's keys (windowkeys.h), each with its menu and command.
QString windowKeysHelp(const QWidget& window);
// The whole "Keyboard and Mouse" text: the view's mouse actions and keys, then the window's.
QString keyboardAndMouseHelp(const QtGLView& viewer, const QWidget& window);
// Version, and the formats read and written.
QString aboutText();
