#pragma once

#include "gltftesting.h"

#include "gltf/gltfadapter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// ORVA's own glTF of a model as the library parses it, for tests that edit the document, and
// the edited document written back. Written as text (binary false), it is a file a test may
// still change by replacing what ORVA's records do not write.

inline GltfDocument gltfDocumentOf(const KXM& model)
{
    GltfDocument document;
    std::string problem;
    EXPECT_TRUE(parseGltfDocument(gltfBytes(model, ModelFileType::Glb), {}, document, problem)) << problem;
    return document;
}

inline std::string gltfDocumentBytes(const GltfDocument& document, bool binary)
{
    std::ostringstream out;
    std::string problem;
    EXPECT_TRUE(writeGltfDocument(document, binary, out, problem)) << problem;
    return out.str();
}
