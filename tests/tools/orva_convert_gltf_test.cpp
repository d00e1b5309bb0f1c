/*
 * Runs the built converter on models going into glTF and GLB and out again, and compares the files
 * and messages it leaves. Most comparisons are against a PIE file that the converter itself wrote
 * from the same source, since its writer may lay out the text differently from the fixture. The
 * tests cover the round trip, a damaged GLB, game data taken from an original, texture pages
 * embedded and extracted, and gltfpack's output. Each test works in a temporary folder of its own,
 * so none depends on another; within a test the expected file has to be written before it is
 * compared. Exit code 0 covers success with warnings, 1 a file that failed and 2 wrong usage.
 */
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

TEST(OrvaConvertGltf, PieGoesToGlbAndGltfAndBackUnchanged)
{
    TempDir dir;
    const std::string pie = std::string(ORVA_TEST_DATA_DIR) + "/pie/tank.pie";
    // The PIE files that come back go into a subfolder, apart from the reference tank.pie and the
    // glTF files.
    std::filesystem::create_directory(dir.file("out"));
    // The PIE file as ORVA writes it, to compare with.
    ASSERT_EQ(runConvert({pie, dir.file("tank.pie")}).exitCode, 0);
    // The two ways to choose a format are both used: --to with a folder, which names the file
    // tank.gltf after its input, and a plain output path, whose suffix decides.
    const CommandResult toGltf = runConvert({"--to", "gltf", pie, "-o", dir.path().string()});
    ASSERT_EQ(toGltf.exitCode, 0) << toGltf.output;
    const CommandResult toGlb = runConvert({pie, dir.file("tank.glb")});
    ASSERT_EQ(toGlb.exitCode, 0) << toGlb.output;

    for (const std::string name : {"tank.gltf", "tank.glb"}) {
        SCOPED_TRACE(name);
        const std::string back = dir.file("out/" + name + ".pie");
        const CommandResult fromGltf = runConvert({dir.file(name), back});
        ASSERT_EQ(fromGltf.exitCode, 0) << fromGltf.output;
        // Equality of the whole text means that the trip through glTF lost nothing that PIE can
        // hold and added nothing.
        EXPECT_EQ(readFile(back), readFile(dir.file("tank.pie")));
    }
    // A GLB file begins with the magic bytes "glTF" and a .gltf file is JSON text, so this catches
    // one container written under the other's suffix.
    EXPECT_EQ(readFile(dir.file("tank.glb")).compare(0, 4, "glTF"), 0);
    EXPECT_EQ(readFile(dir.file("tank.gltf")).compare(0, 1, "{"), 0);
}

TEST(OrvaConvertGltf, RefusesACutGlbFileWithItsReason)
{
    TempDir dir;
    ASSERT_EQ(runConvert({std::string(ORVA_TEST_DATA_DIR) + "/pie/tank.pie", dir.file("tank.glb")}).exitCode, 0);
    const std::string glb = readFile(dir.file("tank.glb"));
    // Half the file keeps the 12-byte header, whose total length is then larger than what is
    // there. The message must quote that length, which is the size of the uncut file.
    const std::string cut = dir.write("cut.glb", glb.substr(0, glb.size() / 2));
    const CommandResult result = runConvert({cut, dir.file("cut.pie")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("bytes long, but its header says " + std::to_string(glb.size())), std::string::npos)
        << result.output;
    // The refusal has to come before the output is created, so that no partial model is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("cut.pie")));
}

// What an editor's export without its custom properties left behind comes from the original.
TEST(OrvaConvertGltf, GameDataComesFromTheOriginalWhereTheLevelsMatch)
{
    TempDir dir;
    const std::string original = std::string(ORVA_TEST_DATA_DIR) + "/blender/modder.pie";
    ASSERT_EQ(runConvert({original, dir.file("expected.pie")}).exitCode, 0);
    // The original without its game data: the loop drops the ANIMOBJECT blocks and EVENT lines and
    // puts a bare TYPE 200 in place of the TYPE line. All else is copied line by line, so the
    // levels still match.
    std::string stripped;
    std::istringstream lines(readFile(original));
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        // A block is its ANIMOBJECT line and the tab-indented lines right after it; the first line
        // without a tab ends it. Tab-indented lines elsewhere, such as points, are kept because
        // inBlock is false when they come. Calling rfind with position 0 tests the start of the
        // line.
        inBlock = line.rfind("ANIMOBJECT", 0) == 0 || (inBlock && line.rfind("\t", 0) == 0);
        if (!inBlock && line.rfind("EVENT", 0) != 0)
            stripped += (line.rfind("TYPE", 0) == 0 ? "TYPE 200" : line) + "\n";
    }
    const std::string lost = dir.write("lost.pie", stripped);
    const CommandResult taken = runConvert({"--game-data-from", original, lost, dir.file("taken.pie")});
    ASSERT_EQ(taken.exitCode, 0) << taken.output;
    EXPECT_EQ(taken.output, "");
    // Equal text shows that all that the loop dropped came back in its place, TYPE bits included.
    EXPECT_EQ(readFile(dir.file("taken.pie")), readFile(dir.file("expected.pie")));

    // One level against the original's two: it matches the original's first by its name and
    // takes its block and, having none, its connectors, with the TYPE bits and events.
    const std::string other = std::string(ORVA_TEST_DATA_DIR) + "/blender/other.pie";
    const CommandResult matched = runConvert({"--game-data-from", original, other, dir.file("other.pie")});
    ASSERT_EQ(matched.exitCode, 0) << matched.output;
    EXPECT_EQ(matched.output, "");
    const std::string written = readFile(dir.file("other.pie"));
    EXPECT_NE(written.find("ANIMOBJECT 100 0 2\n"), std::string::npos) << written;
    EXPECT_NE(written.find("CONNECTORS 2\n"), std::string::npos) << written;
    EXPECT_NE(written.find("TYPE 10200\n"), std::string::npos) << written;
    EXPECT_NE(written.find("EVENT 3 modder-die.pie\n"), std::string::npos) << written;
    // The original's events replace the model's own and are not merged with them, so the EVENT 2
    // line of other.pie must be gone.
    EXPECT_EQ(written.find("EVENT 2 other-move.pie"), std::string::npos) << written;

    // The option is refused as wrong usage in the form with --to, even for a single input.
    EXPECT_EQ(runConvert({"--game-data-from", original, "--to", "pie", other}).exitCode, 2);

    // An original in a format without game data takes nothing: the model keeps its TYPE bits
    // and EVENT lines, and the warning says so.
    for (const char* format : {"obj", "kxm"}) {
        SCOPED_TRACE(format);
        const std::string plain = dir.file(std::string("plain.") + format);
        // The original is first turned into a format that drops its game data. That conversion may
        // warn about what it loses, so its exit code alone is checked.
        ASSERT_EQ(runConvert({original, plain}).exitCode, 0);
        const std::string out = dir.file(std::string("kept-") + format + ".pie");
        const CommandResult kept = runConvert({"--game-data-from", plain, original, out});
        ASSERT_EQ(kept.exitCode, 0) << kept.output;
        EXPECT_EQ(kept.output, "orva-convert: " + out +
                                   ": warning: the original's format holds no TYPE bits, EVENT lines or ANIMOBJECT "
                                   "blocks: the model keeps its own\n");
        // The model converted here is modder.pie itself, so keeping its own data gives the same
        // text as the plain conversion at the top.
        EXPECT_EQ(readFile(out), readFile(dir.file("expected.pie")));
    }
}

// The pages are found as the window finds them: in the search folders of its settings, then
// beside the model.
TEST(OrvaConvertGltf, EmbedTexturesPutsTheFoundPagesIntoTheGltf)
{
    TempDir dir;
    for (const char* folder : {"config/ORVA", "textures", "model"})
        std::filesystem::create_directories(dir.file(folder));
    // The settings file lies where the program looks below the configuration folder handed to
    // runConvertWithSettings, and it names one search folder.
    dir.write("config/ORVA/ORVA.ini", "[General]\ntextureSearchDirs=" + dir.file("textures") + "\n");
    // Just the eight signature bytes are those of a PNG; readable text follows. Finding that text
    // again in the output shows that a page's bytes are copied as they are, without being decoded
    // and encoded anew.
    const std::string page = std::string("\x89PNG\r\n\x1a\n", 8) + "the tank's page";
    const std::string normalMap = std::string("\x89PNG\r\n\x1a\n", 8) + "the tank's normal map";
    // At first the page is in the search folder alone and the normal map nowhere, so the first run
    // finds one and warns about the other.
    dir.write("textures/page-12-tank.png", page);
    const std::string pie = dir.write("model/tank.pie", readFile(std::string(ORVA_TEST_DATA_DIR) + "/pie/tank.pie"));
    const std::string config = dir.file("config");
    ASSERT_EQ(runConvert({pie, dir.file("expected.pie")}).exitCode, 0);

    const CommandResult missing = runConvertWithSettings(config, {"--embed-textures", pie, dir.file("missing.glb")});
    // A page that is not found costs a warning and not the conversion: the GLB is written with the
    // page it has.
    ASSERT_EQ(missing.exitCode, 0) << missing.output;
    EXPECT_EQ(missing.output, "orva-convert: " + dir.file("missing.glb") +
                                  ": warning: the Normal map texture page-12_nm.png is not embedded: it is in no texture "
                                  "search folder and not beside the model\n");
    EXPECT_NE(readFile(dir.file("missing.glb")).find(page), std::string::npos);

    // Now the normal map lies beside the model and the page still in the search folder, so one
    // conversion must draw on both places.
    dir.write("model/page-12_nm.png", normalMap);
    for (const std::string name : {"tank.glb", "tank.gltf"}) {
        SCOPED_TRACE(name);
        const CommandResult embedded = runConvertWithSettings(config, {"--embed-textures", pie, dir.file(name)});
        ASSERT_EQ(embedded.exitCode, 0) << embedded.output;
        EXPECT_EQ(embedded.output, "");
        // The way back runs without the settings. The texture names must come from the glTF
        // itself, as the equal PIE text shows.
        const CommandResult back = runConvert({dir.file(name), dir.file(name + ".pie")});
        ASSERT_EQ(back.exitCode, 0) << back.output;
        EXPECT_EQ(back.output, "");
        EXPECT_EQ(readFile(dir.file(name + ".pie")), readFile(dir.file("expected.pie")));
    }
    // The bytes are searched for in the GLB because it holds images as raw binary. Its JSON is
    // compact, hence no space after the colon of mimeType.
    const std::string glb = readFile(dir.file("tank.glb"));
    EXPECT_NE(glb.find(page), std::string::npos);
    EXPECT_NE(glb.find(normalMap), std::string::npos);
    EXPECT_NE(glb.find("\"mimeType\":\"image/png\""), std::string::npos);

    const CommandResult obj = runConvertWithSettings(config, {"--embed-textures", "--to", "obj", pie, "-o", dir.file("out")});
    ASSERT_EQ(obj.exitCode, 0) << obj.output;
    // The message is searched for and not compared whole, since OBJ may have other losses to warn
    // about.
    EXPECT_NE(obj.output.find("orva-convert: " + dir.file("out/tank.obj") + ": warning: --embed-textures: OBJ cannot embed textures\n"),
              std::string::npos)
        << obj.output;
    EXPECT_EQ(runConvert({"--embed-textures", "--info", pie}).exitCode, 2);
}
// The pages out of a glTF again, for the game: the command names each file it writes.
TEST(OrvaConvertGltf, ExtractTexturesWritesTheHeldPagesIntoTheFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("model"));
    // The page's text differs from the normal map's, so a mix-up of the two would show when the
    // extracted page is compared.
    const std::string page = std::string("\x89PNG\r\n\x1a\n", 8) + "the tank's page";
    dir.write("model/page-12-tank.png", page);
    dir.write("model/page-12_nm.png", std::string("\x89PNG\r\n\x1a\n", 8) + "the tank's normal map");
    const std::string pie = dir.write("model/tank.pie", readFile(std::string(ORVA_TEST_DATA_DIR) + "/pie/tank.pie"));
    ASSERT_EQ(runConvert({"--embed-textures", pie, dir.file("tank.glb")}).exitCode, 0);

    // The pages folder does not exist yet and is made by the command. The PIE file among the
    // inputs has nothing to give, which is a warning and leaves the exit code 0.
    const CommandResult extracted = runConvert({"--extract-textures", dir.file("pages"), dir.file("tank.glb"), pie});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    // The path of each written file stands on a line of its own without the program's name in
    // front, in contrast to the warning after them.
    EXPECT_EQ(extracted.output, dir.file("pages/page-12-tank.png") + "\n" + dir.file("pages/page-12_nm.png") + "\n" +
                                    "orva-convert: " + pie + ": warning: --extract-textures: PIE files hold no texture images\n");
    EXPECT_EQ(readFile(dir.file("pages/page-12-tank.png")), page);

    // Extracting cannot be joined with a conversion, which is wrong usage and gives 2; an input
    // that is not there is a failed file and gives 1.
    const CommandResult combined = runConvert({"--extract-textures", dir.file("pages"), "--to", "pie", dir.file("tank.glb")});
    EXPECT_EQ(combined.exitCode, 2);
    const CommandResult missing = runConvert({"--extract-textures", dir.file("pages"), dir.file("none.glb")});
    EXPECT_EQ(missing.exitCode, 1);
}


// A glTF that lost its game data on the way names the option that takes it, unless given.
TEST(OrvaConvertGltf, ALostGameDataWarningNamesTheOptionUnlessItIsGiven)
{
    TempDir dir;
    const std::string folder = std::string(ORVA_TEST_DATA_DIR) + "/gltf/packed/";
    const std::string lost = folder + "gltfpack-default.glb";
    // The escapes are the three UTF-8 bytes of the small triangle that stands between menu
    // entries. The space after \xb8 also ends the escape: the C of Custom is a hexadecimal digit
    // and would otherwise be read as part of it.
    const std::string warning = "the glTF holds no TYPE, events or ANIMOBJECT: in Blender's glTF export, tick "
                                "Include \xe2\x96\xb8 Custom Properties";
    const CommandResult plain = runConvert({lost, dir.file("plain.pie")});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    // The hint must follow the warning directly and end the line.
    EXPECT_NE(plain.output.find(warning + ", or use --game-data-from ORIGINAL\n"), std::string::npos) << plain.output;

    const CommandResult taken = runConvert({"--game-data-from", folder + "orva-anim.pie", lost, dir.file("taken.pie")});
    ASSERT_EQ(taken.exitCode, 0) << taken.output;
    // The shorter text is searched for, so with the option given the warning itself must be gone
    // and not just its hint.
    EXPECT_EQ(taken.output.find(warning), std::string::npos) << taken.output;
}

// gltfpack's compressed files (its page found and lost) convert to the very PIE file that its
// input does: quantization within 1e-3 does not show in PIE's whole numbers and decimals.
TEST(OrvaConvertGltf, GltfpacksCompressedFilesConvertToThePieOfItsInput)
{
    TempDir dir;
    const std::string folder = std::string(ORVA_TEST_DATA_DIR) + "/gltf/packed/";
    ASSERT_EQ(runConvert({folder + "orva-anim.gltf", dir.file("expected.pie")}).exitCode, 0);
    // A null warning means that the conversion must print nothing at all.
    const struct {
        const char* file;
        const char* warning;
    } cases[] = {
        {"gltfpack-meshopt.glb", nullptr},
        {"gltfpack-meshopt.gltf", nullptr},
        {"gltfpack-meshopt-cc.glb", nullptr},
        {"gltfpack-lost-page-kept.glb",
         "image 0 is lost: the file holds neither its bytes nor its file name; the Diffuse texture is page-3-fire.png, "
         "as ORVA's data in the file names it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CommandResult converted = runConvert({folder + c.file, dir.file("read.pie")});
        ASSERT_EQ(converted.exitCode, 0) << converted.output;
        // This warning names the input, as the loss lies in the file read; the warnings about what
        // could not be written name the output.
        EXPECT_EQ(converted.output, c.warning ? "orva-convert: " + folder + c.file + ": " + c.warning : "");
        // Each case writes over the same read.pie. A failed conversion could leave the file of the
        // case before it, so the exit code is asserted first.
        EXPECT_EQ(readFile(dir.file("read.pie")), readFile(dir.file("expected.pie")));
    }
}
