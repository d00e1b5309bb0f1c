#include "gamedatatransfer.h"
#include "kxm.h"
#include "loadmessages.h"
#include "runcommand.h"
#include "tempdir.h"
#include "texturesearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name)
{
    return std::string(ORVA_TEST_DATA_DIR) + "/blender/" + name;
}

KXM loaded(const std::string& path, std::string& messages)
{
    KXM model;
    EXPECT_TRUE(loadWithMessages(QString::fromStdString(path), model, messages)) << messages;
    return model;
}

// What the game reads of a model, in the numbers PIE writes (so that Blender's float
// arithmetic on texture coordinates below PIE's precision does not count): the TYPE bits, the
// textures and events, and per level its triangles as a set (the order is the game's own
// business), each corner's position and texture coordinate, winding kept; the connectors in
// order and the ANIMOBJECT block.
std::string gameView(const KXM& model)
{
    std::ostringstream view;
    view << "TYPE " << std::hex << model.gameData().typeBits << std::dec << " TEXTURE " << model.getTexture(TexDiffuse)
         << '\n';
    for (const GameEvent& event : model.gameData().events)
        view << "EVENT " << event.type << ' ' << event.fileName << '\n';
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        view << "LEVEL\n";
        std::vector<std::string> triangles;
        const auto& animations = mesh.gameData().triangleAnimations;
        for (std::size_t t = 0; t < mesh.faceCount(); ++t) {
            const TriangleIndices& triangle = mesh.getIndices()[t];
            std::vector<std::string> corners;
            for (const std::uint16_t v : {triangle.a, triangle.b, triangle.c}) {
                std::ostringstream corner;
                const Vertex<float>& p = mesh.getVertices()[v];
                const UV<float>& uv = mesh.getTextureArrays()[0][v];
                corner << p.x << ' ' << p.y << ' ' << p.z << ' ' << uv.u << ' ' << uv.v;
                corners.push_back(corner.str());
            }
            std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
            std::ostringstream line;
            if (t < animations.size() && animations[t])
                line << "anim " << animations[t]->frames << ' ' << animations[t]->playbackRate << ' '
                     << animations[t]->frameWidth << ' ' << animations[t]->frameHeight << ' ';
            line << corners[0] << ", " << corners[1] << ", " << corners[2];
            triangles.push_back(line.str());
        }
        std::sort(triangles.begin(), triangles.end());
        for (const std::string& triangle : triangles)
            view << "  " << triangle << '\n';
        for (const KXMConnector& c : mesh.getConnectors())
            view << "  connector " << c.x << ' ' << c.y << ' ' << c.z << '\n';
        if (const auto& block = mesh.gameData().animation) {
            view << "  ANIMOBJECT " << block->time << ' ' << block->cycles << '\n';
            for (const AnimationKeyframe& keyframe : block->keyframes) {
                for (const float value : keyframe)
                    view << ' ' << value;
                view << '\n';
            }
        }
    }
    return view.str();
}

struct Job {
    std::string name;
    std::vector<std::string> imports;
    bool customProperties = true;
    int exportOnly = -1;
    std::string transform;
    bool reportsImages = false;
};

std::string jobsJson(const TempDir& folder, const std::vector<Job>& jobs)
{
    std::string json = "[";
    for (const Job& job : jobs) {
        json += json.size() > 1 ? ",\n" : "\n";
        json += "{\"imports\": [";
        for (std::size_t i = 0; i < job.imports.size(); ++i)
            json += (i ? ", \"" : "\"") + folder.file(job.imports[i]) + "\"";
        json += "], \"export\": \"" + folder.file(job.name) + "\", \"customProperties\": " +
                (job.customProperties ? "true" : "false");
        if (job.exportOnly >= 0)
            json += ", \"exportOnly\": " + std::to_string(job.exportOnly);
        if (!job.transform.empty())
            json += ", \"transform\": " + job.transform;
        if (job.reportsImages)
            json += ", \"reportImages\": true";
        json += "}";
    }
    return json + "\n]\n";
}

} // namespace

// The fixture holds what Blender's import once lost: a 16-frame texture animation, connectors
// on two levels, EVENT and ANIMOBJECT lines, a double-sided face pair and a degenerate triangle;
// its texture page is nowhere to be found, as is usual. A second model shares the scene.
TEST(BlenderRoundTrip, WhatTheGameReadsComesBackOrIsNamed)
{
    if (runCommand("command -v blender").exitCode != 0)
        GTEST_SKIP() << "Blender is not installed (scripts/install-deps.sh installs it)";
    TempDir folder;
    std::string messages;
    const KXM modder = loaded(fixture("modder.pie"), messages);
    const KXM other = loaded(fixture("other.pie"), messages);
    ASSERT_TRUE(saveModelFile(QString::fromStdString(folder.file("modder.glb")), modder).ok);
    ASSERT_TRUE(saveModelFile(QString::fromStdString(folder.file("other.glb")), other).ok);
    // The same with its page held in the file, found in a search folder.
    SaveOptions embedding;
    embedding.readTextureImage =
        textureImageReader(searchFolderTextures({QString::fromStdString(fixture("pages"))}), QString());
    const SaveResult embedded =
        saveModelFile(QString::fromStdString(folder.file("embedded.glb")), ModelFileType::Glb, modder, {}, embedding);
    ASSERT_TRUE(embedded.ok) << embedded.error.toStdString();
    EXPECT_TRUE(embedded.warnings.isEmpty()) << embedded.warnings.join('\n').toStdString();

    const std::vector<Job> jobs = {
        {"custom.glb", {"modder.glb"}, true, -1, ""},
        {"defaults.glb", {"modder.glb"}, false, -1, ""},
        // Blender's axes: its z is glTF's y.
        {"moved.glb", {"modder.glb"}, true, -1, R"({"object": "2", "scale": [2, 2, 2], "move": [0, 0, 5]})"},
        {"second.glb", {"modder.glb", "other.glb"}, true, 1, ""},
        {"embedded-back.glb", {"embedded.glb"}, false, -1, "", true},
        {"obj-plain.obj", {"modder.glb"}, false, -1, ""},
        {"obj-embedded.obj", {"embedded.glb"}, false, -1, ""},
    };
    {
        std::ofstream(folder.file("jobs.json")) << jobsJson(folder, jobs);
    }
    const CommandResult blender = runCommand("blender -b --factory-startup --python " +
                                             shellQuote(ORVA_BLENDER_SCRIPT) + " -- " +
                                             shellQuote(folder.file("jobs.json")));
    ASSERT_NE(blender.output.find("ORVA-JOBS-DONE 7"), std::string::npos) << blender.output;

    {
        SCOPED_TRACE("with Custom Properties");
        std::string said;
        EXPECT_EQ(gameView(loaded(folder.file("custom.glb"), said)), gameView(modder));
        EXPECT_EQ(said, "");
    }
    {
        // Triangles, texture and texture animation come back through the names alone; what
        // only the extras hold is named as missing.
        SCOPED_TRACE("with Blender's defaults");
        std::string said;
        KXM expected = modder;
        expected.gameData() = ModelGameData();
        for (int i = 0; i < expected.meshCount(); ++i)
            expected.getMesh(i).gameData().animation.reset();
        EXPECT_EQ(gameView(loaded(folder.file("defaults.glb"), said)), gameView(expected));
        EXPECT_NE(said.find("the glTF holds no TYPE, events or ANIMOBJECT: in Blender's glTF export, tick Include "
                            "\xe2\x96\xb8 Custom Properties"),
                  std::string::npos)
            << said;
    }
    {
        SCOPED_TRACE("after a scale and a move of level 2");
        std::string said;
        KXM expected = modder;
        expected.scale(2, 2, 2, 1);
        const Mesh& level = expected.getMesh(1);
        KXM shifted = expected;
        Mesh& target = shifted.getMesh(1);
        target = Mesh();
        target.setName(level.getName());
        for (const Vertex<float>& v : level.getVertices())
            target.addVertex({v.x, v.y + 5, v.z});
        for (const auto& set : level.getTextureArrays())
            target.addTextureArray(set);
        for (const TriangleIndices& t : level.getIndices())
            target.addTriangle(t);
        for (const KXMConnector& c : level.getConnectors())
            target.addConnector({c.x, c.y + 5, c.z});
        EXPECT_EQ(gameView(loaded(folder.file("moved.glb"), said)), gameView(shifted));
    }
    {
        // Each model's data rides on its own root, so the second keeps its own events.
        SCOPED_TRACE("the second of two models in one scene");
        std::string said;
        EXPECT_EQ(gameView(loaded(folder.file("second.glb"), said)), gameView(other));
    }
    {
        // Blender shows the page held in the file, and its export names it so that the model
        // comes back with its texture even with Blender's defaults.
        SCOPED_TRACE("the page held in the file");
        EXPECT_NE(blender.output.find("ORVA-IMAGE page-7.png 4 2\n"), std::string::npos) << blender.output;
        std::string said;
        EXPECT_EQ(loaded(folder.file("embedded-back.glb"), said).getTexture(TexDiffuse), "page-7.png") << said;
    }
    {
        // Blender's OBJ export names the materials after the page and the animation, with
        // underscores for the spaces, and writes no file name for the page it holds: page and
        // animation come back, and the original gives the rest, connectors too.
        for (const char* name : {"obj-plain.obj", "obj-embedded.obj"}) {
            SCOPED_TRACE(name);
            std::string said;
            KXM fromObj = loaded(folder.file(name), said);
            EXPECT_EQ(fromObj.getTexture(TexDiffuse), "page-7.png") << said;
            KXM expected = modder;
            expected.gameData() = ModelGameData();
            for (int i = 0; i < expected.meshCount(); ++i) {
                Mesh& level = expected.getMesh(i);
                level.gameData().animation.reset();
                Mesh bare;
                bare.setName(level.getName());
                for (const Vertex<float>& v : level.getVertices())
                    bare.addVertex(v);
                for (const auto& set : level.getTextureArrays())
                    bare.addTextureArray(set);
                for (const TriangleIndices& t : level.getIndices())
                    bare.addTriangle(t);
                bare.gameData() = level.gameData();
                level = bare;
            }
            EXPECT_EQ(gameView(fromObj), gameView(expected));
            EXPECT_TRUE(takeGameData(modder, fromObj, true).empty());
            EXPECT_EQ(gameView(fromObj), gameView(modder));
        }
    }
}
