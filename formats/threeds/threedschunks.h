#pragma once

#include <string>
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
};

// Returns the empty string when the file is sound, and fills contents; otherwise one line
// saying what is wrong (contents then holds nothing of use). A file fails when its main chunk
// does not span it exactly, a chunk is shorter than its header or reaches past its parent, a
// record count does not fit its chunk, a face uses a point the mesh does not have, the texture
// coordinates do not match the points one to one, a coordinate is not finite, a name lacks its
// terminating zero or is longer than 63 bytes, a record that must be unique repeats, or it
// holds more than 10,000 meshes or materials.
std::string checkThreeDsFile(const std::string& bytes, ThreeDsContents& contents);
