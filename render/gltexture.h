#pragma once

#include <cstdint>

// An OpenGL texture name with the size of the image it was first made from. A plain value:
// id 0 means no texture.
class GLTexture {
public:
    GLTexture() = default;
    GLTexture(std::uint32_t textureId, std::int32_t textureWidth, std::int32_t textureHeight)
        : id(textureId), width(textureWidth), height(textureHeight)
    {
    }

    std::uint32_t getId() const { return id; }
    std::int32_t getWidth() const { return width; }
    std::int32_t getHeight() const { return height; }

    std::uint32_t id = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
