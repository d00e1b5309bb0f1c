#pragma once

#include "modelfiles.h"

#include <string>

// Loads as loadModelFile does, with the report as one line in messages: what orva-convert
// prints of the load.
inline bool loadWithMessages(const QString& fileName, KXM& model, std::string& messages)
{
    LoadReport report;
    const bool loaded = loadModelFile(fileName, model, report);
    messages = report.oneLine();
    return loaded;
}
