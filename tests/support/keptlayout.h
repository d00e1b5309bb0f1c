#pragma once

#include "modelbytes.h"
#include "modelformats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Reading and saving text in memory with the layout of the file kept, for the layout tests.

// Reads text as the format reads a file while the layout is kept; false with the report's
// error when the reader refuses it.
inline bool readKeepingLayout(ModelFileType type, const std::string& text, KXM& model, LoadReport& report)
{
    std::istringstream in(text);
    ReadInput input{in, {}, {}, nullptr};
    input.keepLayout = true;
    return readModel(type, input, model, report);
}

// The bytes the format's writer makes of the model, in the layout it was read in or written
// afresh; a refused save is a test failure.
inline std::string save(const KXM& model, ModelFileType type, bool keepLayout)
{
    SaveOptions options;
    options.keepLayout = keepLayout;
    SaveReport report;
    const ModelWriter writer = modelFormat(type).prepareWriter(model, {}, options, report);
    EXPECT_TRUE(writer) << report.error;
    std::ostringstream out;
    if (writer) {
        EXPECT_TRUE(writer(out, report)) << report.error;
    }
    return out.str();
}
