// The converter over folder trees (-r): outputs mirrored under the folder's own name, other
// files skipped and counted, a summary, and a progress line only on a terminal.

#include "modelbuilders.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// dx moves the triangle, so files made with different values differ in content and a mixed-up
// output is noticed.
KXM texturedTriangle(float dx)
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body", dx));
    return model;
}

// mod/ holds two tank.kxm files of different content in two subfolders, two files of other
// kinds and a damaged model; extra/ one more model.
struct ModTree {
    // Must stay the first member: mod and extra are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    std::string mod = dir.file("mod");
    std::string extra = dir.file("extra");
    std::string broken;

    // What a run over mod counts follows from these files: 2 converted (the tanks), 2 skipped (the
    // text and the picture) and 1 failed (broken.kxm). Tests that need a run without failures
    // remove broken first; extra adds one more converted file.
    ModTree()
    {
        fs::create_directories(dir.file("mod/units/heavy"));
        fs::create_directories(dir.file("mod/structures"));
        fs::create_directories(dir.file("extra"));
        dir.write("mod/units/heavy/tank.kxm", writeKxm(texturedTriangle(0)));
        dir.write("mod/structures/tank.kxm", writeKxm(texturedTriangle(5)));
        dir.write("mod/readme.txt", "not a model\n");
        dir.write("mod/structures/page-7.png", "not a model either\n");
        broken = dir.write("mod/structures/broken.kxm", "KXM 3\n");
        dir.write("extra/hut.kxm", writeKxm(texturedTriangle(9)));
    }
};

} // namespace

TEST(OrvaConvertTree, MirrorsEachFolderUnderItsOwnNameAndSumsUp)
{
    ModTree tree;
    const std::string out = tree.dir.file("out");
    // The slash after extra leaves the path with an empty last part, yet the outputs must still go
    // under out/extra.
    const CommandResult result = runConvert({"--to", "obj", "-r", tree.mod, tree.extra + "/", "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "orva-convert: " + tree.broken + ": line 1: Unsupported KXM version 3\n"
                                 "orva-convert: 3 converted, 2 skipped, 1 failed\n");

    // Each output is what converting its file alone writes.
    const std::pair<std::string, std::string> outputs[] = {
        {"mod/units/heavy/tank.kxm", "out/mod/units/heavy/tank.obj"},
        {"mod/structures/tank.kxm", "out/mod/structures/tank.obj"},
        {"extra/hut.kxm", "out/extra/hut.obj"},
    };
    for (const auto& [input, output] : outputs) {
        SCOPED_TRACE(output);
        const CommandResult alone = runConvert({tree.dir.file(input), tree.dir.file("alone.obj")});
        ASSERT_EQ(alone.exitCode, 0) << alone.output;
        std::string expected = readFile(tree.dir.file("alone.obj"));
        // The name of the material file is the only difference allowed between the two outputs, so
        // it is replaced in the expected text: alone.mtl, 9 characters, becomes tank.mtl, and for
        // the hut that, 8 characters, becomes hut.mtl.
        expected.replace(expected.find("alone.mtl"), 9, "tank.mtl");
        if (output.find("hut") != std::string::npos)
            expected.replace(expected.find("tank.mtl"), 8, "hut.mtl");
        EXPECT_EQ(readFile(tree.dir.file(output)), expected);
        EXPECT_TRUE(fs::exists(fs::path(tree.dir.file(output)).replace_extension(".mtl")));
    }
    EXPECT_FALSE(fs::exists(out + "/mod/readme.obj"));
    EXPECT_FALSE(fs::exists(out + "/mod/structures/broken.obj"));
}

TEST(OrvaConvertTree, ShowsProgressOnlyOnATerminal)
{
    ModTree tree;
    fs::remove(tree.broken);
    // script(1) gives the converter a terminal.
    const CommandResult onTerminal = runCommand("script -qec " + shellQuote(shellQuote(ORVA_CONVERT_PATH) + " --to pie -r "
                                                                            + shellQuote(tree.mod) + " -o "
                                                                            + shellQuote(tree.dir.file("out")))
                                                + " /dev/null");
    // The -e of script hands on the exit code of the converter. The command is quoted twice
    // because two shells read it: the one that starts script and the one script starts.
    ASSERT_EQ(onTerminal.exitCode, 0) << onTerminal.output;
    // The count and the folder of the file at hand, each over the last.
    EXPECT_NE(onTerminal.output.find("\r\033[Korva-convert: 1/2 " + tree.mod + "/structures\r"), std::string::npos)
        << onTerminal.output;
    // The total is 2, not 4: the two skipped files are no part of it. Each progress text begins
    // with a carriage return and the sequence that erases to the end of the line, so nothing of a
    // longer one before it remains.
    EXPECT_NE(onTerminal.output.find("\r\033[Korva-convert: 2/2 " + tree.mod + "/units/heavy\r"), std::string::npos);
    EXPECT_NE(onTerminal.output.find("\r\033[Korva-convert: 2 converted, 2 skipped, 0 failed"), std::string::npos);

    // On a narrow terminal the folder loses its start, so that the line never wraps.
    const CommandResult narrow = runCommand("script -qec " + shellQuote("stty cols 40; " + shellQuote(ORVA_CONVERT_PATH)
                                                                        + " --to pie -r " + shellQuote(tree.mod)
                                                                        + " -o " + shellQuote(tree.dir.file("out3")))
                                            + " /dev/null");
    ASSERT_EQ(narrow.exitCode, 0) << narrow.output;
    // 39 columns: the 18 of "orva-convert: 2/2 ", then "…" and the folder's last 20.
    const std::string folder = tree.mod + "/units/heavy";
    // The sum is 18 + 1 + 20 = 39, one column less than the terminal has. The ellipsis counts as
    // one column although it is three bytes in UTF-8. The folder must have at least 20 characters,
    // of which /mod/units/heavy makes up 16.
    const std::string last = "\r\033[Korva-convert: 2/2 …" + folder.substr(folder.size() - 20);
    EXPECT_NE(narrow.output.find(last + "\r"), std::string::npos) << narrow.output;

    const CommandResult piped = runConvert({"--to", "pie", "-r", tree.mod, "-o", tree.dir.file("out2")});
    ASSERT_EQ(piped.exitCode, 0) << piped.output;
    // Compared as a whole, so a single progress line or control sequence would fail here.
    EXPECT_EQ(piped.output, "orva-convert: 2 converted, 2 skipped, 0 failed\n");
}

TEST(OrvaConvertTree, RefusesWhatIsNotAFolderAndNeedsAnOutputFolder)
{
    ModTree tree;
    const std::string model = tree.dir.file("extra/hut.kxm");
    const CommandResult notFolders =
        runConvert({"--to", "obj", "-r", model, tree.dir.file("absent"), "-o", tree.dir.file("out")});
    EXPECT_EQ(notFolders.exitCode, 1);
    // Each argument that is no folder counts as one failure, and the summary still follows
    // although nothing was walked.
    EXPECT_EQ(notFolders.output, "orva-convert: " + model + ": is not a folder\norva-convert: " + tree.dir.file("absent")
                                     + ": no such folder\norva-convert: 0 converted, 0 skipped, 2 failed\n");
    // In turn: no -o, no --to, no folder after -r, and --info together with -r. These are usage
    // errors with exit code 2, unlike the wrong folders above, which give 1.
    for (const auto& arguments : {std::initializer_list<std::string>{"--to", "obj", "-r", tree.mod},
                                  {"-r", tree.mod, "-o", tree.dir.file("out")},
                                  {"--to", "obj", "-r", "-o", tree.dir.file("out")},
                                  {"--info", "-r", tree.mod}}) {
        const CommandResult result = runConvert(arguments);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(result.exitCode, 2);
    }
}

namespace {

// The converter as an ordinary user, so that a folder without permissions cannot be read:
// a test run as root hands the command to the user nobody.
CommandResult runConvertAsUser(std::initializer_list<std::string> arguments)
{
    // Root reads a folder whatever its permission bits say, so the bits set by a test would have
    // no effect on it. The supplementary groups are cleared too, as they could still grant access.
    // An ordinary user needs no prefix.
    const std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    return runCommand(asUser + convertCommand(arguments));
}

} // namespace

TEST(OrvaConvertTree, EveryNameIsConvertedOrCountedAndAnUnreadableFolderFails)
{
    ModTree tree;
    fs::remove(tree.broken);
    // The byte 0xff occurs in no valid UTF-8, so the name must pass from input to output as bytes,
    // without a conversion of its text.
    tree.dir.write("mod/odd\xff.kxm", writeKxm(texturedTriangle(2)));
    const std::string locked = tree.dir.file("mod/locked");
    fs::create_directory(locked);
    tree.dir.write("mod/locked/hidden.kxm", writeKxm(texturedTriangle(3)));
    // The converter may run as another user here, who must be able to create out in this folder.
    fs::permissions(tree.dir.path(), fs::perms::all);
    // Closed only after hidden.kxm has been written into it.
    fs::permissions(locked, fs::perms::none);
    const CommandResult result = runConvertAsUser({"--to", "obj", "-r", tree.mod, "-o", tree.dir.file("out")});
    // Opened again before the checks, so that the folder can be listed and emptied whatever their
    // outcome.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1);
    // The 3 are the two tanks and the odd name. The locked folder itself is the 1 failed;
    // hidden.kxm appears in no count because the folder could not be listed.
    EXPECT_EQ(result.output, "orva-convert: " + locked + ": Permission denied\n"
                                 "orva-convert: 3 converted, 2 skipped, 1 failed\n");
    EXPECT_TRUE(fs::exists(tree.dir.file("out/mod/odd\xff.obj")));
    EXPECT_TRUE(fs::exists(tree.dir.file("out/mod/odd\xff.mtl")));
}

TEST(OrvaConvertTree, TheOutputFolderInsideTheTreeIsNotConvertedAgain)
{
    ModTree tree;
    fs::remove(tree.broken);
    const std::string out = tree.mod + "/out";
    // The second run is the one that finds outputs inside the tree, and with --to kxm they look
    // like inputs. If out were walked, its two tanks would be added and the summary would say 4
    // converted.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const CommandResult result = runConvert({"--to", "kxm", "-r", tree.mod, "-o", out});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, "orva-convert: 2 converted, 2 skipped, 0 failed\n");
    }
    EXPECT_FALSE(fs::exists(out + "/mod/out"));
}

TEST(OrvaConvertTree, NoOutputFolderIsLeftWhereEveryConversionFailed)
{
    ModTree tree;
    fs::create_directories(tree.dir.file("mod/damaged/deep"));
    tree.dir.write("mod/damaged/deep/worse.kxm", "KXM 9\n");
    const std::string out = tree.dir.file("out");
    const CommandResult result = runConvert({"--to", "obj", "-r", tree.mod, "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    // The 2 failed are broken.kxm, which has a good tank beside it, and worse.kxm, which is alone
    // in its folder.
    EXPECT_NE(result.output.find("2 converted, 2 skipped, 2 failed"), std::string::npos) << result.output;
    // Neither deep nor its parent may remain, so the check asks for the upper of the two.
    EXPECT_FALSE(fs::exists(out + "/mod/damaged"));
    // The folder of a failed file stays where another file of it was converted.
    EXPECT_TRUE(fs::exists(out + "/mod/structures/tank.obj"));
    EXPECT_FALSE(fs::exists(out + "/mod/structures/broken.obj"));
}

TEST(OrvaConvertTree, TwoFoldersOfOneNameAreNotMergedIntoOneTree)
{
    ModTree tree;
    fs::remove(tree.broken);
    fs::create_directories(tree.dir.file("other/mod"));
    // No file in mod is called hut.kxm, so no two outputs would clash: the folder is refused for
    // its name alone. It counts as 1 failed, and hut.kxm is not counted.
    tree.dir.write("other/mod/hut.kxm", writeKxm(texturedTriangle(4)));
    const std::string other = tree.dir.file("other/mod");
    const CommandResult result = runConvert({"--to", "obj", "-r", tree.mod, other, "-o", tree.dir.file("out")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "orva-convert: " + other + ": its outputs would go into " + tree.dir.file("out/mod")
                                 + " with those of " + tree.mod + "\norva-convert: 2 converted, 2 skipped, 1 failed\n");
    EXPECT_FALSE(fs::exists(tree.dir.file("out/mod/hut.obj")));
}

TEST(OrvaConvertTree, ALinkInsideTheOutputTreeIsNeverFollowed)
{
    ModTree tree;
    fs::remove(tree.broken);
    const std::string out = tree.dir.file("out");
    const std::string elsewhere = tree.dir.file("elsewhere");
    fs::create_directories(out + "/mod/units");
    fs::create_directory(elsewhere);
    // Read from out/mod/units, the three steps up lead to the folder that holds out, and so to
    // elsewhere. Here a folder on the way to the output is the link; for the other tank it is the
    // output itself.
    fs::create_directory_symlink("../../../elsewhere", out + "/mod/units/heavy");
    fs::create_directories(out + "/mod/structures");
    fs::create_symlink(elsewhere + "/victim.obj", out + "/mod/structures/tank.obj");
    tree.dir.write("elsewhere/victim.obj", "# not a model of this run\n");
    const CommandResult result = runConvert({"--to", "obj", "-r", tree.mod, "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    // Each message ends with the link that was met: the output file for structures, the parent
    // folder for units. A single file saved to a link named by the user is followed instead; in a
    // tree the links are refused.
    EXPECT_EQ(result.output, "orva-convert: " + tree.mod + "/structures/tank.kxm: the output " + out
                                 + "/mod/structures/tank.obj would be written through the link " + out
                                 + "/mod/structures/tank.obj\n"
                                   "orva-convert: "
                                 + tree.mod + "/units/heavy/tank.kxm: the output " + out
                                 + "/mod/units/heavy/tank.obj would be written through the link " + out
                                 + "/mod/units/heavy\n"
                                   "orva-convert: 0 converted, 2 skipped, 2 failed\n");
    EXPECT_EQ(readFile(elsewhere + "/victim.obj"), "# not a model of this run\n");
    // Only victim.obj is there. Had the link units/heavy been followed, tank.obj and tank.mtl
    // would lie beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}
