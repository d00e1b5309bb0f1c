#pragma once

#include "formatrow.h"
#include "pie/pieroundings.h"

// PIE as two rows of the table of formats: read in either version, written as version 3, or
// as version 2 when that is chosen.

// Its texture-coordinate sets are animation frames, kept as game data: other sets are not.
constexpr ModelFormatHolds pieHolds = {
    .connectors = true,
    .severalTextureSets = false,
    .teamColourMask = true,
    .normalMap = true,
    .pieGameData = true,
};

// Version 2 has no NORMALMAP directive; what it holds only in whole numbers pie2Roundings names.
constexpr ModelFormatHolds pie2Holds = {
    .connectors = true,
    .severalTextureSets = false,
    .teamColourMask = true,
    .normalMap = false,
    .pieGameData = true,
    .storedOtherwise = pie2Roundings,
};

bool readPieModel(const ReadInput& input, KXM& model, LoadReport& report);
ModelWriter preparePieWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                             SaveReport& report);
ModelWriter preparePie2Writer(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                              SaveReport& report);
// Whether the file is PIE 3, the version preparePieWriter writes.
bool isPieWrittenAsRead(std::istream& file);
// Whether the file is PIE 2, the version preparePie2Writer writes.
bool isPie2WrittenAsRead(std::istream& file);
// Text that starts with the word PIE.
bool isPieContent(const std::string& head, std::uint64_t fileSize);
// What a PIE 3 save does to a PIE 2 file.
std::string pieVersionChange(std::istream& file);
