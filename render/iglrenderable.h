#pragma once

#include "gltexture.h"

#include <QString>

#include <cstdint>

class IGLTextureManager;
class IGLShaderManager;

// Anything the viewer can draw. The viewer keeps drawables as IGLRenderable pointers and finds
// the textured and shader interfaces by dynamic cast; both derive virtually, so an object
// implementing both holds one IGLRenderable.
class IGLRenderable {
public:
    virtual ~IGLRenderable() = default;
    // Draws with the current OpenGL state and matrices, once per frame inside the draw pass.
    virtual void render() = 0;
};

// A drawable that takes its textures from a texture manager it does not own. While no manager
// is attached every texture request gives a zero texture and releases do nothing.
class IGLTexturedRenderable : public virtual IGLRenderable {
public:
    virtual void setTextureManager(IGLTextureManager* manager);
    virtual QString getTextureFileName(std::uint32_t textureId) const;
    virtual IGLTextureManager* getTextureManager() const;
    virtual bool hasTextureManager() const;
    virtual GLTexture createTexture(const QString& fileName);
    virtual void deleteTexture(std::uint32_t textureId);

protected:
    IGLTextureManager* textureManager = nullptr;
};

// A drawable that draws with the shader manager's programs, selected by shader type.
class IGLShaderRenderable : public virtual IGLRenderable {
public:
    // Keeps activeShader as it is.
    virtual void setShaderManager(IGLShaderManager* manager);
    // Releases the active type, then switches to the type only when the manager has its
    // program and initShader succeeds; on false activeShader keeps its old value. Type 0 has
    // no program, so it always gives false.
    virtual bool setActiveShader(int type);
    // One-time preparation when the type becomes active; false without a program.
    virtual bool initShader(int type) = 0;
    // Makes the program current and sets the uniforms of the drawable's state.
    virtual bool bindShader(int type) = 0;
    virtual void releaseShader(int type) = 0;

protected:
    IGLShaderManager* shaderManager = nullptr;
    int activeShader = 0;
};
