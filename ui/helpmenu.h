#pragma once

#include "translatedmenu.h"

class QMainWindow;
class QTextBrowser;
class QtGLView;

// The Help menu: "Keyboard and Mouse" (a window with the view's keys and mouse actions and
// the menus' shortcuts) and "About ORVA". The view's own help window (H) shows the same texts.
class HelpMenu : public TranslatedMenu {
    Q_OBJECT

public:
    HelpMenu(QtGLView* viewer, QMainWindow* window);

public slots:
    // Makes the texts from the shortcuts as they are now and hands them to the view. Runs
    // once the window is built; call it again after a shortcut changed.
    void updateTexts();
    void showKeyboardAndMouse();
    void showAbout();

private:
    QtGLView* m_viewer;
    QMainWindow* m_window;
    QTextBrowser* m_keyboardAndMouse = nullptr;
};
