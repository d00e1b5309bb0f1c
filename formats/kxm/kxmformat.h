#pragma once

#include "formatrow.h"

// KXM, ORVA's native text format, as a row of the table of formats.

constexpr ModelFormatHolds kxmHolds = {
    .connectors = true,
    .severalTextureSets = true,
};

bool readKxmModel(const ReadInput& input, KXM& model, LoadReport& report);
ModelWriter prepareKxmWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                             SaveReport& report);
// Text that starts with the word KXM.
bool isKxmContent(const std::string& head, std::uint64_t fileSize);
