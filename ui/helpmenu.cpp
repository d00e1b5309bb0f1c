/*
 * Collects the help texts, hands them to the view and shows them in a window of their own.
 * updateTexts() passes the view the combined text, the keys and the mouse part;
 * showKeyboardAndMouse() runs it first and then takes the text from the view, so shortcuts changed
 * in the meantime are included.
 */
#include "helpmenu.h"

#include "helptext.h"
#include "qtglview.h"

#include <QAction>
#include <QMainWindow>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>

HelpMenu::HelpMenu(QtGLView* viewer, QMainWindow* window)
    : TranslatedMenu("HelpMenu", QT_TRANSLATE_NOOP("HelpMenu", "Help"), window), m_viewer(viewer), m_window(window)
{
    setObjectName(QStringLiteral("menuHelp"));
    QAction* keys = addTranslatedAction(QT_TRANSLATE_NOOP("HelpMenu", "Keyboard and Mouse"));
    connect(keys, &QAction::triggered, this, &HelpMenu::showKeyboardAndMouse);
    keys->setObjectName(QStringLiteral("actionKeyboardAndMouse"));
    QAction* about = addTranslatedAction(QT_TRANSLATE_NOOP("HelpMenu", "About ORVA"));
    connect(about, &QAction::triggered, this, &HelpMenu::showAbout);
    about->setObjectName(QStringLiteral("actionAboutOrva"));
    // The window adds its menus and shortcuts after this menu exists.
    QTimer::singleShot(0, this, &HelpMenu::updateTexts);
}

void HelpMenu::updateTexts()
{
    m_viewer->setHelpTexts(keyboardAndMouseHelp(*m_viewer, *m_window),
                           viewerKeysHelp(*m_viewer) + windowKeysHelp(*m_window), viewerMouseHelp());
}

void HelpMenu::showKeyboardAndMouse()
{
    updateTexts();
    // The window is made on first use and then kept. As a child of the main window it is deleted
    // with it, and Qt::Window makes it a separate window all the same.
    if (!m_keyboardAndMouse) {
        m_keyboardAndMouse = new QTextBrowser(m_window);
        m_keyboardAndMouse->setObjectName(QStringLiteral("keyboardAndMouseHelp"));
        m_keyboardAndMouse->setWindowFlags(Qt::Window);
        m_keyboardAndMouse->setWindowTitle(tr("Keyboard and Mouse - ORVA"));
        m_keyboardAndMouse->resize(560, 640);
    }
    m_keyboardAndMouse->setHtml(m_viewer->helpString());
    m_keyboardAndMouse->show();
    // Brings a window that was already open to the front.
    m_keyboardAndMouse->raise();
}

void HelpMenu::showAbout()
{
    QMessageBox::about(m_window, tr("About ORVA"), aboutText());
}
