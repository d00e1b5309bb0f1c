/*
 * Runs the converter as a command and checks its exit code, its printed text and the files it
 * leaves. Models built in memory are written to a temporary folder with writeKxm, so that outputs
 * can be compared byte for byte with their inputs and messages with the paths just made. The exit
 * code is 0 when all went well, 1 when at least one file failed even if others were converted, and
 * 2 when the arguments cannot be used. No test relies on files made by another, so they can run in
 * any order.
 */
#include "modelbuilders.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The turret stands 2 higher in y than the body and gets a second texture set besides the one from
// makeTriangle, so the two meshes differ in their counts and in their share of the bounds.
KXM twoMeshes()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    Mesh turret = makeTriangle("turret", 0, 2, 0);
    turret.addTextureArray({{0, 0}, {1.05f, 0}, {0, 1}});
    model.addMesh(turret);
    return model;
}

} // namespace

TEST(OrvaConvert, PrintsVersionAndHelp)
{
    const CommandResult version = runConvert({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("orva-convert "), std::string::npos);
    const CommandResult help = runConvert({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--info"), std::string::npos);
}

TEST(OrvaConvert, CopiesAKxmFileExactly)
{
    TempDir dir;
    const std::string input = dir.write("model.kxm", writeKxm(twoMeshes()));
    const CommandResult result = runConvert({input, dir.file("copy.kxm")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(readFile(dir.file("copy.kxm")), readFile(input));
}

TEST(OrvaConvert, InfoPrintsCountsTexturesAndBounds)
{
    TempDir dir;
    const std::string input = dir.write("model.kxm", writeKxm(twoMeshes()));
    const CommandResult result = runConvert({"--info", input});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The body reaches from 0 to 1 in x and y and the turret from 2 to 3 in y, which together
    // gives (0, 0, 0) .. (1, 3, 0).
    EXPECT_EQ(result.output, input + ": KXM\n"
                                     "  meshes: 2\n"
                                     "  mesh 1 [body]: 3 vertices, 1 triangles, 1 texture sets, 0 connectors\n"
                                     "  mesh 2 [turret]: 3 vertices, 1 triangles, 2 texture sets, 0 connectors\n"
                                     "  texture Diffuse: page-7.png\n"
                                     "  bounds: (0, 0, 0) .. (1, 3, 0)\n");
}

TEST(OrvaConvert, InfoPrintsEachConnectorUnderItsMeshWhereTheModelHasIt)
{
    // The PIE line "0 5 42": x, depth, height.
    const std::string input = std::string(ORVA_TEST_DATA_DIR) + "/pie/mount_on_top.pie";
    const CommandResult result = runConvert({"--info", input});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // One search text over three lines pins the order: the connector directly under its mesh, the
    // textures after it. The 5 and the 42 change places because the model has height second and
    // depth third.
    EXPECT_NE(result.output.find(" 1 connectors\n    connector 0: (0, 42, 5)\n  texture Diffuse: page-1.png\n"),
              std::string::npos)
        << result.output;
}

TEST(OrvaConvert, ConvertsManyFilesIntoAFolderButNeverOverAnInputOrAnEarlierOutput)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("x"));
    std::filesystem::create_directory(dir.file("y"));
    std::filesystem::create_directory(dir.file("out"));
    const std::string a = dir.write("x/a.kxm", writeKxm(twoMeshes()));
    const std::string b = dir.write("x/b.kxm", writeKxm(twoMeshes()));
    // An empty model, so its bytes differ from those of x/a.kxm: had it replaced out/a.kxm, the
    // comparison with a below would fail.
    const std::string sameName = dir.write("y/a.kxm", writeKxm(KXM()));
    const CommandResult result = runConvert({"--to", "kxm", a, b, sameName, "-o", dir.file("out")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "orva-convert: " + sameName + ": the output " + dir.file("out/a.kxm")
                                 + " was already written in this run\n");
    EXPECT_EQ(readFile(dir.file("out/a.kxm")), readFile(a));
    EXPECT_EQ(readFile(dir.file("out/b.kxm")), readFile(b));

    // Beside the inputs, a.kxm would be written over itself.
    const CommandResult beside = runConvert({"--to", "kxm", a});
    EXPECT_EQ(beside.exitCode, 1);
    EXPECT_EQ(beside.output, "orva-convert: " + a + ": the output " + a + " would replace an input file\n");
}

// The outputs of a batch are put in place in groups, each after one sync: every output of
// every group arrives, whole, and nothing is left beside them; an output not yet in place is
// still known by its other names.
TEST(OrvaConvert, ABatchOfManyGroupsPutsEveryOutputInPlaceOnce)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("x"));
    std::filesystem::create_directory(dir.file("out"));
    std::vector<std::string> inputs;
    // Even numbers are empty models and odd ones have two meshes, so an output put under its
    // neighbour's name is noticed.
    for (int i = 0; i < 150; ++i)
        inputs.push_back(dir.write("x/m" + std::to_string(i) + ".kxm", writeKxm(i % 2 ? twoMeshes() : KXM())));
    // The inputs are made in a loop, so their names are appended to the command text, each quoted
    // for the shell.
    std::string command = convertCommand({"--to", "kxm", "-o", dir.file("out")});
    for (const std::string& input : inputs)
        command += " " + shellQuote(input);
    const CommandResult result = runCommand(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::size_t outputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out"))) {
        const std::string name = entry.path().filename().string();
        // A temporary file left in out would have no file of its name in x, and would also raise
        // the count past 150.
        EXPECT_EQ(readFile(entry.path().string()), readFile(dir.file("x/" + name))) << name;
        ++outputs;
    }
    EXPECT_EQ(outputs, inputs.size());

    // The same new output by a second name, through a link to its folder.
    std::filesystem::create_directory_symlink(dir.file("x"), dir.file("link"));
    // Without -o each output goes beside its input: x/m1.pie and link/m1.pie, one file that does
    // not exist before the run.
    const CommandResult twice = runConvert({"--to", "pie", dir.file("x/m1.kxm"), dir.file("link/m1.kxm")});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.output.find("orva-convert: " + dir.file("link/m1.kxm") + ": the output " + dir.file("link/m1.pie")
                                + " was already written in this run\n"),
              std::string::npos)
        << twice.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("x/m1.pie")));
    // The 150 inputs and the single m1.pie make 151 entries.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("x")), std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(inputs.size() + 1));
}

TEST(OrvaConvert, ReportsEachFailureOnOneLine)
{
    TempDir dir;
    const std::string broken = dir.write("broken.kxm", "KXM 3\n");
    const std::string good = dir.write("good.kxm", writeKxm(twoMeshes()));
    // The good file comes last, which shows that the two failures before it do not end the run.
    const CommandResult result = runConvert({"--info", dir.file("absent.kxm"), broken, good});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("orva-convert: " + dir.file("absent.kxm") + ": no such file\n"), std::string::npos);
    EXPECT_NE(result.output.find("orva-convert: " + broken + ": line 1: Unsupported KXM version 3\n"),
              std::string::npos);
    EXPECT_NE(result.output.find(good + ": KXM\n"), std::string::npos);
}

TEST(OrvaConvert, FailedSaveKeepsTheOldFileAndExitsOne)
{
    TempDir dir;
    const std::string input = dir.write("model.kxm", writeKxm(twoMeshes()));
    std::filesystem::create_directory(dir.file("locked"));
    const std::string target = dir.write("locked/old.kxm", "old");
    // Without write permission no entry of the folder can be added or replaced, though old.kxm
    // itself could still be opened for writing.
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const CommandResult result = runConvert({input, target});
    // Given back before the checks, since the files of a folder can be removed only with write
    // permission on it.
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "orva-convert: " + target + ": the folder is read-only\n");
    EXPECT_EQ(readFile(target), "old");
}

TEST(OrvaConvert, UsageErrorsExitTwo)
{
    // The first element spells out its type because the type of the whole list is deduced from it;
    // bare braces give none. The cases are no arguments, an input without an output, an unknown
    // format, --info without a file, -o without --to, and an unknown option.
    for (const auto& arguments : {std::initializer_list<std::string>{}, {"only-one.kxm"}, {"--to", "fbx", "a.kxm"},
                                  {"--info"}, {"-o", "dir", "a.kxm", "b.kxm"}, {"--bogus"}}) {
        const CommandResult result = runConvert(arguments);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(result.exitCode, 2);
    }
}
