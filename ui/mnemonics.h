#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// The letter a menu text is reached by with Alt (or, in an open menu, alone): the character
// after its single "&", lower-cased; a null character when it has none ("&&" is a plain "&").
QChar mnemonicOf(const QString& text);

// The text as shown, without its mnemonic mark: "Save &As..." shows as "Save As...".
QString withoutMnemonic(const QString& text);

// Gives every entry of the list that has no mnemonic the first free letter of its text, a
// word's first letter before any other; entries that chose their own keep it. The shown texts
// stay as they are. An entry whose letters are all taken stays without one.
void assignMnemonics(const QList<QAction*>& entries);

// Keeps the titles of a menu bar and the entries of its menus reachable by Alt-letters, no two
// the same in one menu: the titles as menus come and their texts change (a language change),
// the entries each time their menu is about to show, since some change their text as the
// window is used ("Undo Mirror") and some menus are filled only then (Recent).
class MnemonicKeeper : public QObject {
    Q_OBJECT

public:
    explicit MnemonicKeeper(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepTitles();
    void watch(QMenu* menu);

    QMenuBar* m_bar;
    bool m_isTitlesPending = false;
};
