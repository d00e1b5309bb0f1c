#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The checking walk over a 3DS file's chunk tree, run on the whole file in memory before
// lib3ds sees any of it.
//
// A 3DS file is a tree of chunks, each a 16-bit identifier and a 32-bit length (both little
// endian, the length counting the 6-byte header) followed by data and child chunks. The
// identifiers and record layouts used here are those of lib3ds/chunk.h and its readers.

// What a file that passed the walk holds for the import.
struct ThreeDsContents {
    // A copy of the file with only the chunks the walk has checked: materials with their
    // names and first texture map names, and triangle meshes with their points, texture
    // coordinates and faces. This is what lib3ds reads.
    std::string checkedBytes;
    // The names of the meshes and of the materials in file order; lib3ds keeps its lists
    // sorted by name instead.
    std::vector<std::string> meshNames;
    std::vector<std::string> materialNames;
    // What the walk counted, for holding the import to it: each mesh's faces, and each
    // material's first texture map name ("" without one), in file order.
    std::vector<std::size_t> meshFaceCounts;
    std::vector<std::string> textureNames;
    // Where in checkedBytes each mesh's named-object chunk and each material's chunk lie, in
    // file order, so that lib3ds can read one record at a time (threeDsFileOf).
    struct Span {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Span> meshChunks;
    std::vector<Span> materialChunks;
};

// A 3DS file that holds only the given chunk of mesh data (a material or a named object, as
// a Span of checkedBytes gives it), for lib3ds to read that one record.
std::string threeDsFileOf(std::string_view meshDataChunk);

// Returns the empty string when the file is sound, and fills contents; otherwise one line
// naming the chunk, its offset and what is wrong (contents then holds nothing of use). A damaged
// file is refused, never read in part. It fails when its main chunk does not span it exactly,
// the chunks inside a chunk the walk reads do not tile it exactly (each with a whole header,
// none reaching past its parent), a chunk the walk reads sits in another chunk than its own, a
// list's records do not fill its chunk exactly (the faces may be followed by sub-chunks), a
// name chunk holds more than its name, a mesh has faces but no point list, a face uses a point
// the mesh does not have, the texture coordinates do not match the points one to one, a
// coordinate is not finite, a name lacks its terminating zero or is longer than 63 bytes, a
// record that must be unique repeats (also a second mesh in one named object), or it holds
// more than 10,000 meshes or materials.
std::string checkThreeDsFile(const std::string& bytes, ThreeDsContents& contents);
