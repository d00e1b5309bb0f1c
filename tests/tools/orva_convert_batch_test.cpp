// A batch's messages: the failures in full, the warnings of several inputs one line a kind
// after the summary, every warning with --verbose, the failures only with --quiet.

#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A PIE model with a team-colour mask, which OBJ does not keep.
const std::string kMasked = "PIE 3\nTYPE 10200\nTEXTURE 0 page-7-desert.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n"
                            "\t0 0 0\n\t10 0 0\n\t0 10 0\nPOLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n";
// The same with a connector, which OBJ does not keep either.
const std::string kMaskedWithConnector = kMasked + "CONNECTORS 1\n\t0 0 5\n";

// mod/ holds four models that lose their mask in OBJ, two of them a connector as well (one in
// a subfolder), and a damaged model.
struct BatchTree {
    TempDir dir;
    std::string mod = dir.file("mod");
    std::string broken;

    BatchTree()
    {
        fs::create_directories(dir.file("mod/units"));
        dir.write("mod/b.pie", kMasked);
        dir.write("mod/c.pie", kMaskedWithConnector);
        dir.write("mod/d.pie", kMasked);
        dir.write("mod/units/a.pie", kMaskedWithConnector);
        broken = dir.write("mod/broken.kxm", "KXM 3\n");
    }
};

} // namespace

TEST(OrvaConvertBatch, ShowsTheWarningsAsAskedAndEveryFailure)
{
    BatchTree tree;
    const std::string failure = "orva-convert: " + tree.broken + ": line 1: Unsupported KXM version 3\n";
    const std::string summary = "orva-convert: 4 converted, 0 skipped, 1 failed\n";
    auto warning = [&](const std::string& output, const std::string& text) {
        return "orva-convert: " + tree.dir.file(output) + ": warning: " + text + "\n";
    };
    const std::string mask = "the team-colour mask page-7_tcmask.png is not kept by OBJ";
    const std::string connector = "the 1 connector is not kept by OBJ";
    struct Case {
        const char* option;
        std::string errors;
        std::string output;
    };
    const Case cases[] = {
        // Each kind once, with its count of files and the first three of them, after the summary.
        {"",
         failure
             + "orva-convert: warning: the team-colour mask is not kept by OBJ: 4 files (b.pie, c.pie, d.pie, …)\n"
               "orva-convert: warning: the connectors are not kept by OBJ: 2 files (c.pie, a.pie)\n",
         summary},
        {"--verbose",
         warning("out/mod/b.obj", mask) + failure + warning("out/mod/c.obj", connector) + warning("out/mod/c.obj", mask)
             + warning("out/mod/d.obj", mask) + warning("out/mod/units/a.obj", connector)
             + warning("out/mod/units/a.obj", mask),
         summary},
        {"--quiet", failure, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string out = tree.dir.file("out");
        fs::remove_all(out);
        const SplitCommandResult result =
            *c.option ? runConvertApart(tree.dir.file("errors"), {"--to", "obj", "-r", tree.mod, "-o", out, c.option})
                      : runConvertApart(tree.dir.file("errors"), {"--to", "obj", "-r", tree.mod, "-o", out});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.output, c.output);
        // The messages change nothing of what is written.
        EXPECT_TRUE(fs::exists(out + "/mod/units/a.obj"));
    }
}

TEST(OrvaConvertBatch, GroupsTheWarningsOfSeveralFilesButNotOfOne)
{
    BatchTree tree;
    const std::string a = tree.dir.file("mod/units/a.pie");
    const std::string c = tree.dir.file("mod/c.pie");
    const SplitCommandResult several = runConvertApart(tree.dir.file("errors"), {"--to", "kxm", a, c});
    EXPECT_EQ(several.exitCode, 0);
    EXPECT_EQ(several.errors, "orva-convert: warning: the team-colour mask is not kept by KXM: 2 files (a.pie, c.pie)\n");
    EXPECT_EQ(several.output, "");

    const SplitCommandResult one = runConvertApart(tree.dir.file("errors"), {"--to", "kxm", a});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.errors, "orva-convert: " + tree.dir.file("mod/units/a.kxm")
                              + ": warning: the team-colour mask page-7_tcmask.png is not kept by KXM\n");
    const SplitCommandResult quiet =
        runConvertApart(tree.dir.file("errors"), {"--quiet", a, tree.dir.file("alone.obj")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, "");
    EXPECT_TRUE(fs::exists(tree.dir.file("alone.obj")));
}

TEST(OrvaConvertBatch, VerboseAndQuietExcludeEachOtherAndGoWithConversionsOnly)
{
    BatchTree tree;
    const std::string a = tree.dir.file("mod/units/a.pie");
    for (const auto& arguments : {std::initializer_list<std::string>{"--verbose", "--quiet", "--to", "kxm", a},
                                  {"--info", "--verbose", a},
                                  {"--info", "--quiet", a}}) {
        const CommandResult result = runConvert(arguments);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(result.exitCode, 2);
    }
}
