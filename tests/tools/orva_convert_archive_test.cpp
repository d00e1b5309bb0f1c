// The converter over zip archives read as folders: a path through an archive names a model in
// it, -r converts an archive's tree under its name without the suffix, and pages are found in
// the archive.

#include "orvaconvert.h"
#include "tempdir.h"
#include "zipmaker.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kGate = "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n\t0 0 0\n\t10 0 0\n\t0 10 0\n"
                          "POLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n";

// A PNG of one red pixel.
const std::string kPage = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde\0\0\0\x0cIDAT"
                                      "\x08\xd7\x63\xf8\xcf\xc0\0\0\x03\x01\x01\0\x18\xdd\x8d\xb0\0\0\0\0IEND\xae\x42\x60\x82",
                                      69);

// A mod's tree packed as it ships, under the game's own suffix; a damaged model and an entry
// whose name leads out of the archive among its files.
struct ModArchive {
    TempDir dir;
    std::string archive = dir.write("tanks.wz", makeZip({
                                                    {"structs/gate.pie", kGate, true},
                                                    {"components/bodies/body1.pie", kGate, false},
                                                    {"components/bodies/broken.pie", "PIE 3\nLEVELS", true},
                                                    {"texpages/page-7.png", kPage, false},
                                                    {"stats/body.json", "{}", true},
                                                    {"../escape.pie", kGate, false},
                                                }));
};

} // namespace

TEST(OrvaConvertArchive, DescribesAndConvertsAModelInsideAnArchive)
{
    ModArchive mod;
    const CommandResult info = runConvert({"--info", mod.archive + "/structs/gate.pie"});
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("/tanks.wz/structs/gate.pie: PIE\n  meshes: 1\n"), std::string::npos) << info.output;

    const std::string gltf = mod.dir.file("gate.gltf");
    const CommandResult converted = runConvert({"--embed-textures", mod.archive + "/structs/gate.pie", gltf});
    EXPECT_EQ(converted.exitCode, 0) << converted.output;
    EXPECT_EQ(converted.output.find("warning"), std::string::npos) << converted.output;
    // The page came from the archive's texpages/ into the glTF file.
    EXPECT_NE(readFile(gltf).find("\"mimeType\": \"image/png\""), std::string::npos);

    struct Refusal {
        std::string input;
        std::string output;
        std::string message;
    };
    const Refusal refusals[] = {
        {mod.archive + "/structs/missing.pie", mod.dir.file("x.obj"), mod.archive + "/structs/missing.pie: is not in the archive"},
        {mod.archive + "/../escape.pie", mod.dir.file("y.obj"), ""},
        {mod.archive, mod.dir.file("z.obj"), "tanks.wz: is an archive: name a model inside it (tanks.wz/structs/gate.pie)"},
        {mod.archive + "/structs/gate.pie", mod.archive + "/structs/gate2.pie",
         "lies inside the archive " + mod.archive + ", and ORVA writes no archives"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.input);
        const CommandResult result = runConvert({refusal.input, refusal.output});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find(refusal.message), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(refusal.output));
    }
    EXPECT_FALSE(fs::exists(mod.dir.file("escape.pie.obj")));
}

// -r takes an archive as a folder, whatever its suffix: every model inside is converted into
// DIR/NAME/ (the archive's name without its suffix), the tree kept; an entry whose name leads
// out of the archive is a failure of its own and writes nothing anywhere.
TEST(OrvaConvertArchive, ConvertsAnArchiveTreeUnderItsName)
{
    ModArchive mod;
    const std::string out = mod.dir.file("out");
    const CommandResult result = runConvert({"--to", "kxm", "-r", mod.archive, "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("tanks.wz/../escape.pie: its name leads out of the archive\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("components/bodies/broken.pie: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("orva-convert: 2 converted, 2 skipped, 2 failed\n"), std::string::npos) << result.output;

    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (entry.is_regular_file())
            written.push_back(fs::relative(entry.path(), out).string());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"tanks/components/bodies/body1.kxm", "tanks/structs/gate.kxm"}));
    EXPECT_FALSE(fs::exists(mod.dir.file("escape.kxm")));
    EXPECT_FALSE(fs::exists(out + "/escape.kxm"));

    // Each is what converting the model alone writes.
    const std::string alone = mod.dir.file("gate.kxm");
    ASSERT_EQ(runConvert({mod.archive + "/structs/gate.pie", alone}).exitCode, 0);
    EXPECT_EQ(readFile(out + "/tanks/structs/gate.kxm"), readFile(alone));

    // A damaged archive is one failure with the reason, and leaves no folder.
    const std::string damaged = mod.dir.write("damaged.wz", readFile(mod.archive).substr(0, 200));
    const CommandResult refused = runConvert({"--to", "kxm", "-r", damaged, "-o", mod.dir.file("out2")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("damaged.wz: the archive is damaged: "), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(mod.dir.file("out2/damaged")));
}
