// A unit exported as the view shows it, imported by the real Blender (label blender).
#include "loadmessages.h"
#include "modelfiles.h"
#include "runcommand.h"
#include "tempdir.h"
#include "unitassembly.h"
#include "unitexport.h"
#include "unitfile.h"
#include "unitscene.h"
#include "unitscenes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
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

// The unit exported into folder as tank.glb, and what the script printed of Blender's import
// (its export of it goes to back.glb); a failed export is the output.
CommandResult importedByBlender(const GltfUnit& unit, const TempDir& folder)
{
    const SaveResult saved = saveGltfUnitFile(QString::fromStdString(folder.file("tank.glb")), unit);
    if (!saved.ok)
        return {1, "the export failed: " + saved.error.toStdString()};
    return runCommand("blender -b --factory-startup --python " + shellQuote(ORVA_BLENDER_UNIT_SCRIPT) + " -- " +
                      shellQuote(folder.file("tank.glb")) + " " + shellQuote(folder.file("back.glb")));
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
    const CommandResult blender = importedByBlender(unit, folder);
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

// A unit of hand-written PIE files as a modder assembles one: a body with two connectors on its
// deck, a left and a right track drawn at the body's origin, a turret on the first deck
// connector carrying a cannon on its own mount, a machine gun on the second. Opened from its
// unit file as the window opens it and exported, every part lies in Blender where the view
// draws it, with its own page; the places are also worked out by hand from the files.
TEST(BlenderUnit, AUnitOfPieFilesLiesInBlenderAsTheViewShowsIt)
{
    if (runCommand("command -v blender").exitCode != 0)
        GTEST_SKIP() << "Blender is not installed (scripts/install-deps.sh installs it)";
    const QString unitPath = QStringLiteral(ORVA_TEST_DATA_DIR "/units/tank.orvaunit");
    Unit unit;
    QString error;
    ASSERT_TRUE(readUnitFile(unitPath, unit, error)) << error.toStdString();
    KXM body;
    LoadReport report;
    ASSERT_TRUE(loadModelFile(unitAbsolutePath(unitPath, unit.model), body, report)) << report.oneLine();
    QKXM host;
    host = body;
    Attachments attachments(host.drawing());
    const QStringList problems = attachUnitParts(unit, unitPath, attachments, [](const KXM&, const QString&) {
        return QMap<kxm_texture_type_t, QString>();
    });
    ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(attachments.count(), 5);
    QStringList leftOut;
    attachments.followClock();
    const GltfUnit exported = shownUnit(host.drawing(), attachments, leftOut);
    EXPECT_TRUE(leftOut.isEmpty()) << leftOut.join(QLatin1Char('\n')).toStdString();
    TempDir folder;
    const CommandResult blender = importedByBlender(exported, folder);
    ASSERT_NE(blender.output.find("ORVA-UNIT-DONE"), std::string::npos) << blender.output;
    const std::map<std::string, std::string> boxes = printed(blender.output, "ORVA-BOX");
    const std::vector<WorldBox> view = viewWorldBoxes(host, attachments);
    const char* parts[] = {"model", "track-left.pie", "track-right.pie", "turret.pie", "cannon.pie", "mg.pie"};
    ASSERT_EQ(boxes.size(), std::size(parts)) << blender.output;
    ASSERT_EQ(view.size(), std::size(parts));
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i]);
        ASSERT_EQ(boxes.count(parts[i]), 1u) << blender.output;
        expectSameWorldBox(boxOf(boxes.at(parts[i])), view[i]);
    }
    // Read off the files: the deck's connectors stand at (0, 24, 5) and (0, 24, -18), the
    // turret's mount 6 up and 10 forward of its origin; the tracks lie either side of the hull.
    expectSameWorldBox(boxOf(boxes.at("track-left.pie")), {{20, 0, -38}, {30, 16, 38}});
    expectSameWorldBox(boxOf(boxes.at("track-right.pie")), {{-30, 0, -38}, {-20, 16, 38}});
    expectSameWorldBox(boxOf(boxes.at("turret.pie")), {{-10, 24, -5}, {10, 34, 15}});
    expectSameWorldBox(boxOf(boxes.at("cannon.pie")), {{-2, 28, 15}, {2, 32, 55}});
    expectSameWorldBox(boxOf(boxes.at("mg.pie")), {{-1.5f, 24, -22}, {1.5f, 27, -4}});

    std::set<std::string> pages;
    {
        std::istringstream in(blender.output);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ORVA-PAGE ", 0) == 0)
                pages.insert(line.substr(10));
    }
    const std::set<std::string> expected{"cannon.pie page-weapons.png", "mg.pie page-weapons.png",
                                         "model page-bodies.png",      "model page-bodies_nm.png",
                                         "track-left.pie page-props.png", "track-right.pie page-props.png",
                                         "turret.pie page-bodies.png"};
    EXPECT_EQ(pages, expected) << blender.output;
}
