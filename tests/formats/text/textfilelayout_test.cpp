// KXM and OBJ files keep their line ends and the spelling of their numbers when the layout
// is kept: each value read is written as the file spelled it, in the file's line end.

#include "keptlayout.h"
#include "modelbytes.h"
#include "modelformats.h"
#include "placement.h"
#include "tempdir.h"
#include "text/numberspellings.h"
#include "text/textfilelayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string textFixture(const std::string& name)
{
    return readFile(std::string(ORVA_TEST_DATA_DIR) + "/" + name);
}

// The call inside goes to the four-argument overload, not back to this one. A refused read or any
// warning is recorded as a failure but doesn't stop the test, so the caller still gets whatever
// model was filled in.
KXM readKeepingLayout(ModelFileType type, const std::string& text)
{
    KXM model;
    LoadReport report;
    EXPECT_TRUE(readKeepingLayout(type, text, model, report)) << report.oneLine();
    EXPECT_TRUE(report.warnings.empty()) << report.oneLine();
    return model;
}

} // namespace

TEST(NumberSpellings, AValueReadIsSpelledAsTheFileSpelledItFirst)
{
    // The words are noted in the order given, then value is looked up. No spelling means the
    // lookup must come back empty, which leaves the number to the writer's usual printing.
    struct Case {
        const char* what;
        std::vector<const char*> words;
        float value;
        std::optional<std::string> spelling;
    };
    // Order decides between spellings: "2.5e0" is noted before "2.50", so 2.5 is answered with
    // "2.5e0" although two decimals are the rule. A rule alone is not enough: 0.125 would fit six
    // decimals, but no word had that value, so nothing is returned.
    const std::vector<Case> cases = {
        {"a trailing zero", {"1.0"}, 1.0f, "1.0"},
        {"the first of two spellings", {"2.50", "2.5000"}, 2.5f, "2.50"},
        {"as the writer prints it: nothing to keep", {"0.5", "1e-07"}, 0.5f, std::nullopt},
        {"fixed decimals, kept as the rule", {"0.500000", "0.250000"}, 0.25f, "0.250000"},
        {"the rule only for values read", {"0.500000"}, 0.125f, std::nullopt},
        {"a spelling off the rule", {"0.500000", "3.5e0"}, 3.5f, "3.5e0"},
        {"the rule first, then another spelling", {"0.500000", "0.5000"}, 0.5f, "0.500000"},
        {"another spelling first, then the rule", {"0.50", "2.5e0", "2.50"}, 2.5f, "2.5e0"},
        {"negative zero by the rule", {"1.000000", "-0.000000"}, -0.0f, "-0.000000"},
        {"words that are no numbers", {"page-1.png", "1/2/3", "1.0x"}, 1.0f, std::nullopt},
        {"integers are the readers' counts", {"007"}, 7.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberSpellings spellings;
        for (const char* word : c.words)
            spellings.note(word);
        // Lookups come only after finish(), once the last word has been noted.
        spellings.finish();
        // The result is a view, not a copy, so scratch and spellings both stay in scope until it
        // has been compared.
        char scratch[64];
        const std::string_view found = spellings.spellingOf(c.value, scratch);
        if (c.spelling)
            EXPECT_EQ(std::string(found), *c.spelling);
        else
            EXPECT_TRUE(found.empty()) << found;
    }
}

TEST(LineEndBuffer, EveryLineFeedBecomesTheFilesLineEnd)
{
    std::ostringstream target;
    {
        // The text has line feeds inside a string, at its end and put as a single character, so
        // both ways of writing to a stream buffer are covered. The lone feed gives an empty line,
        // and the final x gets no line end added.
        LineEndBuffer ends(*target.rdbuf(), "\r\n");
        std::ostream out(&ends);
        out << "KXM\t2\nTEXTURE a.png\n";
        out.put('\n');
        out << 'x';
        // The state is checked after the flush, so a failure to pass on the last characters counts
        // too.
        out.flush();
        EXPECT_TRUE(out);
    }
    EXPECT_EQ(target.str(), "KXM\t2\r\nTEXTURE a.png\r\n\r\nx");
}

TEST(TextFileLayout, AKxmFileComesBackWithItsLineEndsAndNumbers)
{
    const std::string file = textFixture("kxm/layout/crlf-decimals.kxm");
    KXM model = readKeepingLayout(ModelFileType::Kxm, file);
    EXPECT_EQ(save(model, ModelFileType::Kxm, true), file);
    // Without the choice, as ever.
    const std::string fresh = save(model, ModelFileType::Kxm, false);
    EXPECT_EQ(fresh.find('\r'), std::string::npos);
    EXPECT_NE(fresh.find("\t2 0 0\n"), std::string::npos) << fresh;
    // A moved vertex is written afresh unless its new value was read too: 2.5 reads "2.50".
    model = translated(model, {0.5f, 0.0f, 0.0f});
    // The move adds 0.5 to x alone: 2 becomes 2.5, which the file spelled "2.50", while 0 becomes
    // 0.5. The CR LF ends show that the translated model still carries the layout, and -2.0 on the
    // point line keeps its spelling because z did not change.
    const std::string moved = save(model, ModelFileType::Kxm, true);
    EXPECT_NE(moved.find("VERTEXARRAY\r\n\t0.5 0 0\r\n\t2.50 0 0\r\n\t0.5 2.50 0\r\n"), std::string::npos) << moved;
    EXPECT_NE(moved.find("\tpoint 0.5 1.5 -2.0 0 0 0\r\n"), std::string::npos) << moved;
}

TEST(TextFileLayout, AnObjFileKeepsItsLineEndsAndFixedDecimals)
{
    const std::string file = textFixture("obj/layout/fixed-decimals-crlf.obj");
    const KXM model = readKeepingLayout(ModelFileType::Obj, file);
    // The writer's own lines, the numbers spelled with the file's six decimals.
    EXPECT_EQ(save(model, ModelFileType::Obj, true),
              "v 0.000000 0.000000 0.000000\r\nv 1.000000 0.000000 0.000000\r\nv 0.000000 1.250000 0.000000\r\n\r\n"
              "vt 0.000000 0.000000\r\nvt 1.000000 0.000000\r\nvt 0.000000 0.750000\r\n\r\n\r\no Default\r\n\r\n"
              "f 1/1 2/2 3/3\r\n");
    EXPECT_EQ(save(model, ModelFileType::Obj, false),
              "v 0 0 0\nv 1 0 0\nv 0 1.25 0\n\nvt 0 0\nvt 1 0\nvt 0 0.75\n\n\no Default\n\nf 1/1 2/2 3/3\n");
}

TEST(TextFileLayout, ALayoutIsOnlyForTheFormatThatReadIt)
{
    const KXM model = readKeepingLayout(ModelFileType::Kxm, textFixture("kxm/layout/crlf-decimals.kxm"));
    for (const ModelFileType other : {ModelFileType::Obj, ModelFileType::Pie}) {
        // The copy without a layout gives the reference text. Equal output means that neither the
        // CR LF nor the spellings of the KXM file leak into another format, even when keeping the
        // layout is asked for.
        KXM plain = model;
        plain.setFileLayout(nullptr);
        EXPECT_EQ(save(model, other, true), save(plain, other, false));
    }
}

TEST(TextFileLayout, TheLayoutTakesLessMemoryThanTheFile)
{
    // Six decimals on every number, a few of them otherwise: the rule and its values, and
    // the texts of the others.
    std::string file;
    char line[96];
    for (int v = 0; v < 3000; ++v) {
        // x takes 3000 different values, y seventeen and z two. Vertex 100 gives 100 * 0.25 = 25,
        // 100 % 17 * 0.5 = 7.5 and, as 100 divides by 5, 1.5, which is the line looked for in the
        // saved text. The longest line is well within the 96 bytes.
        std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\r\n", v * 0.25, v % 17 * 0.5, v % 5 == 0 ? 1.5 : -0.125);
        file += line;
    }
    // Values no other word spelled.
    file += "v 1.0e3 0.06250 -7.50\r\nvt 0.000000 0.000000\r\n";
    // There are 3001 positions, the loop's 3000 and the one added after it, so the last face is
    // 2999, 3000, 3001. Every corner shares the single texture coordinate, number 1.
    for (int f = 1; f + 2 <= 3001; ++f)
        file += "f " + std::to_string(f) + "/1 " + std::to_string(f + 1) + "/1 " + std::to_string(f + 2) + "/1\r\n";
    const KXM model = readKeepingLayout(ModelFileType::Obj, file);
    // The model hands out its layout as a base type. The cast gives null for any other kind, and
    // the assertion stops the test before the pointer is used.
    const auto layout = std::dynamic_pointer_cast<const TextFileLayout>(model.fileLayout());
    ASSERT_TRUE(layout);
    EXPECT_LT(layout->bytes(), file.size() / 4);
    const std::string saved = save(model, ModelFileType::Obj, true);
    EXPECT_NE(saved.find("\r\nv 25.000000 7.500000 1.500000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\nv 1.0e3 0.06250 -7.50\r\n"), std::string::npos);
}
