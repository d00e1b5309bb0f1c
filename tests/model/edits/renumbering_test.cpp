// The renumbering each connector and level edit reports, and its undo and redo, checked
// against where each connector really went: every connector of the fixture has a position of
// its own, so the number an edit reports for it must hold that position after the edit.
#include "edits/connectoredits.h"
#include "edits/leveledits.h"
#include "edits/trianglemove.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Level 1 with connectors 0, 1 and 2, level 2 with 0 and 1, level 3 with 0 alone; the
// connector's x is 100 * level + connector.
KXM makeThreeLevels()
{
    KXM model;
    const int connectors[] = { 3, 2, 1 };
    for (int level = 0; level < 3; ++level) {
        Mesh mesh = makeMesh(std::to_string(level + 1), { { 0, 0, 0 }, { 10, 0, 0 }, { 0, 10, 0 }, { 0, 0, 10 } },
            { { 0, 1, 2 }, { 0, 2, 3 } });
        for (int c = 0; c < connectors[level]; ++c)
            mesh.addConnector({ static_cast<float>(100 * level + c), 5, 5 });
        model.addMesh(mesh);
    }
    return model;
}

// Every connector of the model by its place, as its x.
std::map<ConnectorPlace, float> connectorsOf(const KXM& model)
{
    std::map<ConnectorPlace, float> places;
    for (int level = 0; level < model.meshCount(); ++level) {
        const std::vector<KXMConnector>& connectors = model.getMesh(level).getConnectors();
        for (std::size_t c = 0; c < connectors.size(); ++c)
            places[{ level, static_cast<int>(c) }] = connectors[c].x;
    }
    return places;
}

std::vector<ConnectorPlace> sorted(std::vector<ConnectorPlace> places)
{
    std::sort(places.begin(), places.end());
    return places;
}

std::string placeText(const std::optional<ConnectorPlace>& place)
{
    if (!place)
        return "removed";
    return "level " + std::to_string(place->level + 1) + ", connector " + std::to_string(place->connector);
}

// Each connector of before is where the renumbering says after it, holding the same position,
// or is reported removed exactly when it is one of removed.
void expectFollows(const KXM& before, const KXM& after, const Renumbering& renumbering,
    const std::vector<ConnectorPlace>& removed, const std::string& step)
{
    const std::map<ConnectorPlace, float> from = connectorsOf(before);
    const std::map<ConnectorPlace, float> to = connectorsOf(after);
    for (const auto& [place, x] : from) {
        const std::optional<ConnectorPlace> now = renumbering.connector(place);
        const bool isRemoved = std::find(removed.begin(), removed.end(), place) != removed.end();
        SCOPED_TRACE(step + ": " + placeText(place) + " is now " + placeText(now));
        if (isRemoved) {
            EXPECT_FALSE(now);
            continue;
        }
        ASSERT_TRUE(now);
        ASSERT_TRUE(to.count(*now));
        EXPECT_EQ(to.at(*now), x);
    }
    EXPECT_EQ(sorted(renumbering.removedConnectors()), sorted(removed)) << step;
}

struct RenumberCase {
    const char* name;
    std::function<EditResult(KXM&)> edit;
    // The connectors the edit removes, numbered before it.
    std::vector<ConnectorPlace> removed;
    // A few places before the edit with their number after it, spelt out.
    std::vector<std::pair<ConnectorPlace, std::optional<ConnectorPlace>>> spelt;
    // Levels before the edit with their number after it (nothing: removed).
    std::vector<std::pair<int, std::optional<int>>> levels = {};
    // The connectors the edit adds, numbered after it.
    std::vector<ConnectorPlace> added = {};
};

void PrintTo(const RenumberCase& row, std::ostream* out)
{
    *out << row.name;
}

class Renumberings : public testing::TestWithParam<RenumberCase> { };

TEST_P(Renumberings, EditUndoAndRedoReportWhereEachConnectorWent)
{
    const RenumberCase& row = GetParam();
    KXM model = makeThreeLevels();
    const KXM original = model;
    EditResult result = row.edit(model);
    ASSERT_TRUE(result.isDone()) << result.error;
    const KXM edited = model;
    const Renumbering& done = result.change.renumbering;
    expectFollows(original, edited, done, row.removed, "edit");
    for (const auto& [before, after] : row.spelt)
        EXPECT_EQ(placeText(done.connector(before)), placeText(after)) << placeText(before);
    for (const auto& [before, after] : row.levels)
        EXPECT_EQ(done.level(before), after) << "level " << before + 1;

    const ModelChange redo = revertChange(model, result.change);
    const Renumbering& undone = redo.renumbering;
    EXPECT_TRUE(undone.isSameStep(done));
    // The undo removes what the edit added and adds back what it removed.
    expectFollows(edited, original, undone, row.added, "undo");
    EXPECT_EQ(sorted(undone.addedConnectors()), sorted(row.removed));
    EXPECT_EQ(sorted(done.addedConnectors()), sorted(row.added));

    const ModelChange undo = revertChange(model, redo);
    EXPECT_TRUE(undo.renumbering.isSameStep(done));
    expectFollows(original, edited, undo.renumbering, row.removed, "redo");
    EXPECT_EQ(sorted(undo.renumbering.addedConnectors()), sorted(row.added));
}

INSTANTIATE_TEST_SUITE_P(ConnectorAndLevelEdits, Renumberings,
    testing::Values(
        RenumberCase { "RemoveFirstConnector", [](KXM& m) { return removeConnector(m, 0, 0); }, { { 0, 0 } },
            { { { 0, 0 }, std::nullopt }, { { 0, 1 }, ConnectorPlace { 0, 0 } }, { { 0, 2 }, ConnectorPlace { 0, 1 } },
                { { 1, 0 }, ConnectorPlace { 1, 0 } } } },
        RenumberCase { "RemoveLastConnector", [](KXM& m) { return removeConnector(m, 1, 1); }, { { 1, 1 } },
            { { { 1, 0 }, ConnectorPlace { 1, 0 } } } },
        RenumberCase { "ShiftConnectorUp", [](KXM& m) { return shiftConnector(m, 0, 2, -1); }, {},
            { { { 0, 2 }, ConnectorPlace { 0, 1 } }, { { 0, 1 }, ConnectorPlace { 0, 2 } },
                { { 0, 0 }, ConnectorPlace { 0, 0 } } } },
        RenumberCase { "ShiftConnectorDown", [](KXM& m) { return shiftConnector(m, 1, 0, 1); }, {},
            { { { 1, 0 }, ConnectorPlace { 1, 1 } }, { { 1, 1 }, ConnectorPlace { 1, 0 } } } },
        RenumberCase { "AddConnector", [](KXM& m) { return addConnector(m, 2, { 1, 2, 3 }); }, {},
            { { { 2, 0 }, ConnectorPlace { 2, 0 } } }, {}, { { 2, 1 } } },
        RenumberCase { "AddLevel", [](KXM& m) { return addLevel(m); }, {}, {}, { { 2, 2 } } },
        RenumberCase { "DuplicateLevel", [](KXM& m) { return duplicateLevel(m, 0); }, {},
            { { { 0, 2 }, ConnectorPlace { 0, 2 } }, { { 1, 1 }, ConnectorPlace { 2, 1 } },
                { { 2, 0 }, ConnectorPlace { 3, 0 } } },
            { { 0, 0 }, { 1, 2 }, { 2, 3 } }, { { 1, 0 }, { 1, 1 }, { 1, 2 } } },
        RenumberCase { "DeleteLevel", [](KXM& m) { return deleteLevel(m, 1); }, { { 1, 0 }, { 1, 1 } },
            { { { 2, 0 }, ConnectorPlace { 1, 0 } } }, { { 0, 0 }, { 1, std::nullopt }, { 2, 1 } } },
        RenumberCase { "ShiftLevelDown", [](KXM& m) { return shiftLevel(m, 1, 1); }, {},
            { { { 1, 1 }, ConnectorPlace { 2, 1 } }, { { 2, 0 }, ConnectorPlace { 1, 0 } } },
            { { 1, 2 }, { 2, 1 } } },
        RenumberCase { "MergeLaterLevelIntoFirst", [](KXM& m) { return mergeLevels(m, 0, 2); }, {},
            { { { 2, 0 }, ConnectorPlace { 0, 3 } }, { { 1, 0 }, ConnectorPlace { 1, 0 } } },
            { { 2, std::nullopt } } },
        RenumberCase { "MergeFirstLevelIntoLast", [](KXM& m) { return mergeLevels(m, 2, 0); }, {},
            { { { 0, 0 }, ConnectorPlace { 1, 1 } }, { { 0, 2 }, ConnectorPlace { 1, 3 } },
                { { 1, 1 }, ConnectorPlace { 0, 1 } }, { { 2, 0 }, ConnectorPlace { 1, 0 } } },
            { { 0, std::nullopt }, { 1, 0 }, { 2, 1 } } },
        RenumberCase { "MoveTrianglesToNewLevel", [](KXM& m) { return moveTrianglesToNewLevel(m, 0, { 1 }); }, {},
            { { { 0, 1 }, ConnectorPlace { 0, 1 } }, { { 2, 0 }, ConnectorPlace { 2, 0 } } } },
        RenumberCase { "MoveConnector", [](KXM& m) { return moveConnector(m, 1, 0, { 100, 9, 9 }); }, {}, {} }),
    [](const testing::TestParamInfo<RenumberCase>& row) { return std::string(row.param.name); });

// Another edit's undo brings back nothing of this one's: only the undo of the removal itself
// does, even where both removed a connector at the same number.
TEST(Renumbering, EachEditIsAStepOfItsOwn)
{
    KXM model = makeThreeLevels();
    const EditResult first = removeConnector(model, 0, 0);
    const EditResult second = removeConnector(model, 0, 0);
    EXPECT_FALSE(first.change.renumbering.isSameStep(second.change.renumbering));
    EXPECT_TRUE(first.change.renumbering.inverse().isSameStep(first.change.renumbering));
    EXPECT_TRUE(first.change.renumbering.inverse().inverse().isSameStep(first.change.renumbering));
}

} // namespace
