#pragma once

#include "formatrow.h"

// TRI, a format of bare triangles that only the tests build: what a new format needs and no
// more, so that the tests can tell that every list the table feeds (fuzzing, round trips, the
// About text, the file filters, the MIME types) picks a format up by its row alone.
//
// A file is the four bytes "TRI1", the number of triangles as a 32-bit little-endian count,
// then for each triangle its three corners' x, height and depth as 32-bit little-endian
// floats. It holds one mesh: positions and triangles, nothing else.

constexpr ModelFormatHolds triHolds = {
    .severalMeshes = false,
    .textureCoordinates = false,
    .diffuseTexture = false,
    .meshesWithoutTriangles = false,
};

bool readTriModel(const ReadInput& input, KXM& model, LoadReport& report);
// The meshes' triangles, one after the other.
ModelWriter prepareTriWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                             SaveReport& report);
bool isTriContent(const std::string& head, std::uint64_t fileSize);
