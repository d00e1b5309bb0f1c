/*
 * Builds a menu from untranslated texts, storing each action's source text as a property on the
 * action, from which changeEvent() looks up the new translation.
 */
#include "translatedmenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

namespace {
const char* const kSourceTextProperty = "sourceText";
}

TranslatedMenu::TranslatedMenu(const char* context, const char* title, QWidget* parent)
    : QMenu(parent), m_context(context), m_title(title)
{
    setTitle(translated(m_title));
}

QAction* TranslatedMenu::addTranslatedAction(const char* text)
{
    QAction* action = addAction(translated(text));
    action->setProperty(kSourceTextProperty, QByteArray(text));
    return action;
}

void TranslatedMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setTitle(translated(m_title));
        for (QAction* action : actions()) {
            const QByteArray source = action->property(kSourceTextProperty).toByteArray();
            // Separators and actions added by other means carry no source text and keep what they
            // show.
            if (!source.isEmpty())
                action->setText(translated(source.constData()));
        }
    }
    QMenu::changeEvent(event);
}

QString TranslatedMenu::translated(const char* text) const
{
    return QCoreApplication::translate(m_context, text);
}
