// A unit exported as the view shows it, imported by the real Blender (label blender).
#include "loadmessages.h"
#include "runcommand.h"
#include "tempdir.h"
#include "unitexport.h"
#include "unitscene.h"
#include "unitscenes.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// What the script printed after the marker, one entry per line: the rest of the line by its
// first word.
std::map<std::string, std::string> printed(const std::string& output, const std::string& marker)
{
    std::map<std::string, std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(marker + " ", 0) != 0)
            continue;
        const std::string rest = line.substr(marker.size() + 1);
        const std::size_t space = rest.find(' ');
        lines[rest.substr(0, space)] = space == std::string::npos ? "" : rest.substr(space + 1);
    }
    return lines;
}

WorldBox boxOf(const std::string& numbers)
{
    std::istringstream in(numbers);
    WorldBox box;
    in >> box.min.x >> box.min.y >> box.min.z >> box.max.x >> box.max.y >> box.max.z;
    EXPECT_TRUE(in) << numbers;
    return box;
}

} // namespace

// Blender puts every model of the unit where the view draws it (its poses at the clock's time,
// a part on a part's swung mount), keeps the mounts as the parents of the parts' roots, and its
// export, read by ORVA, opens the unit's model and names the parts it leaves out.
TEST(BlenderUnit, EveryPartLiesWhereTheViewDrawsIt)
{
    if (runCommand("command -v blender").exitCode != 0)
        GTEST_SKIP() << "Blender is not installed (scripts/install-deps.sh installs it)";
    AssembledUnit assembled;
    QStringList leftOut;
    const GltfUnit unit = shownUnit(assembled.host.drawing(), *assembled.attachments, leftOut);
    TempDir folder;
    const SaveResult saved = saveGltfUnitFile(QString::fromStdString(folder.file("tank.glb")), unit);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();

    const CommandResult blender =
        runCommand("blender -b --factory-startup --python " + shellQuote(ORVA_BLENDER_UNIT_SCRIPT) + " -- " +
                   shellQuote(folder.file("tank.glb")) + " " + shellQuote(folder.file("back.glb")));
    ASSERT_NE(blender.output.find("ORVA-UNIT-DONE"), std::string::npos) << blender.output;

    const std::map<std::string, std::string> boxes = printed(blender.output, "ORVA-BOX");
    const std::vector<WorldBox> view = viewWorldBoxes(assembled);
    ASSERT_EQ(boxes.size(), 4u) << blender.output;
    const char* parts[] = {"model", "turret.pie", "gun.pie", "tracks.pie"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(parts[i]);
        ASSERT_EQ(boxes.count(parts[i]), 1u) << blender.output;
        // Blender keeps the file's floats; its matrices and the printout round to 1e-6.
        expectSameWorldBox(boxOf(boxes.at(parts[i])), view[i]);
    }

    // Blender names the models' roots "PIE model", "PIE model.001" ... in an order of its own:
    // each mount is told by the mount above its root.
    std::map<std::string, std::string> parents;
    {
        std::istringstream in(blender.output);
        for (std::string line; std::getline(in, line);) {
            const std::size_t bar = line.find('|');
            if (line.rfind("ORVA-NODE ", 0) == 0 && bar != std::string::npos)
                parents[line.substr(10, bar - 10)] = line.substr(bar + 1);
        }
    }
    const auto mountAbove = [&parents](const std::string& name) {
        const std::string root = parents[name];
        return root.rfind("PIE model", 0) == 0 ? parents[root] : "not below a model's root: " + root;
    };
    EXPECT_EQ(mountAbove("turret.pie at level 2, connector 0"), "-") << blender.output;
    EXPECT_EQ(mountAbove("gun.pie at level 1, connector 0"), "turret.pie at level 2, connector 0") << blender.output;
    EXPECT_EQ(mountAbove("tracks.pie at the origin"), "-") << blender.output;

    KXM back;
    std::string messages;
    ASSERT_TRUE(loadWithMessages(QString::fromStdString(folder.file("back.glb")), back, messages)) << messages;
    EXPECT_EQ(back.meshCount(), 2);
    EXPECT_NE(messages.find("its parts are left out: "), std::string::npos) << messages;
    for (const char* part : {"turret.pie", "gun.pie", "tracks.pie"})
        EXPECT_NE(messages.find(part), std::string::npos) << messages;
}
