#include "gltftesting.h"

#include "gltf/gltfadapter.h"
#include "gltf/gltfsavecheck.h"
#include "gltf/gltfunitwriter.h"
#include "modelbuilders.h"
#include "unitexport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A body with a deck connector, a turret on it with a gun mount, the gun on that mount and
// tracks at the body's origin; each model shows its own page.
GltfUnit tank()
{
    GltfUnit unit;
    Mesh hull = makeTriangle("hull", 0, 0, 0);
    hull.addConnector({0, 20, 30});
    unit.model.addMesh(hull);
    unit.model.setTexture(TexDiffuse, "page-body.png");
    unit.model.gameData().events = {{1, "tank-fire.ani"}};

    GltfUnitPart turret;
    Mesh ring = makeTriangle("ring", 0, 1, 0);
    ring.addConnector({0, 6, 14});
    turret.model.addMesh(ring);
    turret.model.setTexture(TexDiffuse, "page-turret.png");
    turret.mount = {"turret.pie", false, 0, 0};
    turret.offset = {0, 20, 30};
    GltfUnitPart gun;
    gun.model.addMesh(makeTriangle("barrel", 0, 0, 5));
    gun.model.setTexture(TexDiffuse, "page-gun.png");
    gun.mount = {"gun.pie", false, 0, 0};
    gun.carrier = 0;
    gun.offset = {0, 6, 14};
    GltfUnitPart tracks;
    tracks.model.addMesh(makeTriangle("left", -3, 0, 0));
    tracks.model.addMesh(makeTriangle("right", 3, 0, 0));
    tracks.mount = {"tracks.pie", true, 0, 0};
    unit.parts = {turret, gun, tracks};
    return unit;
}

std::string unitBytes(const GltfUnit& unit, bool binary)
{
    SaveReport report;
    const ModelWriter writer = prepareGltfUnitWriter(unit, binary, report);
    EXPECT_TRUE(writer) << report.error;
    std::ostringstream out;
    if (writer) {
        EXPECT_TRUE(writer(out, report)) << report.error;
    }
    return out.str();
}

GltfDocument parsed(const std::string& bytes)
{
    GltfDocument document;
    std::string problem;
    EXPECT_TRUE(parseGltfDocument(bytes, GltfExternalBuffer(), document, problem)) << problem;
    return document;
}

// The child of node named name; fails the test when there is none.
const GltfNode& childNamed(const GltfDocument& document, const GltfNode& node, const std::string& name)
{
    for (const int child : node.children) {
        if (document.nodes.at(static_cast<std::size_t>(child)).name == name)
            return document.nodes[static_cast<std::size_t>(child)];
    }
    ADD_FAILURE() << node.name << " has no child " << name;
    static const GltfNode none;
    return none;
}

std::string numberText(const GltfValue* value)
{
    return value && value->kind == GltfValue::Kind::Number ? std::to_string(static_cast<int>(value->number)) : "-";
}

// "file L C" or "file origin" of a mount node's extras.
std::string mountOf(const GltfNode& node)
{
    const GltfValue* part = node.extras.member("unitPart");
    if (!part)
        return "no part";
    const GltfValue* origin = part->member("origin");
    return part->member("file")->text + " " +
           (origin && origin->boolean ? std::string("origin") : numberText(part->member("level")) + " " + numberText(part->member("connector")));
}

// The page the first primitive of the model's first mesh node shows.
std::string pageOf(const GltfDocument& document, const GltfNode& root)
{
    const GltfNode& level = document.nodes.at(static_cast<std::size_t>(root.children.at(0)));
    const GltfPrimitive& primitive = document.meshes.at(static_cast<std::size_t>(level.mesh)).primitives.at(0);
    const GltfMaterial& material = document.materials.at(static_cast<std::size_t>(primitive.material));
    return document.images.at(static_cast<std::size_t>(document.textures.at(static_cast<std::size_t>(material.baseColorTexture)))).uri;
}

} // namespace

// Each part's own model root hangs below a mount node of what carries it, the mount standing at
// the connector in the carrier's frame; every model keeps its own meshes, connectors and page.
TEST(GltfUnit, EachPartHangsBelowItsMountWithItsOwnMaterials)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        const GltfDocument document = parsed(unitBytes(tank(), binary));
        ASSERT_EQ(document.scenes.size(), 1u);
        ASSERT_EQ(document.scenes[0].nodes.size(), 1u);
        const GltfNode& body = document.nodes.at(static_cast<std::size_t>(document.scenes[0].nodes[0]));
        EXPECT_EQ(body.name, "PIE model");
        ASSERT_EQ(body.children.size(), 3u);
        EXPECT_EQ(pageOf(document, body), "page-body.png");
        const GltfNode& hull = childNamed(document, body, "hull");
        EXPECT_EQ(childNamed(document, hull, "connector.1.0").translation, (std::vector<double>{0, 20, 30}));

        const GltfNode& turretMount = childNamed(document, body, "turret.pie at level 1, connector 0");
        EXPECT_EQ(mountOf(turretMount), "turret.pie 1 0");
        EXPECT_EQ(turretMount.translation, (std::vector<double>{0, 20, 30}));
        EXPECT_EQ(turretMount.mesh, -1);
        ASSERT_EQ(turretMount.children.size(), 1u);
        const GltfNode& turret = childNamed(document, turretMount, "PIE model");
        EXPECT_TRUE(turret.translation.empty() && turret.matrix.empty());
        EXPECT_EQ(pageOf(document, turret), "page-turret.png");
        ASSERT_EQ(turret.children.size(), 2u);
        childNamed(document, turret, "ring");

        // A part on a part: below the turret's root, at the turret's connector.
        const GltfNode& gunMount = childNamed(document, turret, "gun.pie at level 1, connector 0");
        EXPECT_EQ(gunMount.translation, (std::vector<double>{0, 6, 14}));
        const GltfNode& gun = childNamed(document, gunMount, "PIE model");
        EXPECT_EQ(pageOf(document, gun), "page-gun.png");
        childNamed(document, gun, "barrel");

        // At the origin: no transform of its own.
        const GltfNode& tracksMount = childNamed(document, body, "tracks.pie at the origin");
        EXPECT_EQ(mountOf(tracksMount), "tracks.pie origin");
        EXPECT_TRUE(tracksMount.translation.empty());
        const GltfNode& tracks = childNamed(document, tracksMount, "PIE model");
        ASSERT_EQ(tracks.children.size(), 2u);
        // A model without a page names none: it does not take another model's.
        const GltfNode& left = childNamed(document, tracks, "left");
        const GltfPrimitive& primitive = document.meshes.at(static_cast<std::size_t>(left.mesh)).primitives.at(0);
        EXPECT_EQ(document.materials.at(static_cast<std::size_t>(primitive.material)).baseColorTexture, -1);
        EXPECT_EQ(document.materials.size(), 4u);
    }
}

// ORVA reads a unit's glTF as its model alone, with its own data, and says which parts it left.
TEST(GltfUnit, ReadingOpensTheModelAndNamesThePartsLeftOut)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        const GltfRead read = readGltfBytes(unitBytes(tank(), binary));
        ASSERT_TRUE(read.ok) << read.errors;
        ASSERT_EQ(read.model.meshCount(), 1);
        EXPECT_EQ(read.model.getMesh(0).getName(), "hull");
        EXPECT_EQ(read.model.getMesh(0).connectorCount(), 1u);
        EXPECT_EQ(read.model.getTexture(TexDiffuse), "page-body.png");
        EXPECT_EQ(read.model.gameData().events, tank().model.gameData().events);
        EXPECT_EQ(read.output, "the file holds a unit; its model is read, its parts are left out: turret.pie, gun.pie, "
                               "tracks.pie");
    }
}

// A part the glTF save check refuses fails the export with the part named, before anything is
// written; the models of a unit are checked as a save of each alone would check them.
TEST(GltfUnit, APartThatCannotBeWrittenIsNamed)
{
    struct Case {
        const char* name;
        int part;
        std::string error;
    };
    for (const Case& c : {Case{"the model", -1, "the unit's model: "}, Case{"a part", 1, "part 2, gun.pie: "}}) {
        SCOPED_TRACE(c.name);
        GltfUnit unit = tank();
        KXM& broken = c.part < 0 ? unit.model : unit.parts[static_cast<std::size_t>(c.part)].model;
        Mesh loose = makeMesh("loose", {{0, 0, 0}, {1, 0, 0}}, {});
        broken.addMesh(loose);
        const std::string alone = gltfSaveProblem(broken);
        ASSERT_FALSE(alone.empty());
        SaveReport report;
        EXPECT_FALSE(prepareGltfUnitWriter(unit, true, report));
        EXPECT_EQ(report.error, c.error + alone);
    }
}

// The export goes through the safe save: a refused unit or name leaves the file there as it was.
TEST(GltfUnit, AFailedExportLeavesTheFileAsItWas)
{
    TempDir folder;
    const QString glb = QString::fromStdString(folder.file("tank.glb"));
    {
        std::ofstream(folder.file("tank.glb")) << "old";
    }
    GltfUnit broken = tank();
    broken.parts[2].model.addMesh(makeMesh("loose", {{0, 0, 0}}, {}));
    const SaveResult refused = saveGltfUnitFile(glb, broken);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error.left(20).toStdString(), "part 3, tracks.pie: ");
    EXPECT_EQ(readFile(folder.file("tank.glb")), "old");

    const SaveResult named = saveGltfUnitFile(QString::fromStdString(folder.file("tank.pie")), tank());
    EXPECT_FALSE(named.ok);
    EXPECT_EQ(named.error.toStdString(), "a unit is exported as glTF: name the file .glb or .gltf");
    EXPECT_FALSE(std::ifstream(folder.file("tank.pie")).good());

    const SaveResult saved = saveGltfUnitFile(glb, tank());
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(readFile(folder.file("tank.glb")).substr(0, 4), "glTF");
    const SaveResult text = saveGltfUnitFile(QString::fromStdString(folder.file("tank.gltf")), tank());
    ASSERT_TRUE(text.ok) << text.error.toStdString();
    EXPECT_EQ(readFile(folder.file("tank.gltf")).substr(0, 1), "{");
}
