// Saves that keep the layout of the PIE file read: an unchanged model comes back byte for
// byte, an edit changes only its own lines, and without the choice nothing changes at all.

#include "keptlayout.h"
#include "modelbytes.h"
#include "modelformats.h"
#include "pie/pielayout.h"
#include "piefixtures.h"
#include "placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A failed read is only noted, since an ASSERT cannot stand in a function that returns a value;
// the model then comes back as the read left it.
KXM readKeepingLayout(const std::string& text, LoadReport& report)
{
    KXM model;
    EXPECT_TRUE(readKeepingLayout(ModelFileType::Pie, text, model, report)) << report.oneLine();
    return model;
}

// For texts that must read without a warning. A layout that could not be kept is told by a
// warning, so it fails the test here, before any save is compared.
KXM readKeepingLayout(const std::string& text)
{
    LoadReport report;
    KXM model = readKeepingLayout(text, report);
    EXPECT_TRUE(report.warnings.empty()) << report.oneLine();
    return model;
}

// Each line keeps its line end, so the pieces joined give the text back and a change from "\r\n"
// to "\n" counts as a difference: "a\r\nb" gives "a\r\n" and "b". An empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return lines;
}

// The lines (from 1) of after that differ from before, with their new text; both must have
// as many lines.
std::vector<std::pair<std::size_t, std::string>> changedLines(const std::string& before, const std::string& after)
{
    const std::vector<std::string> old = linesOf(before);
    const std::vector<std::string> now = linesOf(after);
    // Lines are paired by position, so one line inserted or dropped would show every later line as
    // changed; the count is checked to tell that case apart.
    EXPECT_EQ(old.size(), now.size()) << after;
    std::vector<std::pair<std::size_t, std::string>> changed;
    for (std::size_t i = 0; i < std::min(old.size(), now.size()); ++i) {
        if (old[i] != now[i])
            changed.emplace_back(i + 1, now[i]);
    }
    return changed;
}

struct LayoutFixture {
    const char* name;
    // The type the fixture is saved as. The reads in these tests pass Pie for the version-2
    // fixture too.
    ModelFileType type;
};

// The set mixes line ends: the edit cases below expect "\r\n" from crlf_v3.pie and quads_v2.pie,
// and "\n" from the other two.
const LayoutFixture kFixtures[] = {
    {"crlf_v3.pie", ModelFileType::Pie},
    {"tabs_v3.pie", ModelFileType::Pie},
    {"quads_v2.pie", ModelFileType::Pie2},
    {"animated_v3.pie", ModelFileType::Pie},
};

std::string layoutFixture(const char* name)
{
    return pieFixture(std::string("layout/") + name);
}

// The mesh with connector index at a new place, built again from its parts.
Mesh withConnectorAt(const Mesh& mesh, std::size_t index, const KXMConnector& place)
{
    // Everything but the one connector is carried over, so that a save can differ only in that
    // connector's line. An index past the last connector replaces none.
    Mesh moved;
    moved.setName(mesh.getName());
    for (const Vertex<float>& vertex : mesh.getVertices())
        moved.addVertex(vertex);
    for (const TriangleIndices& triangle : mesh.getIndices())
        moved.addTriangle(triangle);
    for (const Mesh::TextureArray& set : mesh.getTextureArrays())
        moved.addTextureArray(set);
    for (std::size_t i = 0; i < mesh.connectorCount(); ++i)
        moved.addConnector(i == index ? place : mesh.getConnectors()[i]);
    moved.gameData() = mesh.gameData();
    moved.updateBounds();
    return moved;
}

} // namespace

TEST(PieLayout, AnUnchangedModelIsWrittenAsTheFileWasRead)
{
    for (const LayoutFixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string file = layoutFixture(fixture.name);
        const KXM model = readKeepingLayout(file);
        // Without a layout the save would be written afresh, and the comparison below would fail
        // without showing why.
        ASSERT_TRUE(model.fileLayout());
        EXPECT_EQ(save(model, fixture.type, true), file);
        // A copy of the model (the window's undo steps, a preview) keeps the layout too.
        const KXM copy = model;
        EXPECT_EQ(save(copy, fixture.type, true), file);
    }
}

TEST(PieLayout, WithoutTheChoiceEverySaveIsWrittenAfresh)
{
    for (const LayoutFixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string file = layoutFixture(fixture.name);
        std::istringstream in(file);
        KXM plain;
        LoadReport report;
        ASSERT_TRUE(readModel(ModelFileType::Pie, in, plain, report));
        EXPECT_FALSE(plain.fileLayout());
        const std::string fresh = save(plain, fixture.type, false);
        // A fixture must differ from what the writer prints by itself, or the byte for byte test
        // above would pass with no layout kept at all.
        EXPECT_NE(fresh, file);
        const KXM kept = readKeepingLayout(file);
        // Holding a layout is not enough to use it: with the choice off, the save equals that of a
        // model read without one.
        EXPECT_EQ(save(kept, fixture.type, false), fresh);
        // Asked to keep a layout it does not have, a save writes afresh as well.
        EXPECT_EQ(save(plain, fixture.type, true), fresh);
        // The layout is that of one version: the other is written afresh.
        const ModelFileType other = fixture.type == ModelFileType::Pie ? ModelFileType::Pie2 : ModelFileType::Pie;
        EXPECT_EQ(save(kept, other, true), save(plain, other, false));
    }
}

TEST(PieLayout, TheSaveNeedsNothingOfTheFileButTheModel)
{
    const std::string file = layoutFixture("crlf_v3.pie");
    KXM model;
    {
        // The stream, the input made from it and the report all end with this block, so the save
        // after it has only the model to draw on.
        auto in = std::make_unique<std::istringstream>(file);
        ReadInput input{*in, {}, {}, nullptr};
        input.keepLayout = true;
        LoadReport report;
        ASSERT_TRUE(readModel(ModelFileType::Pie, input, model, report));
    }
    EXPECT_EQ(save(model, ModelFileType::Pie, true), file);
}

TEST(PieLayout, AnEditChangesOnlyTheLinesOfWhatItChanged)
{
    using Lines = std::vector<std::pair<std::size_t, std::string>>;
    struct EditCase {
        const char* what;
        const char* fixture;
        ModelFileType type;
        // The edit may change the model in place or assign a new one, as the translate cases do;
        // in both ways the layout has to come along.
        std::function<void(KXM&)> edit;
        // In rising order of line, with the line ends. The whole list is compared, so a changed
        // line that is not listed fails the case as well.
        Lines expected;
    };
    const std::vector<EditCase> cases = {
        {"a connector moved", "crlf_v3.pie", ModelFileType::Pie,
         [](KXM& model) { model.getMesh(0) = withConnectorAt(model.getMesh(0), 0, KXMConnector(0.25f, 3.0f, -1.0f)); },
         {{15, "\t0.25 -1.0 3\r\n"}}},
        {"a translate: only the numbers that moved", "crlf_v3.pie", ModelFileType::Pie,
         [](KXM& model) { model = translated(model, {1.0f, 0.0f, 0.0f}); },
         {{7, "\t1 0.0 0.0\r\n"},
          {8, "\t2 0.0 0.0\r\n"},
          {9, "\t2 1.0 0.0\r\n"},
          {10, "\t1 1 0.5\r\n"},
          {15, "\t1.25 -1.0 2\r\n"},
          {18, "\t6 5 5\r\n"},
          {19, "\t7 5 5\r\n"},
          {20, "\t7 6 5\r\n"}}},
        {"a scale of one mesh", "crlf_v3.pie", ModelFileType::Pie, [](KXM& model) { model.scale(2.0f, 2.0f, 2.0f, 0); },
         {{8, "\t2 0.0 0.0\r\n"}, {9, "\t2 2 0.0\r\n"}, {10, "\t0 2 1\r\n"}, {15, "\t0.5 -2 4\r\n"}}},
        {"a translate of tab-separated points, a duplicate and an unused one", "tabs_v3.pie", ModelFileType::Pie,
         [](KXM& model) { model = translated(model, {0.0f, 0.5f, 0.0f}); },
         {{7, "  1\t2.5\t3\n"}, {8, "  4\t2.5\t3\n"}, {9, "  4\t5.5\t3\n"}, {10, "  1\t2.5\t3\n"}, {16, "  0 0 0.5\n"},
          {17, "  1\t2\t3.5\n"}}},
        {"a translate of version-2 quads with decimal points", "quads_v2.pie", ModelFileType::Pie2,
         [](KXM& model) { model = translated(model, {0.0f, 0.0f, 2.0f}); },
         {{7, "\t0 0 2\r\n"},
          {8, "\t10 0 2\r\n"},
          {9, "\t10 10.5 2\r\n"},
          {10, "\t0 10 2\r\n"},
          {12, "\t10 0 2\r\n"},
          {17, "\t5 8 7\r\n"},
          {20, "\t20 20 22\r\n"},
          {21, "\t30 20 22\r\n"},
          {22, "\t30 30 22\r\n"}}},
        {"a translate leaves the keyframes, relative to their level", "animated_v3.pie", ModelFileType::Pie,
         [](KXM& model) { model = translated(model, {0.0f, 0.0f, 1.0f}); },
         {{8, "\t0 0 1\n"}, {9, "\t1 0 1\n"}, {10, "\t1 1 1\n"}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = layoutFixture(c.fixture);
        // Read anew for each case, so that edits do not add up.
        KXM model = readKeepingLayout(file);
        c.edit(model);
        EXPECT_EQ(changedLines(file, save(model, c.type, true)), c.expected);
    }
}

TEST(PieLayout, ARemovedMeshTakesItsLevelsLinesAlong)
{
    struct RemovalCase {
        const char* fixture;
        ModelFileType type;
        int removed;
        // Cut from the fixture itself, so that the lines of the remaining level are compared byte
        // for byte.
        std::string expected;
    };
    const std::string crlf = layoutFixture("crlf_v3.pie");
    const std::string quads = layoutFixture("quads_v2.pie");
    const std::size_t crlfSecond = crlf.find("LEVEL 2");
    const std::size_t quadsFirst = quads.find("LEVEL 1");
    const std::size_t quadsSecond = quads.find("LEVEL 2");
    // The second level moves up and is renumbered: the 7 characters skipped are its "LEVEL 2", for
    // which "LEVEL 1" is put in.
    std::string withoutFirst = quads.substr(0, quadsFirst) + "LEVEL 1" + quads.substr(quadsSecond + 7);
    withoutFirst.replace(withoutFirst.find("LEVELS 2"), 8, "LEVELS 1");
    // Mesh 1 is the last level, so its lines run to the end of the file and cutting there is
    // enough; only the count in the header changes besides.
    std::string withoutSecond = crlf.substr(0, crlfSecond);
    withoutSecond.replace(withoutSecond.find("LEVELS 2"), 8, "LEVELS 1");
    const std::vector<RemovalCase> cases = {
        {"crlf_v3.pie", ModelFileType::Pie, 1, withoutSecond},
        {"quads_v2.pie", ModelFileType::Pie2, 0, withoutFirst},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        KXM model = readKeepingLayout(layoutFixture(c.fixture));
        model.removeMesh(c.removed);
        EXPECT_EQ(save(model, c.type, true), c.expected);
    }
}

TEST(PieLayout, ARewoundMeshIsWrittenAfreshAndTheOtherLevelsStay)
{
    const std::string file = layoutFixture("crlf_v3.pie");
    KXM model = readKeepingLayout(file);
    // Turning the triangles round changes the order of their corners, so the polygon lines read no
    // longer describe the mesh.
    model.reverseWindings(0);
    const std::string saved = save(model, ModelFileType::Pie, true);
    // The first level as the writer writes it, in the file's line ends; the header and the
    // second level as they were.
    KXM fresh = model;
    // Only the copy gives up its layout, which makes its text the writer's own; the model saved
    // above is untouched.
    fresh.setFileLayout(nullptr);
    std::string freshText = save(fresh, ModelFileType::Pie, false);
    const std::string freshLevel = freshText.substr(freshText.find("LEVEL 1"), freshText.find("LEVEL 2") - freshText.find("LEVEL 1"));
    std::string expected;
    // The writer ends its lines with "\n" alone, which linesOf keeps: that last character is taken
    // off and the file's "\r\n" put in its place.
    for (const std::string& line : linesOf(freshLevel))
        expected += line.substr(0, line.size() - 1) + "\r\n";
    expected = file.substr(0, file.find("LEVEL 1")) + expected + file.substr(file.find("LEVEL 2"));
    EXPECT_EQ(saved, expected);
    // The rewound polygons are the writer's, not the file's.
    EXPECT_EQ(freshLevel.find("0.50004"), std::string::npos) << freshLevel;
}

TEST(PieLayout, TheWeldNeverChangesAWrittenValue)
{
    // The second polygon's coordinate 0.50004 is welded to the first one's 0.5, and 0.1640625
    // reads as the float 0.164063 prints as: both stand as written after a move.
    const std::string file = layoutFixture("crlf_v3.pie");
    KXM model = readKeepingLayout(file);
    // Shows that the weld took place: had 0.50004 stayed apart from 0.5, its point would have
    // needed a fifth vertex.
    ASSERT_EQ(model.getMesh(0).vertexCount(), 4u);
    // A move changes the point lines but no texture coordinate, so the polygon line has to stay as
    // it was read.
    model = translated(model, {0.0f, 0.0f, 3.0f});
    const std::string saved = save(model, ModelFileType::Pie, true);
    // The corners are points 0, 2 and 3, and the second pair, 0.5 0.50004, belongs to point 2. The
    // model now holds 0.5 for that last number, so comparing it with the text alone would take the
    // weld for an edit.
    EXPECT_NE(saved.find("\t200 3 0 2 3 0.164063 0.1640625 0.5 0.50004 0 0.5\r\n"), std::string::npos) << saved;
}

TEST(PieLayout, TextThatDoesNotLineUpWithTheModelKeepsNoLayoutAndSaysSo)
{
    struct Case {
        const char* what;
        const char* from;
        const char* to;
    };
    const std::vector<Case> cases = {
        // The reader's extraction takes "+5" for 5; the layout does not.
        {"a signed count", "POINTS 5", "POINTS +5"},
        // The reader stops a number where it cannot go on: "1CONNECTORS" is 1, then a word.
        {"a number run into the next word", "1\t0\nCONNECTORS", "1\t0CONNECTORS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = layoutFixture("tabs_v3.pie");
        // Only the first match is replaced. If the fixture no longer held the text, replace would
        // throw and the case would fail, not pass unchanged.
        file.replace(file.find(c.from), std::strlen(c.from), c.to);
        LoadReport report;
        const KXM model = readKeepingLayout(file, report);
        EXPECT_FALSE(model.fileLayout());
        // Stops the test when there is no warning, as front() needs one.
        ASSERT_EQ(report.warnings.size(), 1u);
        EXPECT_NE(report.warnings.front().text.find("the layout of the file is not kept"), std::string::npos);
        // With no layout held, asking for one changes nothing in the bytes.
        EXPECT_EQ(save(model, ModelFileType::Pie, true), save(model, ModelFileType::Pie, false));
    }
}

TEST(PieLayout, TheLayoutTakesLessMemoryThanTheFile)
{
    // Every record of this file keeps a pattern: CR LF, two spaces of indent, tabs between
    // the numbers, and numbers the writer prints otherwise.
    std::string file = "PIE 3\r\nTYPE 200\r\nTEXTURE 0 page-1.png 0 0\r\nLEVELS 1\r\nLEVEL 1\r\nPOINTS 3000\r\n";
    // A grid 60 points wide and 50 high, no two alike: point 61 is written "1.0 1.50 0.0".
    for (int p = 0; p < 3000; ++p)
        file += "  " + std::to_string(p % 60) + ".0\t" + std::to_string(p / 60) + ".50\t0.0\r\n";
    file += "POLYGONS 2900\r\n";
    // The highest point named is 2899 + 60 = 2959, within the 3000. Neighbouring triangles give a
    // shared point different coordinates, so one point can stand for several vertices.
    for (int t = 0; t < 2900; ++t) {
        file += "  200\t3\t" + std::to_string(t) + "\t" + std::to_string(t + 1) + "\t" + std::to_string(t + 60)
                + "\t0.0\t0.0\t1.0\t0.0\t0.0\t1.0\r\n";
    }
    const KXM model = readKeepingLayout(file);
    // The model hands out its layout as a base type; the cast gives null for no layout as well as
    // for one of another format.
    const auto layout = std::dynamic_pointer_cast<const PieLayout>(model.fileLayout());
    ASSERT_TRUE(layout);
    // One text for each point, and below for each polygon, shows that the size is measured with no
    // record left out.
    EXPECT_EQ(layout->levels.front().pointTexts.size(), 3000u);
    EXPECT_EQ(layout->levels.front().polygonTexts.size(), 2900u);
    EXPECT_LT(layout->bytes(), file.size());
    // The smaller layout must still give the whole file back.
    EXPECT_EQ(save(model, ModelFileType::Pie, true), file);
}
