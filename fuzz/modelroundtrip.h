#pragma once

// The shared body of the model fuzzers: arbitrary bytes go through a format's load path as
// loadModelFile runs it (the reader, then the load checks); a model that loads must save in
// every format, or be refused by that format's preflight with one line, and what is saved must
// load again with the same meshes. Any other outcome stops the run with a line on stderr.

#include "kxm.h"
#include "loadcheck.h"
#include "modelbytes.h"
#include "streamcapture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fuzzing {

[[noreturn]] inline void fault(ModelFileType saved, const std::string& what)
{
    std::fprintf(stderr, "saved as %s: %s\n", modelFileTypeName(saved), what.c_str());
    std::abort();
}

inline bool loadBytes(ModelFileType type, const std::string& bytes, KXM& model)
{
    std::istringstream in(bytes);
    std::string problem;
    return readModel(type, in, model) && checkLoadedModel(model, problem);
}

// The triangle count of each mesh a save in the format keeps: OBJ writes no object for a mesh
// without triangles.
inline std::vector<std::size_t> keptMeshes(const KXM& model, ModelFileType type)
{
    std::vector<std::size_t> triangles;
    for (int i = 0; i < model.meshCount(); ++i) {
        const std::size_t count = model.getMesh(i).getIndices().size();
        if (count > 0 || type != ModelFileType::Obj)
            triangles.push_back(count);
    }
    return triangles;
}

inline void saveAndReload(const KXM& model, ModelFileType type)
{
    std::string bytes;
    std::string problem;
    if (!serializeModel(type, model, bytes, problem)) {
        if (problem.empty() || problem.find('\n') != std::string::npos)
            fault(type, "refused without a one-line reason: \"" + problem + "\"");
        return;
    }
    KXM again;
    if (!loadBytes(type, bytes, again))
        fault(type, "the saved file does not load again");
    if (keptMeshes(again, type) != keptMeshes(model, type))
        fault(type, "the saved file loads other meshes or triangles");
}

inline int loadAndSaveEverywhere(ModelFileType type, const std::uint8_t* data, std::size_t size)
{
    StreamCapture errors(std::cerr);
    StreamCapture output(std::cout);
    KXM model;
    if (!loadBytes(type, std::string(reinterpret_cast<const char*>(data), size), model))
        return 0;
    for (const ModelFileType saved : {ModelFileType::Kxm, ModelFileType::Pie, ModelFileType::Obj, ModelFileType::ThreeDs})
        saveAndReload(model, saved);
    return 0;
}

} // namespace fuzzing
