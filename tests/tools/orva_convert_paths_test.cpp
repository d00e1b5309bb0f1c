// The converter against names that reach one file twice (linked folders, hard links, the
// input itself) and names with more than one full stop.

#include "modelbuilders.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One mesh and one texture, the same on each call: a test can call it again and compare a file
// with writeKxm of the result instead of keeping a copy of the bytes.
KXM oneTriangle()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    return model;
}

} // namespace

TEST(OrvaConvertPaths, NeverWritesOverAnInputReachedByAnotherName)
{
    TempDir dir;
    fs::create_directory(dir.file("d"));
    // dl is a second way into d, so d/x.obj and dl/x.obj are one file under two paths whose text
    // differs.
    fs::create_directory_symlink(dir.file("d"), dir.file("dl"));
    const std::string pie = dir.write("d/x.pie", "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n"
                                                 "0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\n");
    const std::string obj = dir.write("d/x.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::string kxm = dir.write("a.kxm", writeKxm(oneTriangle()));
    // A hard link has no target path to resolve: that a.kxm and hard.kxm are one file shows in
    // their identity on the disk, not in their resolved paths.
    fs::create_hard_link(kxm, dir.file("hard.kxm"));
    struct Case {
        const char* label;
        // The list does not own its strings. They live as long as the array cases because that is
        // initialised directly from braces; a Case filled in by assignment would be left with
        // dangling strings.
        std::initializer_list<std::string> arguments;
        std::string output;
    };
    const Case cases[] = {
        // Both outputs would be d/x.obj, which is the second input reached through dl.
        {"through a linked folder", {"--to", "obj", pie, dir.file("dl/x.obj"), "-o", dir.file("d")},
         "orva-convert: " + pie + ": the output " + obj + " would replace an input file\norva-convert: " + dir.file("dl/x.obj")
             + ": the output " + obj + " would replace an input file\n"},
        {"onto itself", {kxm, kxm}, "orva-convert: " + kxm + ": the output is the input file\n"},
        {"onto itself by another name", {kxm, dir.file("d/../a.kxm")},
         "orva-convert: " + dir.file("d/../a.kxm") + ": the output is the input file\n"},
        {"onto a hard link", {kxm, dir.file("hard.kxm")}, "orva-convert: " + dir.file("hard.kxm") + ": the output is the input file\n"},
        {"onto itself with --to", {"--to", "kxm", dir.file("hard.kxm"), "-o", dir.path().string()},
         "orva-convert: " + dir.file("hard.kxm") + ": the output " + dir.file("hard.kxm") + " would replace an input file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandResult result = runConvert(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, c.output);
    }
    // The inputs are as they were.
    EXPECT_EQ(readFile(obj), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_EQ(readFile(kxm), writeKxm(oneTriangle()));
    // Converting KXM to KXM writes the same bytes, so the content alone would not show a replaced
    // file. The link count does: a new file moved over a.kxm would have one name only and a count
    // of 1.
    EXPECT_EQ(fs::hard_link_count(kxm), 2u);
}

TEST(OrvaConvertPaths, TheLastSuffixNamesTheFormat)
{
    TempDir dir;
    const std::string input = dir.write("tank.body.kxm", writeKxm(oneTriangle()));
    const CommandResult toObj = runConvert({input, dir.file("out.v2.obj")});
    ASSERT_EQ(toObj.exitCode, 0) << toObj.output;
    // rfind with position 0 matches only at the start of the file. The material file is named
    // after out.v2.obj with its last suffix replaced, out.v2.mtl; a cut at the first full stop
    // would give out.mtl.
    EXPECT_EQ(readFile(dir.file("out.v2.obj")).rfind("# texture: page-7.png\nmtllib out.v2.mtl\nv ", 0), 0u);

    // Only the last suffix is replaced, and what is written reads back in that format.
    const CommandResult many = runConvert({"--to", "obj", input});
    ASSERT_EQ(many.exitCode, 0) << many.output;
    const CommandResult info = runConvert({"--info", dir.file("tank.body.obj")});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_EQ(info.output.substr(0, info.output.find('\n')), dir.file("tank.body.obj") + ": OBJ");
}

TEST(OrvaConvertPaths, EndlessOrSpecialInputEndsAtOnceWithTheReason)
{
    TempDir dir;
    // Reading /dev/zero never reaches an end, so the kind of file has to be found out before its
    // content is read; otherwise the test would hang rather than fail.
    fs::create_symlink("/dev/zero", dir.file("zero.obj"));
    fs::create_directory(dir.file("folder.pie"));
    const std::string input = dir.write("a.kxm", writeKxm(oneTriangle()));
    struct Case {
        std::initializer_list<std::string> arguments;
        std::string output;
    };
    const Case cases[] = {
        {{dir.file("zero.obj"), dir.file("out.kxm")},
         "orva-convert: " + dir.file("zero.obj") + ": is a character device, not a regular file\n"},
        {{dir.file("folder.pie"), dir.file("out.kxm")}, "orva-convert: " + dir.file("folder.pie") + ": is a folder\n"},
        {{input, dir.file("folder.pie")}, "orva-convert: " + dir.file("folder.pie") + ": is a folder\n"},
    };
    for (const Case& c : cases) {
        const CommandResult result = runConvert(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, c.output);
    }
    EXPECT_FALSE(fs::exists(dir.file("out.kxm")));
}

TEST(OrvaConvertPaths, ASaveThroughALinkWritesItsMaterialFileBesideTheFileLinkedTo)
{
    TempDir dir;
    fs::create_directory(dir.file("A"));
    fs::create_directory(dir.file("B"));
    const std::string input = dir.write("tank.kxm", writeKxm(oneTriangle()));
    dir.write("B/victim.obj", "# an OBJ file of another program\n");
    // A relative link is read from the folder that holds it: from A, ../B/victim.obj is
    // B/victim.obj.
    fs::create_symlink("../B/victim.obj", dir.file("A/tank.obj"));
    const CommandResult result = runConvert({input, dir.file("A/tank.obj")});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The file linked to is replaced, as a save through a link does, and the pair matches.
    EXPECT_TRUE(fs::is_symlink(dir.file("A/tank.obj")));
    // The OBJ file names its material file without a folder, so the two must lie side by side:
    // victim.mtl in B, not tank.mtl in A.
    EXPECT_NE(readFile(dir.file("B/victim.obj")).find("mtllib victim.mtl\n"), std::string::npos);
    EXPECT_NE(readFile(dir.file("B/victim.mtl")).find("page-7.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("A/tank.mtl")));

    // A link that points nowhere is refused rather than followed into a new file.
    fs::create_symlink("../B/absent.obj", dir.file("A/dangling.obj"));
    const CommandResult dangling = runConvert({input, dir.file("A/dangling.obj")});
    EXPECT_EQ(dangling.exitCode, 1);
    EXPECT_EQ(dangling.output,
              "orva-convert: " + dir.file("A/dangling.obj") + ": is a link to a file that does not exist\n");
    // The check asks for the target, not the link: a save that opened the link for writing would
    // have created this file.
    EXPECT_FALSE(fs::exists(dir.file("B/absent.obj")));
}
