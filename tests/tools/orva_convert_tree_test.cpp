// The converter over folder trees (-r): outputs mirrored under the folder's own name, other
// files skipped and counted, a summary, and a progress line only on a terminal.

#include "modelbuilders.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The shift dx makes the files differ, so an output made from the wrong input can be told apart.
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
    // Members are initialized in the order they are declared, and the two paths below call
    // dir.file(), so dir has to stay first.
    TempDir dir;
    std::string mod = dir.file("mod");
    std::string extra = dir.file("extra");
    std::string broken;

    ModTree()
    {
        // The folders must be there before the files are written into them. The shifts 0, 5 and 9
        // give the three good models different content, and two of them share the name tank.kxm,
        // so that outputs put into one folder would collide.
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
    // The second folder has a slash at its end and must still give the name extra, not an empty
    // one. The output folder does not exist yet, so the converter has to create it and the folders
    // below it.
    const CommandResult result = runConvert({"--to", "obj", "-r", tree.mod, tree.extra + "/", "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    // The 3 are the two tanks and the hut, the 2 skipped are readme.txt and page-7.png, and the
    // failed one is broken.kxm. Skipped files are counted but not named, and the failed one alone
    // makes the exit code 1.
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
        // Each round writes alone.obj and alone.mtl again. The converter replaces the old
        // alone.mtl because it wrote that file itself.
        const CommandResult alone = runConvert({tree.dir.file(input), tree.dir.file("alone.obj")});
        ASSERT_EQ(alone.exitCode, 0) << alone.output;
        std::string expected = readFile(tree.dir.file("alone.obj"));
        // An OBJ file names its material file after itself, so that name is the one expected
        // difference. It becomes tank.mtl first (9 characters out), and for the hut it is then
        // changed once more (8 characters out).
        expected.replace(expected.find("alone.mtl"), 9, "tank.mtl");
        if (output.find("hut") != std::string::npos)
            expected.replace(expected.find("tank.mtl"), 8, "hut.mtl");
        EXPECT_EQ(readFile(tree.dir.file(output)), expected);
        EXPECT_TRUE(fs::exists(fs::path(tree.dir.file(output)).replace_extension(".mtl")));
    }
    // Neither a skipped file nor a failed one may leave an output behind.
    EXPECT_FALSE(fs::exists(out + "/mod/readme.obj"));
    EXPECT_FALSE(fs::exists(out + "/mod/structures/broken.obj"));
}

TEST(OrvaConvertTree, ShowsProgressOnlyOnATerminal)
{
    ModTree tree;
    // Without the damaged model the run can exit with 0, and two models are left to convert.
    fs::remove(tree.broken);
    // script(1) gives the converter a terminal.
    const CommandResult onTerminal = runCommand("script -qec " + shellQuote(shellQuote(ORVA_CONVERT_PATH) + " --to pie -r "
                                                                            + shellQuote(tree.mod) + " -o "
                                                                            + shellQuote(tree.dir.file("out")))
                                                + " /dev/null");
    ASSERT_EQ(onTerminal.exitCode, 0) << onTerminal.output;
    // "\r\033[K" goes back to the start of the line and erases it, so each progress line takes the
    // place of the one before, and so does the summary. The total is 2 because skipped files are
    // left out of it, and structures comes before units, in order of name.
    EXPECT_NE(onTerminal.output.find("\r\033[Korva-convert: 1/2 " + tree.mod + "/structures/tank.kxm"), std::string::npos)
        << onTerminal.output;
    EXPECT_NE(onTerminal.output.find("\r\033[Korva-convert: 2/2 " + tree.mod + "/units/heavy/tank.kxm"), std::string::npos);
    EXPECT_NE(onTerminal.output.find("\r\033[Korva-convert: 2 converted, 2 skipped, 0 failed"), std::string::npos);

    // A new output folder keeps this run apart from the files of the first. Its output is captured
    // and not shown on a terminal, so the summary is all that is left.
    const CommandResult piped = runConvert({"--to", "pie", "-r", tree.mod, "-o", tree.dir.file("out2")});
    ASSERT_EQ(piped.exitCode, 0) << piped.output;
    EXPECT_EQ(piped.output, "orva-convert: 2 converted, 2 skipped, 0 failed\n");
}

TEST(OrvaConvertTree, RefusesWhatIsNotAFolderAndNeedsAnOutputFolder)
{
    ModTree tree;
    const std::string model = tree.dir.file("extra/hut.kxm");
    const CommandResult notFolders =
        runConvert({"--to", "obj", "-r", model, tree.dir.file("absent"), "-o", tree.dir.file("out")});
    EXPECT_EQ(notFolders.exitCode, 1);
    // Each argument that is not a folder counts as a failed item in the summary, so two of them
    // give "2 failed" although no file was looked at. The exit code is 1 and not 2, since the
    // command line itself was well formed.
    EXPECT_EQ(notFolders.output, "orva-convert: " + model + ": is not a folder\norva-convert: " + tree.dir.file("absent")
                                     + ": no such folder\norva-convert: 0 converted, 0 skipped, 2 failed\n");
    // In turn these lack the output folder, lack the format, name no folder after -r, and combine
    // -r with --info. They are found from the arguments alone and exit with 2.
    for (const auto& arguments : {std::initializer_list<std::string>{"--to", "obj", "-r", tree.mod},
                                  {"-r", tree.mod, "-o", tree.dir.file("out")},
                                  {"--to", "obj", "-r", "-o", tree.dir.file("out")},
                                  {"--info", "-r", tree.mod}}) {
        const CommandResult result = runConvert(arguments);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(result.exitCode, 2);
    }
}
