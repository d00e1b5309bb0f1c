// The converter against names of any bytes and the streams it writes: names are opened as the
// bytes they are and printed escaped, a long one shortened, and only results reach the
// standard output.

#include "modelbuilders.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kPie = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n"
                         "\t0 0 0\n\t1 0 0\n\t0 1 0\nPOLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n";

} // namespace

TEST(OrvaConvertNames, ANameOfAnyBytesIsReadWrittenAndShownEscaped)
{
    struct Case {
        const char* label;
        std::string base;
        std::string shown;
    };
    const Case cases[] = {
        {"a byte that is no UTF-8", "odd\xff", "odd\\xff"},
        {"a terminal title and a cleared screen", "t\x1b]0;owned\x07\x1b[2J", "t\\x1b]0;owned\\x07\\x1b[2J"},
        {"a line that erases itself", "e\r\x1b[K", "e\\x0d\\x1b[K"},
        {"a line break", "two\nlines", "two\\x0alines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string input = dir.write(c.base + ".pie", kPie);
        const CommandResult info = runConvert({"--info", input});
        EXPECT_EQ(info.exitCode, 0) << info.output;
        EXPECT_EQ(info.output.substr(0, info.output.find('\n')), dir.file(c.shown + ".pie") + ": PIE");

        const CommandResult converted = runConvert({"--to", "kxm", input});
        EXPECT_EQ(converted.exitCode, 0) << converted.output;
        EXPECT_TRUE(fs::exists(dir.file(c.base + ".kxm")));

        // A failure names the file escaped, on one line.
        dir.write(c.base + ".obj", "v 0 0 0\nf 1 2 3\n");
        const CommandResult failed = runConvert({dir.file(c.base + ".obj"), dir.file("out.kxm")});
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_EQ(failed.output.rfind("orva-convert: " + dir.file(c.shown + ".obj") + ": ", 0), 0u) << failed.output;
        EXPECT_EQ(failed.output.find('\n'), failed.output.size() - 1) << failed.output;
    }
}

TEST(OrvaConvertNames, ALongNameInAMessageIsShortenedToItsEnds)
{
    TempDir dir;
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle(std::string(80, 'a') + std::string(900000, 'm') + std::string(80, 'z')));
    const std::string input = dir.write("long.kxm", writeKxm(model));
    // A 3DS mesh name is short: the save warns that the name is not kept, naming it.
    const CommandResult result = runConvert({input, dir.file("long.3ds")});
    EXPECT_EQ(result.exitCode, 0) << result.output.substr(0, 400);
    EXPECT_LT(result.output.size(), 600u);
    EXPECT_NE(result.output.find(std::string(80, 'a') + "...(900160 characters)..." + std::string(80, 'z')),
              std::string::npos)
        << result.output;
}

TEST(OrvaConvertNames, OnlyResultsGoToTheStandardOutput)
{
    TempDir dir;
    // A second model after the first: the load warns that it is not read.
    const std::string two = dir.write("two.pie", kPie + kPie);
    const std::string errors = dir.file("errors.txt");

    const SplitCommandResult toStdout = runConvertApart(errors, {two, "/dev/stdout"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.errors;
    EXPECT_EQ(toStdout.output, kPie);
    EXPECT_NE(toStdout.errors.find("orva-convert: " + two + ": "), std::string::npos) << toStdout.errors;

    // --info and the summary of -r are results; the load warnings are not.
    const SplitCommandResult info = runConvertApart(errors, {"--info", two});
    EXPECT_EQ(info.output.rfind(two + ": PIE\n", 0), 0u) << info.output;
    EXPECT_EQ(info.output.find("orva-convert"), std::string::npos) << info.output;
    EXPECT_NE(info.errors.find("orva-convert: " + two + ": "), std::string::npos);

    fs::create_directory(dir.file("tree"));
    fs::rename(two, dir.file("tree/two.pie"));
    const SplitCommandResult tree = runConvertApart(errors, {"--to", "kxm", "-r", dir.file("tree"), "-o", dir.file("out")});
    EXPECT_EQ(tree.output, "orva-convert: 1 converted, 0 skipped, 0 failed\n");
    EXPECT_NE(tree.errors.find("orva-convert: " + dir.file("tree/two.pie") + ": "), std::string::npos) << tree.errors;
}
