/*
 * Checks how names and texts are made fit to print: control characters and bytes that form no
 * valid UTF-8 come out as \xNN, and all other text stays as it is. Both functions must escape
 * alike, but only printableName also shortens, once a name has more than 200 characters.
 */
#include "names.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableName, EscapesWhatATerminalWouldActOnAndKeepsText)
{
    struct Case {
        const char* label;
        std::string name;
        std::string shown;
    };
    // Some literals are split, as in "\x9b" "2J", because a hex escape takes every hex digit after
    // it and would swallow the 2.
    const Case cases[] = {
        {"plain", "tank-body_2.pie", "tank-body_2.pie"},
        {"UTF-8 text", "Panzer \xc3\xa4\xe2\x82\xac\xf0\x9f\x9a\x80", "Panzer \xc3\xa4\xe2\x82\xac\xf0\x9f\x9a\x80"},
        {"line breaks", "a\nb\rc", "a\\x0ab\\x0dc"},
        {"terminal title and clear", "\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"erase line", "\r\x1b[K", "\\x0d\\x1b[K"},
        {"delete", "a\x7f", "a\\x7f"},
        {"C1 control sequence introducer in UTF-8", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
        {"C1 control as a bare byte", "a\x9b" "2J", "a\\x9b2J"},
        {"byte that is no UTF-8", "odd\xff.pie", "odd\\xff.pie"},
        {"cut-off sequence at the end", "a\xe2\x82", "a\\xe2\\x82"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"no-break space stays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(printableName(c.name), c.shown);
        EXPECT_EQ(printableText(c.name), c.shown);
    }
}

TEST(PrintableName, ALongNameShowsItsEndsAndItsLength)
{
    const std::string head(80, 'a');
    const std::string tail(80, 'z');
    // 80 + 40 + 80 = 200 characters, the longest name still shown whole.
    const std::string atTheLimit = head + std::string(40, 'm') + tail;
    EXPECT_EQ(printableName(atTheLimit), atTheLimit);

    const std::string longName = head + std::string(900000, 'm') + tail;
    EXPECT_EQ(printableName(longName), head + "...(900160 characters)..." + tail);
    // A text is escaped only, whatever its length.
    EXPECT_EQ(printableText(longName), longName);

    // Characters, not bytes, are counted and kept whole; escapes count as the byte they stand for.
    std::string wide;
    // One character over the limit, though 402 bytes long.
    for (int i = 0; i < 201; ++i)
        wide += "\xc3\xa4";
    // 160 bytes are 80 characters of two bytes each, so the cut falls between characters.
    const std::string shownEnd = wide.substr(0, 160);
    EXPECT_EQ(printableName(wide), shownEnd + "...(201 characters)..." + shownEnd);
    const std::string controls(201, '\x1b');
    std::string escapedEnd;
    // Each end keeps 80 control bytes, which take 320 characters once escaped.
    for (int i = 0; i < 80; ++i)
        escapedEnd += "\\x1b";
    EXPECT_EQ(printableName(controls), escapedEnd + "...(201 characters)..." + escapedEnd);
}
