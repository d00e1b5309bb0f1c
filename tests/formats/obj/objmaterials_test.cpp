// OBJ material files: the textures of the first material an OBJ file uses are read from its
// mtllib files beside it, and ORVA writes its own material file beside the OBJ files it saves,
// never replacing one it did not write.

#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelbytes.h"
#include "modelfiles.h"
#include "obj/objmaterials.h"
#include "objtesting.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <optional>
#include <sstream>

namespace {

// Carries the load's verdict together with the text it reported, so a test can check both: the
// load can succeed and still have warnings in messages.
struct FileLoad {
    bool ok;
    std::string messages;
};

FileLoad loadFile(const std::string& path, KXM& model)
{
    std::string messages;
    const bool ok = loadWithMessages(QString::fromStdString(path), model, messages);
    return {ok, messages};
}

// keepUntouched holds the identities of files the save must leave alone even where it could
// otherwise replace them; left empty, no file is protected that way.
SaveResult saveFile(const std::string& path, const KXM& model, const std::vector<FileKind>& keepUntouched = {})
{
    return saveModelFile(QString::fromStdString(path), model, keepUntouched);
}

// One diffuse and one normal map name, and no other slot: the tests below compare saved files byte
// for byte, so a change here changes the texts they expect.
KXM texturedTriangle()
{
    KXM model;
    model.addMesh(makeTriangle("hull"));
    model.setTexture(TexDiffuse, "page-9-hull.png");
    model.setTexture(TexNormalMap, "page-9_nm.png");
    return model;
}

} // namespace

TEST(ObjMaterials, TheFirstUsedMaterialGivesTheTextureNamesBareOfTheirFolders)
{
    KXM model;
    const FileLoad loaded = loadFile(objFixturePath("textured.obj"), model);
    ASSERT_TRUE(loaded.ok) << loaded.messages;
    // The whole text is compared with nothing, so a stray warning fails the test even when the
    // textures come out right.
    EXPECT_EQ(loaded.messages, "");
    // hull_paint is used first, though deck_wood comes first in the material file; its
    // options are not part of the name.
    EXPECT_EQ(model.getTexture(TexDiffuse), "page-9-hull.png");
    EXPECT_EQ(model.getTexture(TexNormalMap), "page-9_nm.png");
    EXPECT_EQ(model.meshCount(), 1);
}

// Each case must still load its triangle: trouble with the material costs the texture name and
// gives at most one warning, never the model. The case without a usemtl line expects silence
// although its mtllib file is missing, because the file matters once a material is used.
TEST(ObjMaterials, AMaterialFileThatCannotBeReadIsOneWarning)
{
    TempDir dir;
    const std::string faces = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // The name exists but is a directory, which has to be told apart from a missing file in the
    // warning.
    std::filesystem::create_directory(dir.path() / "folder.mtl");
    dir.write("nomaterial.mtl", "newmtl other\nmap_Kd other.png\n");
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first letter. Nine characters of two bytes each make 18.
    dir.write("wide.mtl", std::string("n\0e\0w\0m\0t\0l\0 \0m\0\n\0", 18));
    // The link's target lives in a second folder that must last until the loop is done: were it
    // removed earlier, the link would dangle and the case would no longer test a readable file
    // outside the model's folder. The target does define m with a texture, so following the link
    // would show up as other.png.
    TempDir elsewhere;
    std::filesystem::create_symlink(elsewhere.write("other.mtl", "newmtl m\nmap_Kd other.png\n"), dir.path() / "link.mtl");
    struct Case {
        const char* name;
        std::string path;
        std::string messages;
    };
    // The OBJ files are written while this array is initialised, so all of them lie beside the
    // material files before the first load.
    const Case cases[] = {
        {"missing", objFixturePath("missing-material.obj"),
         "Warning! The material file missing-file.mtl is not read: there is no such file"},
        {"a folder", dir.write("a.obj", "mtllib folder.mtl\nusemtl m\n" + faces),
         "Warning! The material file folder.mtl is not read: it is no regular file"},
        {"material defined nowhere", dir.write("b.obj", "mtllib nomaterial.mtl\nusemtl m\n" + faces),
         "Warning! The material m is in none of the material files; the model has no texture "
         "name"},
        // Only the file's name counts, in the OBJ file's folder.
        {"a path", dir.write("c.obj", "mtllib ../../elsewhere/textured.mtl\nusemtl hull_paint\n" + faces),
         "Warning! The material file textured.mtl is not read: there is no such file"},
        {"no material used", dir.write("d.obj", "mtllib missing-file.mtl\n" + faces), ""},
        {"UTF-16", dir.write("e.obj", "mtllib wide.mtl\nusemtl m\n" + faces),
         "Warning! The material file wide.mtl is not read: the file is UTF-16 text: save it as UTF-8"},
        {"a link out of the folder", dir.write("f.obj", "mtllib link.mtl\nusemtl m\n" + faces),
         "Warning! The material file link.mtl is not read: it is a link to a file outside the model's folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        const FileLoad loaded = loadFile(c.path, model);
        EXPECT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.messages, c.messages);
        EXPECT_EQ(model.getTexture(TexDiffuse), "");
        EXPECT_EQ(model.meshCount(), 1);
    }
}

// The same fixture gives two textures when loaded by its path. Here its text arrives through a
// stream, which has no folder to look in, so the mtllib line is passed over without a warning and
// no texture slot is set at all.
TEST(ObjMaterials, TextWithoutAFolderReadsNoMaterialFile)
{
    KXM model;
    const ObjImportOutcome outcome = importObjFixture(model, "textured.obj");
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.output, "");
    EXPECT_TRUE(model.getTextures().empty());
}

TEST(ObjMaterials, SavesAMaterialFileBesideTheObjFileAndReadsItBack)
{
    TempDir dir;
    const KXM model = texturedTriangle();
    const SaveResult saved = saveFile(dir.file("tank.obj"), model);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_TRUE(saved.warnings.isEmpty());
    // The normal map's name is written under two keywords, map_Bump and norm; the reread below
    // shows that the pair still gives a single normal map.
    EXPECT_EQ(readFile(dir.file("tank.mtl")), "# Material file written by ORVA\n\nnewmtl orva\nmap_Kd page-9-hull.png\n"
                                              "map_Bump page-9_nm.png\nnorm page-9_nm.png\n");
    const std::string obj = readFile(dir.file("tank.obj"));
    // 48 characters cover the texture comment (27 with its line end), the mtllib line (16) and the
    // first five of the first vertex line, which pins the order of these lines.
    EXPECT_EQ(obj.substr(0, 48), "# texture: page-9-hull.png\nmtllib tank.mtl\nv 0 0");
    // usemtl stands before the first object and holds for the faces that follow, so the object
    // needs no material line of its own.
    EXPECT_NE(obj.find("\nusemtl orva\n\n\no hull\n"), std::string::npos);

    KXM reread;
    ASSERT_TRUE(loadFile(dir.file("tank.obj"), reread).ok);
    EXPECT_EQ(describeDifference(model, reread), "");

    // A model without textures needs no material file.
    KXM plain;
    plain.addMesh(makeTriangle("plain"));
    ASSERT_TRUE(saveFile(dir.file("plain.obj"), plain).ok);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "plain.mtl"));
    EXPECT_EQ(readFile(dir.file("plain.obj")).find("mtllib"), std::string::npos);
}

// A material file that must stay is no reason to fail the save: the OBJ file is written without
// material lines, and one warning says why.
TEST(ObjMaterials, NeverReplacesAMaterialFileOrvaDidNotWriteOrAnInput)
{
    const KXM model = texturedTriangle();
    const std::string theirs = "# written by hand\nnewmtl paint\nmap_Kd mine.png\n";
    struct Case {
        const char* name;
        std::string existing;
        bool isInput;
        std::string warning;
    };
    const std::string after = ", so the OBJ file names no material file and its texture names are not kept";
    const Case cases[] = {
        {"someone else's", theirs, false, "the material file tank.mtl exists and was not written by ORVA" + after},
        {"an empty file", "", false, "the material file tank.mtl exists and was not written by ORVA" + after},
        {"ORVA's, but an input", "# Material file written by ORVA\n", true,
         "the material file tank.mtl is an input of this conversion" + after},
    };
    // A fresh folder for each case keeps the files of one save from deciding the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string material = dir.write("tank.mtl", c.existing);
        // The file's identity is taken after it was written. In the third case the ORVA heading
        // alone would allow replacing it, so being an input has to win over the heading.
        const SaveResult saved =
            saveFile(dir.file("tank.obj"), model, c.isInput ? std::vector<FileKind>{fileKind(material)} : std::vector<FileKind>());
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(saved.warnings, QStringList{QString::fromStdString(c.warning)});
        EXPECT_EQ(readFile(material), c.existing);
        const std::string obj = readFile(dir.file("tank.obj"));
        // With neither line present, loading the saved OBJ file cannot pick up the textures of the
        // other material file beside it.
        EXPECT_EQ(obj.find("mtllib"), std::string::npos);
        EXPECT_EQ(obj.find("usemtl"), std::string::npos);
    }

    // One ORVA wrote is ORVA's to replace.
    TempDir dir;
    // The heading ends in a carriage return and line feed here, and must be recognised as ORVA's
    // all the same.
    dir.write("tank.mtl", "# Material file written by ORVA\r\n\r\nnewmtl orva\r\nmap_Kd old.png\r\n");
    const SaveResult saved = saveFile(dir.file("tank.obj"), model);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.warnings.isEmpty());
    EXPECT_EQ(readFile(dir.file("tank.mtl")), objMaterialFileText(model));
}

// An editor's OBJ export names its materials after the page, the animated ones with ORVA's
// numbers joined by underscores, and writes no file name for a page it holds itself.
TEST(ObjMaterials, AnEditorsMaterialNamesGiveThePageAndTheAnimation)
{
    // The page is the material's name up to its _anim_ part: page-3-fire.png_anim_4_10_0.25_0.5
    // gives page-3-fire.png, while a name without that part is the page as it stands.
    const struct {
        const char* file;
        const char* material;
        const char* page;
    } cases[] = {
        {"blender-packed.obj", "page-99-custom.png", "page-99-custom.png"},
        {"blender-animated.obj", "page-3-fire.png_anim_4_10_0.25_0.5", "page-3-fire.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        KXM model;
        const FileLoad loaded = loadFile(objFixturePath(c.file), model);
        ASSERT_TRUE(loaded.ok) << loaded.messages;
        EXPECT_EQ(loaded.messages, std::string("Warning! The material ") + c.material +
                                       " names no texture file; the Diffuse texture is taken to be its name, " + c.page);
        EXPECT_EQ(model.getTexture(TexDiffuse), c.page);
        // The game sees the page, not a placeholder.
        std::string pie;
        std::string problem;
        ASSERT_TRUE(serializeModel(ModelFileType::Pie, model, pie, problem)) << problem;
        EXPECT_NE(pie.find(std::string("TEXTURE 0 ") + c.page), std::string::npos) << pie;
    }
}

TEST(ObjMaterials, AnimatedMaterialsAnimateTheirTrianglesThroughEveryObject)
{
    KXM model;
    const FileLoad loaded = loadFile(objFixturePath("blender-animated.obj"), model);
    ASSERT_TRUE(loaded.ok) << loaded.messages;
    ASSERT_EQ(model.meshCount(), 2);
    // The same four numbers, in the same order, as the end of the material name
    // page-3-fire.png_anim_4_10_0.25_0.5.
    const TextureAnimation fire{4, 10, 0.25f, 0.5f};
    // One entry for each triangle in order, empty for a still one: the first object animates its
    // first triangle, the second object its second.
    const std::vector<std::optional<TextureAnimation>> firstStill = {fire, std::nullopt};
    const std::vector<std::optional<TextureAnimation>> firstAnimated = {std::nullopt, fire};
    EXPECT_EQ(model.getMesh(0).gameData().triangleAnimations, firstStill);
    // The material goes on into the next object, and an editor's copy of it means the same.
    EXPECT_EQ(model.getMesh(1).gameData().triangleAnimations, firstAnimated);

    // The frames follow from the numbers, as a PIE file holds them.
    const Mesh& hull = model.getMesh(0);
    // Four frames give four texture coordinate sets for the whole mesh, still triangles included.
    ASSERT_EQ(hull.textureArrayCount(), 4u);
    const TriangleIndices& animated = hull.getIndices()[0];
    const TriangleIndices& still = hull.getIndices()[1];
    // Set 0 is the base the others are measured from, so the loop starts at 1. The animated corner
    // moves 0.25 in u per frame, which puts it 0.75 further in set 3, while the still corner
    // repeats its coordinate in every set.
    for (std::size_t frame = 1; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(hull.getTextureArrays()[frame][animated.b].u, hull.getTextureArrays()[0][animated.b].u + 0.25f * frame);
        EXPECT_EQ(hull.getTextureArrays()[frame][still.c], hull.getTextureArrays()[0][still.c]);
    }

    std::string pie;
    std::string problem;
    ASSERT_TRUE(serializeModel(ModelFileType::Pie, model, pie, problem)) << problem;
    // Reading the PIE text back into a new model shows that the animation is kept per triangle in
    // the file, and not just in memory.
    KXM back;
    LoadReport report;
    std::istringstream in(pie);
    ASSERT_TRUE(readModel(ModelFileType::Pie, in, back, report)) << report.error.shown();
    ASSERT_EQ(back.meshCount(), 2);
    EXPECT_EQ(back.getMesh(0).gameData().triangleAnimations, firstStill);
    EXPECT_EQ(back.getMesh(1).gameData().triangleAnimations, firstAnimated);
}

// Points and a point element are valid input but make no mesh, so the import succeeds with an
// empty model and a warning. The text is searched, not compared whole, which leaves room for other
// messages.
TEST(ObjMaterials, AFileWithoutFacesSaysSo)
{
    KXM model;
    const ObjImportOutcome outcome = importObjText(model, "v 0 0 0\nv 1 0 0\np 1 2\n");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(model.meshCount(), 0);
    EXPECT_NE(outcome.output.find("Warning! The file has no faces: the model is empty"), std::string::npos)
        << outcome.output;
}
