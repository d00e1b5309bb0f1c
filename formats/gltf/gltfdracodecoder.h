#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The one door to Debian's Draco library: no other file includes a Draco header. It decodes a
// compressed mesh (the stream a glTF primitive's KHR_draco_mesh_compression names) into plain
// values, after checking that the counts the stream claims are the ones its glTF accessors
// declare: a stream of a few bytes may claim any number of triangles, and the library makes
// room for them before it finds the stream too short.

// What the stream must hold, told by the primitive's accessors before anything is decoded.
struct DracoMeshClaims {
    // The points every attribute has (an attribute accessor's count).
    std::size_t points = 0;
    // The triangles' corners (the index accessor's count, three for each triangle).
    std::size_t corners = 0;
};

// One attribute the caller wants: the stream's id of it and the components of each value.
struct DracoAttributeRequest {
    int id = -1;
    int components = 0;
};

struct DracoMeshValues {
    // Per request, in its order: points * components values, normalised integers mapped to
    // [0, 1] or [-1, 1] as the stream marks them.
    std::vector<std::vector<float>> attributes;
    std::vector<std::uint32_t> indices;
};

// What the library may hold at once while it decodes (its connectivity and attribute tables, the
// decoded mesh): a fixed part for its small tables, and so much per triangle corner and per
// component of the points' values. About 19 and 21 bytes were measured, on a grid of 114,242
// triangles and on 21,000 triangles of their own points.
constexpr std::size_t kDracoDecodingFixedBytes = std::size_t{16} << 20;
constexpr std::size_t kDracoDecodingBytesPerCorner = 40;
constexpr std::size_t kDracoDecodingBytesPerComponent = 40;

// Decodes the mesh in bytes; false with a one-line reason (a stream that is not a mesh, of a
// version not read, claiming other counts than claims, damaged or needing more memory than
// memoryAllowance, or without a requested attribute). What the library allocates while it decodes
// is held to memoryAllowance (gltfdracomemory.h): it sizes some of its tables from fields deep
// in the stream, which the claims do not reach. It decodes in a child process, so that a stream
// that brings the library down is refused too.
bool decodeDracoMesh(const unsigned char* bytes, std::size_t size, const DracoMeshClaims& claims,
    const std::vector<DracoAttributeRequest>& requests, std::size_t memoryAllowance, DracoMeshValues& values,
    std::string& problem);
