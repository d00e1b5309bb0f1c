#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Binary glTF: a 12-byte header (magic, version, length), then chunks of an 8-byte header
// (length, type) and their data; the first chunk is the JSON text, the second, if any, the
// binary buffer. All numbers little endian. (Khronos glTF 2.0 reference, the GLB file format.)
constexpr std::size_t kGlbHeaderBytes = 12;
constexpr std::size_t kGlbChunkHeaderBytes = 8;
constexpr std::uint32_t kGlbJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kGlbBinaryChunk = 0x004E4942;

// The number whose four bytes start at bytes[at].
inline std::uint32_t glbNumberAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}
