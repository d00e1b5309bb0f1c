#pragma once

#include "modelformats.h"

// PIE as a row of the table of formats: read in either version, written as version 3.

// Its texture-coordinate sets are animation frames, kept as game data: other sets are not.
constexpr ModelFormatHolds pieHolds = {
    .connectors = true,
    .severalTextureSets = false,
    .teamColourMask = true,
    .normalMap = true,
    .pieGameData = true,
};

bool readPieModel(const ReadInput& input, KXM& model, LoadReport& report);
ModelWriter preparePieWriter(const KXM& model, const std::vector<SideFile>& written, SaveReport& report);
// Whether the file is PIE 3, the version ORVA writes.
bool isPieWrittenAsRead(std::istream& file);
