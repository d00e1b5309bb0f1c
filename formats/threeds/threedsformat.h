#pragma once

#include "formatrow.h"
#include "threeds/threedsexport.h"

// 3DS as a row of the table of formats: meshes and the diffuse texture only.

constexpr ModelFormatHolds threeDsHolds = {
    .everyDigit = true,
    .keepsMeshName = threeDsKeepsName,
    .keepsTextureName = threeDsKeepsName,
    .storedOtherwise = threeDsSplitMeshes,
};

bool readThreeDsModel(const ReadInput& input, KXM& model, LoadReport& report);
ModelWriter prepareThreeDsWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                                 SaveReport& report);
// A main chunk (0x4D4D) whose length could be the file's.
bool isThreeDsContent(const std::string& head, std::uint64_t fileSize);
