// The pages a glTF file holds, written out for the game under the model's names for them.

#include "heldtextures.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>

#include <filesystem>

namespace {

// Only the leading signature bytes are those of a real image; the rest is plain text. The
// comparisons below therefore check that a page's bytes are copied unchanged, not that a picture
// can be decoded.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "page three's pixels";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "normal map's pixels";

KXM texturedModel()
{
    KXM model;
    Mesh mesh = makeTriangle("body");
    model.addMesh(mesh);
    model.setTexture(TexDiffuse, "page-3.png");
    model.setTexture(TexNormalMap, "page-3_nm.jpg");
    return model;
}

// The model saved with its pages inside, as --embed-textures saves it.
std::string savedWithPages(TempDir& dir, const std::string& name)
{
    const std::string path = (dir.path() / name).string();
    SaveOptions options;
    // Whatever texture isn't page-3.png gets the JPEG bytes, so a third texture added to the model
    // would pass as a second normal map unless this choice grows with it. The size and the last
    // string are ignored, and no read fails.
    options.readTextureImage = [](const std::string& texture, std::size_t, std::string& bytes, std::string&) {
        bytes = texture == "page-3.png" ? kPng : kJpeg;
        return true;
    };
    const QString file = QString::fromStdString(path);
    ModelFileType type;
    QString problem;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
    // can't be used in a function that returns one. After a failure here the save is still tried.
    EXPECT_TRUE(modelFileTypeForSaving(file, type, problem));
    const SaveResult saved = saveModelFile(file, type, texturedModel(), {}, options);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    return path;
}

// The model is read back from the file, so the texture names come from what the save stored and
// not from texturedModel().
HeldTextureSave saveInto(const std::string& modelFile, const std::filesystem::path& folder)
{
    KXM model;
    EXPECT_TRUE(loadModelFile(QString::fromStdString(modelFile), model));
    return saveHeldTextures(QString::fromStdString(modelFile), model, QString::fromStdString(folder.string()));
}

} // namespace

// In a .glb's buffer or as a .gltf's data: URIs, the bytes as stored, each under its name.
TEST(HeldTextures, EachHeldPageIsWrittenUnderItsTextureName)
{
    for (const char* name : {"tank.glb", "tank.gltf"}) {
        SCOPED_TRACE(name);
        // A fresh directory for each format: pages left by the .glb pass would already be there
        // for the .gltf pass, and nothing would count as written.
        TempDir dir;
        const std::string model = savedWithPages(dir, name);
        // Neither folder exists yet, so the save has to create both levels.
        const std::filesystem::path pages = dir.path() / "pages" / "made";
        const HeldTextureSave saved = saveInto(model, pages);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_TRUE(saved.warnings.isEmpty()) << saved.warnings.join('\n').toStdString();
        EXPECT_EQ(saved.written.size(), 2);
        EXPECT_EQ(readFile((pages / "page-3.png").string()), kPng);
        EXPECT_EQ(readFile((pages / "page-3_nm.jpg").string()), kJpeg);
    }
}

TEST(HeldTextures, AFileThereIsLeftAsItIs)
{
    TempDir dir;
    const std::string model = savedWithPages(dir, "tank.glb");
    std::filesystem::create_directory(dir.path() / "pages");
    dir.write("pages/page-3.png", kPng);
    dir.write("pages/page-3_nm.jpg", "a page of the modder's own");
    // Taken after the page is written. Equal contents alone couldn't show whether the file had
    // been rewritten with the same bytes.
    const auto before = std::filesystem::last_write_time(dir.path() / "pages" / "page-3.png");
    const HeldTextureSave saved = saveInto(model, dir.path() / "pages");
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    // The same bytes need no writing; other bytes are kept, with a warning.
    EXPECT_TRUE(saved.written.isEmpty());
    EXPECT_EQ(std::filesystem::last_write_time(dir.path() / "pages" / "page-3.png"), before);
    // Must be fatal, since front() on an empty list is undefined.
    ASSERT_EQ(saved.warnings.size(), 1);
    EXPECT_NE(saved.warnings.front().indexOf("page-3_nm.jpg is there with other contents: it is left as it is"), -1)
        << saved.warnings.front().toStdString();
    EXPECT_EQ(readFile((dir.path() / "pages" / "page-3_nm.jpg").string()), "a page of the modder's own");
}

TEST(HeldTextures, AFileWithoutPagesSaysSo)
{
    TempDir dir;
    const QString pie = QString::fromStdString((dir.path() / "tank.pie").string());
    ASSERT_TRUE(saveModelFile(pie, texturedModel()).ok);
    const QString glb = QString::fromStdString((dir.path() / "bare.glb").string());
    // Saved without a readTextureImage, so this .glb comes out with no images inside, though its
    // model names two textures.
    ASSERT_TRUE(saveModelFile(glb, texturedModel()).ok);
    const struct {
        QString file;
        const char* warning;
    } cases[] = {
        {pie, "PIE files hold no texture images"},
        {glb, "the file holds no texture images"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        const HeldTextureSave saved = saveInto(c.file.toStdString(), dir.path() / "pages");
        // Finding nothing to write is a warning, not a failure.
        EXPECT_TRUE(saved.ok);
        EXPECT_EQ(saved.warnings, QStringList{QString::fromLatin1(c.warning)});
        EXPECT_TRUE(saved.written.isEmpty());
    }
    // Both cases share this folder, so one check after the loop shows that neither created it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pages"));
}
