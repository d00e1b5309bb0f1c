// Connectors lie in the frame of the points everywhere inside ORVA, although a PIE connector
// line holds x, the depth, then the height. The fixture is a hull 40 high with its mount
// just above its top: read as the line stands, the mount would float 42 in front of the hull.

#include "gltf/gltfadapter.h"
#include "gltf/gltfconnectornames.h"
#include "gltf/gltftesting.h"
#include "modelbuilders.h"
#include "modelformats.h"
#include "pie/piefixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The fixture's line "0 5 42".
const KXMConnector kMount{0, 42, 5};

KXM readBytes(ModelFileType type, const std::string& bytes)
{
    KXM model;
    std::istringstream in(bytes);
    LoadReport report;
    EXPECT_TRUE(readModel(type, in, model, report)) << report.oneLine();
    return model;
}

std::string bytesOf(ModelFileType type, const KXM& model)
{
    std::string bytes;
    std::string problem;
    EXPECT_TRUE(serializeModel(type, model, bytes, problem)) << problem;
    return bytes;
}

// Whether the connector lies within the mesh's box grown by a tenth of each extent and one
// unit, where the connectors of real game files lie. The bounds may be stored upside down
// after a negative scale.
bool liesOnHull(const KXMConnector& connector, const Mesh& mesh)
{
    const Vertex<float> a = mesh.getBoundsMin();
    const Vertex<float> b = mesh.getBoundsMax();
    const auto within = [](float value, float p, float q) {
        const float low = std::min(p, q);
        const float high = std::max(p, q);
        const float margin = 0.1f * (high - low) + 1.0f;
        return value >= low - margin && value <= high + margin;
    };
    return within(connector.x, a.x, b.x) && within(connector.y, a.y, b.y) && within(connector.z, a.z, b.z);
}

std::string mountText()
{
    return pieFixture("mount_on_top.pie");
}

} // namespace

TEST(ConnectorFrame, APieMountOnTopReadsOntoTheHullInBothVersionsAndWritesBackAsItWas)
{
    Pie3Model pie;
    ASSERT_TRUE(readPieText(pie, mountText()).ok);
    ASSERT_EQ(pie.levels.at(0).connectors.size(), 1u);
    const Pie3Vertex at = pie.levels[0].connectors[0].pos;
    EXPECT_EQ((KXMConnector{at.x, at.y, at.z}), kMount);
    EXPECT_EQ(writePie(pie), mountText());

    Pie2Model older;
    ASSERT_TRUE(readPieText(older, replaced(mountText(), "PIE 3", "PIE 2")).ok);
    const Vertex<int> whole = older.levels.at(0).connectors.at(0).pos;
    EXPECT_EQ((KXMConnector(whole.x, whole.y, whole.z)), kMount);
    EXPECT_NE(writePie(older).find("CONNECTORS 1\n\t0 5 42\n"), std::string::npos);

    for (const char* version : {"PIE 3", "PIE 2"}) {
        SCOPED_TRACE(version);
        const KXM model = readBytes(ModelFileType::Pie, replaced(mountText(), "PIE 3", version));
        const Mesh& hull = model.getMesh(0);
        ASSERT_EQ(hull.getConnectors(), (std::vector<KXMConnector>{kMount}));
        EXPECT_EQ(hull.getBoundsMax().y, 40.0f);
        EXPECT_TRUE(liesOnHull(kMount, hull));
        EXPECT_GE(kMount.y, hull.getBoundsMax().y);
        // The line as it stands would place the mount off the hull.
        EXPECT_FALSE(liesOnHull({0, 5, 42}, hull));
    }
}

TEST(ConnectorFrame, TheMountStaysOnTheHullThroughEveryFormatThatKeepsConnectors)
{
    const KXM model = readBytes(ModelFileType::Pie, mountText());
    std::set<std::string> keeping;
    for (const ModelFormat& format : modelFormats()) {
        if (!format.holds.connectors)
            continue;
        SCOPED_TRACE(format.name);
        keeping.insert(format.name);
        const std::string bytes = bytesOf(format.type, model);
        const KXM again = readBytes(format.type, bytes);
        ASSERT_EQ(again.meshCount(), 1);
        EXPECT_EQ(again.getMesh(0).getConnectors(), (std::vector<KXMConnector>{kMount}));
        EXPECT_TRUE(liesOnHull(again.getMesh(0).getConnectors().at(0), again.getMesh(0)));
        // And back to PIE, the line it came from.
        EXPECT_EQ(bytesOf(ModelFileType::Pie, again), bytesOf(ModelFileType::Pie, model));
    }
    EXPECT_EQ(keeping, (std::set<std::string>{"PIE", "KXM", "glTF", "GLB", "PIE 2"}));
}

TEST(ConnectorFrame, FilesOrvaWroteBeforeHoldConnectorsAsThePieLineStood)
{
    const KXM model = readBytes(ModelFileType::Pie, mountText());

    // KXM wrote "connector" records with the line's order; "point" records are in the frame.
    const std::string kxm = bytesOf(ModelFileType::Kxm, model);
    EXPECT_NE(kxm.find("CONNECTORS 1\n\tpoint 0 42 5 0 0 0\n"), std::string::npos);
    const std::string oldKxm = replaced(kxm, "\tpoint 0 42 5", "\tconnector 0 5 42");
    EXPECT_EQ(readBytes(ModelFileType::Kxm, oldKxm).getMesh(0).getConnectors(), (std::vector<KXMConnector>{kMount}));

    // glTF held the line's numbers too, under "connector.N" and without the asset's mark. The
    // replacements keep every length, so that a .glb's chunk stays whole.
    const KXM asOnceHeld = readBytes(ModelFileType::Kxm, replaced(kxm, "\tpoint 0 42 5", "\tpoint 0 5 42"));
    for (const ModelFileType type : {ModelFileType::Gltf, ModelFileType::Glb}) {
        SCOPED_TRACE(modelFileTypeName(type));
        const std::string unmarked = replaced(replaced(bytesOf(type, asOnceHeld), "\"connectorFrame\"", "\"connectorFrams\""),
                                              "connector.1.0", "connector.001");
        EXPECT_EQ(readBytes(type, unmarked).getMesh(0).getConnectors(), (std::vector<KXMConnector>{kMount}));
        // Another tool's file without the mark means what it says.
        const std::string foreign = replaced(unmarked, "\"ORVA\"", "\"ORVB\"");
        EXPECT_EQ(readBytes(type, foreign).getMesh(0).getConnectors(), (std::vector<KXMConnector>{{0, 5, 42}}));
    }
}

TEST(ConnectorFrame, GltfNamesConnectorsUniquelyByLevelAndNumber)
{
    KXM model;
    for (const char* name : {"body", "turret"}) {
        Mesh mesh = readBytes(ModelFileType::Pie, mountText()).getMesh(0);
        mesh.setName(name);
        mesh.addConnector({1, 2, 3});
        model.addMesh(mesh);
    }
    const std::string text = bytesOf(ModelFileType::Gltf, model);
    for (const char* name : {"connector.1.0", "connector.1.1", "connector.2.0", "connector.2.1"})
        EXPECT_NE(text.find(std::string("\"") + name + "\""), std::string::npos) << name;
    const KXM again = readBytes(ModelFileType::Gltf, text);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(again.getMesh(i).getConnectors(), (std::vector<KXMConnector>{kMount, {1, 2, 3}}));

    struct Case {
        std::string name;
        bool isConnector;
        long level;
        long number;
    };
    const Case cases[] = {
        {"connector", true, 0, 0},       {"connector.7", true, 0, 7},     {"connector.2.3", true, 2, 3},
        {"connector.001", true, 0, 1},   {"connector.", false, 0, 0},     {"connectors", false, 0, 0},
        {"connector.1.2.3", false, 0, 0}, {"connector.1.x", false, 0, 0}, {"connector..1", false, 0, 0},
        {"connector.1234567890", false, 0, 0}, {"Connector.1.0", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseGltfConnectorName(c.name);
        ASSERT_EQ(parsed.has_value(), c.isConnector);
        if (parsed) {
            EXPECT_EQ(parsed->level, c.level);
            EXPECT_EQ(parsed->number, c.number);
        }
    }
}

TEST(ConnectorFrame, AGltfConnectorOutsideEveryMeshGoesToTheLevelItsNameGives)
{
    KXM model;
    model.addMesh(makeTriangle("body"));
    Mesh turret = makeTriangle("turret");
    turret.addConnector({1, 2, 3});
    model.addMesh(turret);
    // Unparented, as an editor may leave it: a node of the scene's own.
    GltfDocument document;
    std::string problem;
    ASSERT_TRUE(parseGltfDocument(bytesOf(ModelFileType::Gltf, model), {}, document, problem)) << problem;
    const int root = document.scenes.at(0).nodes.at(0);
    GltfNode& holder = document.nodes.at(document.nodes.at(root).children.at(1));
    ASSERT_EQ(holder.children.size(), 1u);
    EXPECT_EQ(document.nodes.at(holder.children[0]).name, "connector.2.0");
    document.scenes[0].nodes.push_back(holder.children[0]);
    holder.children.clear();
    std::ostringstream text;
    ASSERT_TRUE(writeGltfDocument(document, false, text, problem)) << problem;
    const KXM again = readBytes(ModelFileType::Gltf, text.str());
    ASSERT_EQ(again.meshCount(), 2);
    EXPECT_EQ(again.getMesh(0).connectorCount(), 0u);
    EXPECT_EQ(again.getMesh(1).getConnectors(), (std::vector<KXMConnector>{{1, 2, 3}}));
}

TEST(ConnectorFrame, MirrorsAndScalesKeepTheMountOnTheHull)
{
    struct Case {
        const char* name;
        void (*edit)(KXM&);
        KXMConnector expected;
    };
    const Case cases[] = {
        {"mirror x through the centre", [](KXM& m) { m.mirror(MirrorXThroughCentre, -1); }, {0, 42, 5}},
        {"mirror y through the centre", [](KXM& m) { m.mirror(MirrorYThroughCentre, -1); }, {0, -2, 5}},
        {"mirror z through the centre", [](KXM& m) { m.mirror(MirrorZThroughCentre, -1); }, {0, 42, -5}},
        {"mirror y through the origin", [](KXM& m) { m.mirror(MirrorYThroughOrigin, -1); }, {0, -42, 5}},
        {"mirror z through the origin", [](KXM& m) { m.mirror(MirrorZThroughOrigin, 0); }, {0, 42, -5}},
        {"scale", [](KXM& m) { m.scale(2, 0.5f, 3, -1); }, {0, 21, 15}},
        {"scale with a negative factor", [](KXM& m) { m.scale(1, -1, 1, 0); }, {0, -42, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model = readBytes(ModelFileType::Pie, mountText());
        c.edit(model);
        const Mesh& hull = model.getMesh(0);
        ASSERT_EQ(hull.getConnectors(), (std::vector<KXMConnector>{c.expected}));
        EXPECT_TRUE(liesOnHull(c.expected, hull));
    }
}
