#include "iglrenderable.h"
#include "iglshadermanager.h"
#include "igltexturemanager.h"

#include <QOpenGLShaderProgram>

#include <gtest/gtest.h>

#include <vector>

namespace {

class FakeTextureManager : public IGLTextureManager {
public:
    GLTexture createTexture(const QString& fileName) override
    {
        created.push_back(fileName);
        return GLTexture(7, 16, 8);
    }
    void deleteTexture(std::uint32_t textureId) override { deletedIds.push_back(textureId); }
    void deleteTexture(const QString&) override {}
    void deleteAllTextures() override {}
    QString getTextureFileName(std::uint32_t textureId) const override
    {
        return textureId == 7 ? QStringLiteral("a.png") : QString();
    }

    std::vector<QString> created;
    std::vector<std::uint32_t> deletedIds;
};

// Stores a program object (never linked: nothing here needs OpenGL) under the loaded types.
class FakeShaderManager : public IGLShaderManager {
public:
    bool loadShader(int type, const QString&, const QString&) override
    {
        programs.insert(type, &m_program);
        return true;
    }
    void freeShader(int type) override { programs.remove(type); }
    int entryCount() const { return programs.size(); }

private:
    QOpenGLShaderProgram m_program;
};

class Drawable : public IGLTexturedRenderable, public IGLShaderRenderable {
public:
    void render() override {}
    bool initShader(int type) override
    {
        initialised.push_back(type);
        return initSucceeds;
    }
    bool bindShader(int) override { return true; }
    void releaseShader(int type) override { released.push_back(type); }
    int active() const { return activeShader; }

    bool initSucceeds = true;
    std::vector<int> initialised;
    std::vector<int> released;
};

} // namespace

TEST(TexturedRenderable, DetachedGivesEmptyResults)
{
    Drawable drawable;
    const GLTexture texture = drawable.createTexture("a.png");
    EXPECT_EQ(texture.getId(), 0u);
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getHeight(), 0);
    EXPECT_TRUE(drawable.getTextureFileName(5).isEmpty());
    drawable.deleteTexture(5);
    EXPECT_FALSE(drawable.hasTextureManager());
}

TEST(TexturedRenderable, AttachedForwardsToTheManager)
{
    FakeTextureManager manager;
    Drawable drawable;
    drawable.setTextureManager(&manager);
    const GLTexture texture = drawable.createTexture("a.png");
    EXPECT_EQ(texture.getId(), 7u);
    EXPECT_EQ(texture.getWidth(), 16);
    EXPECT_EQ(texture.getHeight(), 8);
    EXPECT_EQ(drawable.getTextureFileName(7), "a.png");
    drawable.deleteTexture(7);
    EXPECT_EQ(manager.deletedIds, std::vector<std::uint32_t>{7});
    EXPECT_EQ(drawable.getTextureManager(), &manager);
}

TEST(ShaderManager, LookupsNeverInsert)
{
    FakeShaderManager manager;
    EXPECT_FALSE(manager.hasShader(SHADER_PIE3));
    EXPECT_EQ(manager.getShader(SHADER_PIE3), nullptr);
    EXPECT_EQ(manager.entryCount(), 0);
    manager.loadShader(SHADER_PIE3, {}, {});
    EXPECT_TRUE(manager.hasShader(SHADER_PIE3));
    EXPECT_NE(manager.getShader(SHADER_PIE3), nullptr);
}

struct SwitchCase {
    const char* name;
    bool attached;
    bool initSucceeds;
    int requested;
    bool expectedResult;
    int expectedActive;
};

TEST(ShaderRenderable, SetActiveShaderSwitchesOnlyWhenTheProgramIsReady)
{
    // The drawable starts on type 2; the manager has a program for types 1 and 2 only.
    const SwitchCase cases[] = {
        {"switches", true, true, SHADER_PIE3, true, SHADER_PIE3},
        {"no manager", false, true, SHADER_PIE3, false, SHADER_PIE3_EXTERNAL},
        {"no program for the type", true, true, 5, false, SHADER_PIE3_EXTERNAL},
        {"fixed pipeline has no program", true, true, SHADER_FIXED_PIPELINE, false, SHADER_PIE3_EXTERNAL},
        {"initialisation fails", true, false, SHADER_PIE3, false, SHADER_PIE3_EXTERNAL},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShaderManager manager;
        manager.loadShader(SHADER_PIE3, {}, {});
        manager.loadShader(SHADER_PIE3_EXTERNAL, {}, {});
        Drawable drawable;
        drawable.setShaderManager(&manager);
        ASSERT_TRUE(drawable.setActiveShader(SHADER_PIE3_EXTERNAL));
        drawable.released.clear();
        drawable.initialised.clear();
        drawable.initSucceeds = c.initSucceeds;
        if (!c.attached)
            drawable.setShaderManager(nullptr);

        EXPECT_EQ(drawable.setActiveShader(c.requested), c.expectedResult);
        EXPECT_EQ(drawable.active(), c.expectedActive);
        // The old type is released whatever follows.
        EXPECT_EQ(drawable.released, std::vector<int>{SHADER_PIE3_EXTERNAL});
        const bool reachesInit = c.attached && (c.requested == SHADER_PIE3 || c.requested == SHADER_PIE3_EXTERNAL);
        EXPECT_EQ(drawable.initialised, reachesInit ? std::vector<int>{c.requested} : std::vector<int>{});
    }
}

TEST(Renderable, OneObjectGivesBothInterfaces)
{
    Drawable drawable;
    IGLRenderable* renderable = static_cast<IGLTexturedRenderable*>(&drawable);
    EXPECT_EQ(dynamic_cast<IGLTexturedRenderable*>(renderable), &drawable);
    EXPECT_EQ(dynamic_cast<IGLShaderRenderable*>(renderable), &drawable);
    EXPECT_EQ(static_cast<IGLRenderable*>(static_cast<IGLShaderRenderable*>(&drawable)), renderable);
}
