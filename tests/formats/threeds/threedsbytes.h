/*
 * Builds 3DS files in memory from the inside out: the number helpers give little-endian bytes,
 * chunk() puts a header before a payload, and the record builders nest such chunks until file()
 * wraps them in a main chunk. The import and export helpers pass such bytes into and out of a KXM,
 * so a test needs no file on disk. The builders do not check their input, which lets a test make a
 * damaged file from the same pieces.
 */
#pragma once

#include "kxm.h"
#include "streamcapture.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Hand-built 3DS chunks for fixtures: little-endian identifiers and lengths, records laid out
// as lib3ds reads them.
namespace threeds {

enum : std::uint16_t {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kMeshData = 0x3D3D,
    kMaterialEntry = 0xAFFF,
    kMaterialName = 0xA000,
    kTextureMap = 0xA200,
    kMapName = 0xA300,
    kNamedObject = 0x4000,
    kTriangleObject = 0x4100,
    kPointArray = 0x4110,
    kFaceArray = 0x4120,
    kTexelArray = 0x4140,
    kMeshMatrix = 0x4160,
    kSmoothGroup = 0x4150,
};

inline std::string le16(std::uint16_t value)
{
    // Low byte first: 0xA300 gives the bytes 00 A3.
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline std::string le32(std::uint32_t value)
{
    return le16(static_cast<std::uint16_t>(value & 0xFFFF)) + le16(static_cast<std::uint16_t>(value >> 16));
}

inline std::string f32(float value)
{
    std::uint32_t bits;
    // Copying the bits keeps the value exactly, so a test can store a NaN as well.
    std::memcpy(&bits, &value, sizeof bits);
    return le32(bits);
}

inline std::string chunk(std::uint16_t id, const std::string& payload)
{
    // The length counts the 6 header bytes too: a payload of 2 bytes gives a length field of 8.
    return le16(id) + le32(static_cast<std::uint32_t>(payload.size() + 6)) + payload;
}

inline std::string text(const std::string& name)
{
    return name + std::string(1, '\0');
}

using Point = std::array<float, 3>;
using Texel = std::array<float, 2>;
using Face = std::array<std::uint16_t, 3>;

inline std::string points(const std::vector<Point>& list)
{
    // The count has 16 bits, so it matches the records only for lists of at most 65,535.
    std::string payload = le16(static_cast<std::uint16_t>(list.size()));
    for (const Point& p : list)
        payload += f32(p[0]) + f32(p[1]) + f32(p[2]);
    return chunk(kPointArray, payload);
}

inline std::string texels(const std::vector<Texel>& list)
{
    std::string payload = le16(static_cast<std::uint16_t>(list.size()));
    for (const Texel& t : list)
        payload += f32(t[0]) + f32(t[1]);
    return chunk(kTexelArray, payload);
}

// Faces with a flags word of 0, then any sub-chunks.
inline std::string faces(const std::vector<Face>& list, const std::string& subChunks = {})
{
    std::string payload = le16(static_cast<std::uint16_t>(list.size()));
    for (const Face& f : list)
        payload += le16(f[0]) + le16(f[1]) + le16(f[2]) + le16(0);
    return chunk(kFaceArray, payload + subChunks);
}

// Rows of a 4 x 3 matrix: the three axes, then the translation.
inline std::string matrix(const std::array<float, 12>& rows)
{
    std::string payload;
    for (const float value : rows)
        payload += f32(value);
    return chunk(kMeshMatrix, payload);
}

inline std::string mesh(const std::string& name, const std::string& meshChunks)
{
    // The name follows the object's header directly, without a chunk of its own, so the child
    // chunk starts after the name's zero.
    return chunk(kNamedObject, text(name) + chunk(kTriangleObject, meshChunks));
}

inline std::string material(const std::string& name, const std::string& textureName)
{
    return chunk(kMaterialEntry, chunk(kMaterialName, text(name))
                                     + chunk(kTextureMap, chunk(kMapName, text(textureName))));
}

inline std::string file(const std::string& dataChunks)
{
    return chunk(kMain, chunk(kVersion, le32(3)) + chunk(kMeshData, dataChunks));
}

// Imports bytes into model, capturing both standard streams.
struct ImportResult {
    bool ok;
    std::string out;
    std::string err;
};

// model belongs to the caller, who can fill it first to see what a refused import leaves in it.
inline ImportResult import(const std::string& bytes, KXM& model)
{
    StreamCapture out(std::cout);
    StreamCapture err(std::cerr);
    std::istringstream in(bytes);
    const bool ok = model.importFrom3ds(in);
    return {ok, out.text(), err.text()};
}

inline std::string exportBytes(const KXM& model)
{
    std::ostringstream out;
    // An empty string stands for a failed export.
    return model.exportTo3DS(out) ? out.str() : std::string();
}

} // namespace threeds
