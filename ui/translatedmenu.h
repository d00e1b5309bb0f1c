#pragma once

#include <QMenu>

class QEvent;

// A menu whose title and action texts follow the language: each text is kept as written
// (marked with QT_TRANSLATE_NOOP in the menu's context) and translated again on every
// language change.
class TranslatedMenu : public QMenu {
public:
    TranslatedMenu(const char* context, const char* title, QWidget* parent);

protected:
    QAction* addTranslatedAction(const char* text);
    void changeEvent(QEvent* event) override;

private:
    QString translated(const char* text) const;

    const char* m_context;
    const char* m_title;
};
