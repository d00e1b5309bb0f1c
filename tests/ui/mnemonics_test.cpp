// The Alt-letters of menu titles and entries: each entry gets one of its own letters, no two
// the same in one menu, and the shown text stays as it was.
#include "mnemonics.h"

#include <QAction>
#include <QtTest>

#include <memory>
#include <vector>

// Checks reading, removing and assigning the marks against tables of texts. Qt Test runs each slot
// once per row of the slot with the same name plus _data, and QFETCH picks up the columns by name,
// so names and types must match in both. The first pair covers the two text helpers; the second
// feeds whole menus to assignMnemonics and then uses withoutMnemonic to compare the shown texts.
class MnemonicsTest : public QObject {
    Q_OBJECT

private slots:
    void markIsReadAndRemoved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "Open" << "" << "Open";
        QTest::newRow("inside a word") << "Save &As..." << "a" << "Save As...";
        QTest::newRow("a plain ampersand") << "Tanks && Trucks" << "" << "Tanks & Trucks";
        QTest::newRow("after a plain ampersand") << "Tanks && &Trucks" << "t" << "Tanks & Trucks";
        QTest::newRow("a digit") << "&1 tank.pie" << "1" << "1 tank.pie";
        QTest::newRow("the shortcut after a tab is kept") << "&Grid\tG" << "g" << "Grid\tG";
    }

    void markIsReadAndRemoved()
    {
        QFETCH(QString, text);
        QFETCH(QString, letter);
        QFETCH(QString, shown);
        // An empty letter column means no mark, expected as a null QChar; at(0) needs a non-empty
        // string. The letter comes back in lower case: "Save &As..." gives "a".
        QCOMPARE(mnemonicOf(text), letter.isEmpty() ? QChar() : letter.at(0));
        QCOMPARE(withoutMnemonic(text), shown);
    }

    void everyEntryGetsAFreeLetter_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("marked");
        // Starts of words go before letters inside them: with S taken by "Save", "Save As..." gets
        // the A of "As", not the one in "Save". "Exit" finds E taken by "Export" and falls to x.
        QTest::newRow("first letters, then the next free one")
            << QStringList{"Open", "Save", "Save As...", "Export UV Layout...", "", "Close", "Exit"}
            << QStringList{"&Open", "&Save", "Save &As...", "&Export UV Layout...", "", "&Close", "E&xit"};
        QTest::newRow("a letter chosen by hand is kept and taken")
            << QStringList{"Save", "&Settings"} << QStringList{"S&ave", "&Settings"};
        QTest::newRow("letters are the same in either case") << QStringList{"open", "Options"}
                                                             << QStringList{"&open", "O&ptions"};
        QTest::newRow("a plain ampersand stays plain") << QStringList{"&& More", "Tanks && Trucks", "Trucks"}
                                                       << QStringList{"&& &More", "&Tanks && Trucks", "T&rucks"};
        QTest::newRow("an entry moves to another of its letters to make room")
            << QStringList{"Ab", "A"} << QStringList{"A&b", "&A"};
        // "B" has only one letter, so "Bc" must give way and use c, while "Ab" keeps A.
        QTest::newRow("one move makes room for the next")
            << QStringList{"Ab", "Bc", "B"} << QStringList{"&Ab", "B&c", "&B"};
        // "a" stays unmarked, since "A" has no other letter to move to.
        QTest::newRow("no letter left") << QStringList{"A", "a", "B"} << QStringList{"&A", "a", "&B"};
        QTest::newRow("the recent files' numbers")
            << QStringList{"&1 clear.pie", "&2 tank.pie", "Clear Recent Files"}
            << QStringList{"&1 clear.pie", "&2 tank.pie", "&Clear Recent Files"};
        QTest::newRow("the renderers") << QStringList{"Fixed pipeline", "PIE3 shader", "PIE3 shader (external)"}
                                       << QStringList{"&Fixed pipeline", "&PIE3 shader", "PIE3 &shader (external)"};
    }

    void everyEntryGetsAFreeLetter()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, marked);
        // The actions have no parent, so this vector owns them; entries only borrows the pointers.
        std::vector<std::unique_ptr<QAction>> owned;
        QList<QAction*> entries;
        for (const QString& text : texts) {
            owned.push_back(std::make_unique<QAction>(text));
            // An empty text stands for a separator.
            owned.back()->setSeparator(text.isEmpty());
            entries << owned.back().get();
        }
        assignMnemonics(entries);
        QStringList result;
        for (const QAction* entry : entries)
            result << entry->text();
        QCOMPARE(result, marked);
        // A failed QCOMPARE leaves the slot, so here both lists have the same length. Marks are
        // stripped on both sides because some inputs already carry one.
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(withoutMnemonic(result.at(i)), withoutMnemonic(texts.at(i)));
    }
};

QTEST_MAIN(MnemonicsTest)
#include "mnemonics_test.moc"
