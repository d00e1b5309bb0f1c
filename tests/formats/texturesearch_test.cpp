/*
 * Checks how a texture page is looked up by name, first among the textures gathered from search
 * folders and then in the model's own folder. Each test lays out files in a temporary folder,
 * gathers the list, and binds it with the model's folder into a reader that returns either the
 * bytes or the reason they can't be had. The path lookup is given the same list and folder, so
 * both ways of finding a page are held to the same order.
 */
#include "texturesearch.h"

#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

struct Found {
    bool ok = false;
    std::string bytes;
    std::string problem;
};

// The reader fills bytes and problem in place. The default limit is 1 MiB, 1048576 bytes, and the
// size case below relies on it.
Found readWith(const TextureImageReader& read, const std::string& name, std::size_t maxBytes = std::size_t{1} << 20)
{
    Found found;
    found.ok = read(name, maxBytes, found.bytes, found.problem);
    return found;
}

QString qt(const std::string& path)
{
    return QString::fromStdString(path);
}

} // namespace

// The search folders come first, and of them only their PNG files; then the model's folder.
TEST(TextureSearch, FindsPagesInTheSearchFoldersThenBesideTheModel)
{
    TempDir dir;
    for (const char* folder : {"first", "second", "model"})
        std::filesystem::create_directory(dir.file(folder));
    dir.write("second/page-3.png", "second's page");
    dir.write("model/page-3.png", "the model's page");
    dir.write("first/page-4.tga", "a TGA page");
    dir.write("model/page-4.tga", "the model's TGA page");
    dir.write("first/Page-5.PNG", "a page with a capital suffix");

    // The order of the folders is their precedence. For page-3.png the first folder has nothing,
    // so the second one's copy is taken ahead of the model's.
    const QStringList textures = searchFolderTextures({qt(dir.file("first")), qt(dir.file("second"))});
    const TextureImageReader read = textureImageReader(textures, qt(dir.file("model")));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each file holds different bytes, so the content alone tells which folder it came from.
    // Page-5.PNG shows that a capital suffix still counts as PNG.
    const Case cases[] = {
        {"page-3.png", "second's page"},
        {"page-4.tga", "the model's TGA page"},
        {"Page-5.PNG", "a page with a capital suffix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = readWith(read, c.name);
        EXPECT_TRUE(found.ok) << found.problem;
        EXPECT_EQ(found.bytes, c.bytes);
    }
    EXPECT_EQ(findTextureFile(textures, qt(dir.file("model")), QStringLiteral("page-3.png")), qt(dir.file("second/page-3.png")));
}

TEST(TextureSearch, SaysWhyAPageCannotBeHad)
{
    TempDir dir;
    // One byte more than the limit readWith passes, so this is the smallest file that must be
    // refused for its size.
    dir.write("page-3.png", std::string((std::size_t{1} << 20) + 1, 'x'));
    std::filesystem::create_directory(dir.file("page-4.png"));
    // A FIFO in a search folder, and one beside the model: read, either would block.
    std::filesystem::create_directory(dir.file("search"));
    // Without the FIFO the cases below would meet a missing page and test another message, so a
    // failed mkfifo ends the test.
    ASSERT_EQ(mkfifo(dir.file("search/page-5.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("page-6.png").c_str(), 0600), 0);
    const QStringList textures = searchFolderTextures({qt(dir.file("search"))});
    const TextureImageReader read = textureImageReader(textures, qt(dir.path().string()));
    // The window, which finds pages the same way, is given none of them.
    EXPECT_EQ(findTextureFile(textures, qt(dir.path().string()), QStringLiteral("page-5.png")), QString());
    EXPECT_EQ(findTextureFile(textures, qt(dir.path().string()), QStringLiteral("page-6.png")), QString());
    struct Case {
        const char* name;
        std::string problem;
    };
    // Only page-9.png is absent. The others exist under their names but can't be used, and each
    // must be reported with its own reason and not as missing.
    const Case cases[] = {
        {"page-9.png", "it is in no texture search folder and not beside the model"},
        {"page-3.png", "it is larger than 1 MiB"},
        {"page-4.png", "it cannot be read: is a folder"},
        {"page-5.png", "it cannot be read: is a FIFO, not a regular file"},
        {"page-6.png", "it cannot be read: is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = readWith(read, c.name);
        EXPECT_FALSE(found.ok);
        EXPECT_EQ(found.problem, c.problem);
    }
}
