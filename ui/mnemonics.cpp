#include "mnemonics.h"

#include <QAction>
#include <QActionEvent>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <vector>

namespace {

// Where each shown character stands in the text: "&&" shows one "&", a single "&" nothing.
struct ShownText {
    QString shown;
    std::vector<int> at;
    QChar mnemonic;
};

ShownText shownText(const QString& text)
{
    ShownText result;
    // A menu entry's text may carry its shortcut after a tab; only the part before it shows
    // as the name.
    const int end = text.indexOf(QLatin1Char('\t')) < 0 ? text.size() : text.indexOf(QLatin1Char('\t'));
    for (int i = 0; i < end; ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < end) {
            ++i;
            if (text.at(i) != QLatin1Char('&') && result.mnemonic.isNull())
                result.mnemonic = text.at(i).toLower();
        }
        result.shown += text.at(i);
        result.at.push_back(i);
    }
    return result;
}

// The characters of the shown text in the order they are tried: words' first letters, then
// the rest.
std::vector<int> candidates(const QString& shown)
{
    std::vector<int> first;
    std::vector<int> rest;
    for (int i = 0; i < shown.size(); ++i) {
        if (!shown.at(i).isLetterOrNumber())
            continue;
        const bool startsWord = i == 0 || !shown.at(i - 1).isLetterOrNumber();
        (startsWord ? first : rest).push_back(i);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

} // namespace

QChar mnemonicOf(const QString& text)
{
    return shownText(text).mnemonic;
}

QString withoutMnemonic(const QString& text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    return shownText(text).shown + (tab < 0 ? QString() : text.mid(tab));
}

namespace {

// The letters an entry may take, in the order it prefers them, each with where it stands in
// the text.
struct Choices {
    QAction* entry;
    QList<QChar> letters;
    QList<int> positions;
};

// Matches entries to letters: an entry takes its first free letter; when none is free, an
// entry placed before moves to another of its letters to make room, so a long menu finds a
// letter for every entry whenever one exists.
class LetterMatch {
public:
    LetterMatch(std::vector<Choices>& choices, const QSet<QChar>& taken) : m_choices(choices), m_taken(taken) {}

    // The index into the entry's letters it got, or -1.
    std::vector<int> match()
    {
        m_chosen.assign(m_choices.size(), -1);
        for (size_t entry = 0; entry < m_choices.size(); ++entry) {
            QSet<QChar> visited;
            place(entry, visited);
        }
        return m_chosen;
    }

private:
    bool place(size_t entry, QSet<QChar>& visited)
    {
        const QList<QChar>& letters = m_choices[entry].letters;
        for (int i = 0; i < letters.size(); ++i) {
            if (!m_taken.contains(letters.at(i)) && !m_owner.contains(letters.at(i))) {
                take(entry, i);
                return true;
            }
        }
        for (int i = 0; i < letters.size(); ++i) {
            const QChar letter = letters.at(i);
            if (m_taken.contains(letter) || visited.contains(letter))
                continue;
            visited.insert(letter);
            if (place(m_owner.value(letter), visited)) {
                take(entry, i);
                return true;
            }
        }
        return false;
    }

    void take(size_t entry, int index)
    {
        m_chosen[entry] = index;
        m_owner.insert(m_choices[entry].letters.at(index), entry);
    }

    std::vector<Choices>& m_choices;
    const QSet<QChar>& m_taken;
    QHash<QChar, size_t> m_owner;
    std::vector<int> m_chosen;
};

} // namespace

void assignMnemonics(const QList<QAction*>& entries)
{
    QSet<QChar> taken;
    std::vector<Choices> choices;
    for (QAction* entry : entries) {
        const QString text = entry->text();
        if (entry->isSeparator() || text.isEmpty())
            continue;
        const ShownText shown = shownText(text);
        if (!shown.mnemonic.isNull()) {
            taken.insert(shown.mnemonic);
            continue;
        }
        Choices choice{entry, {}, {}};
        for (const int i : candidates(shown.shown)) {
            const QChar letter = shown.shown.at(i).toLower();
            if (choice.letters.contains(letter))
                continue;
            choice.letters << letter;
            choice.positions << shown.at[static_cast<size_t>(i)];
        }
        choices.push_back(choice);
    }
    const std::vector<int> chosen = LetterMatch(choices, taken).match();
    for (size_t i = 0; i < choices.size(); ++i) {
        if (chosen[i] < 0)
            continue;
        QString marked = choices[i].entry->text();
        marked.insert(choices[i].positions.at(chosen[i]), QLatin1Char('&'));
        choices[i].entry->setText(marked);
    }
}

MnemonicKeeper::MnemonicKeeper(QMenuBar* bar) : QObject(bar), m_bar(bar)
{
    bar->installEventFilter(this);
    for (QAction* title : bar->actions())
        if (title->menu())
            watch(title->menu());
    keepTitles();
}

bool MnemonicKeeper::eventFilter(QObject* watched, QEvent* event)
{
    const bool isTitleEvent = event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged;
    if (watched == m_bar && isTitleEvent) {
        if (auto* title = static_cast<QActionEvent*>(event)->action(); title && title->menu())
            watch(title->menu());
        // Once the bar's changes of the moment are done: a language change renames every menu.
        if (!m_isTitlesPending) {
            m_isTitlesPending = true;
            QTimer::singleShot(0, this, &MnemonicKeeper::keepTitles);
        }
    }
    return QObject::eventFilter(watched, event);
}

void MnemonicKeeper::keepTitles()
{
    m_isTitlesPending = false;
    assignMnemonics(m_bar->actions());
}

void MnemonicKeeper::watch(QMenu* menu)
{
    static const char* const kWatched = "mnemonicsKept";
    if (menu->property(kWatched).toBool())
        return;
    menu->setProperty(kWatched, true);
    QPointer<QMenu> guarded(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, guarded] {
        if (!guarded)
            return;
        for (QAction* entry : guarded->actions())
            if (entry->menu())
                watch(entry->menu());
        assignMnemonics(guarded->actions());
    });
}
