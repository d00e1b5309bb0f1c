#pragma once

// Arbitrary bytes through a format's load path as loadModelFile runs it (the reader, then the
// load checks); a model that loads must hold what its file holds (for 3DS: every record the
// chunk walk counted), must save in every format, or be refused by that format's preflight
// with one line, and what is saved must load again with the same meshes. Shared by
// the fuzzers and the tests of the inputs they found. A PIE save must also keep what only PIE
// holds.

#include "kxm.h"
#include "loadcheck.h"
#include "modelbytes.h"
#include "modelformats.h"
#include "texturename.h"
#include "threeds/threedschunks.h"
#include "unkeptdata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace roundtrip {

inline bool loadBytes(ModelFileType type, const std::string& bytes, KXM& model)
{
    std::istringstream in(bytes);
    std::string problem;
    LoadReport report;
    return readModel(type, in, model, report) && checkLoadedModel(model, problem);
}

// The triangle count of each mesh a save in the format keeps, as its holds say: a format
// without meshes of no triangles writes none, and one of a single mesh joins them all.
inline std::vector<std::size_t> keptMeshes(const KXM& model, const ModelFormatHolds& holds)
{
    std::vector<std::size_t> triangles;
    for (int i = 0; i < model.meshCount(); ++i) {
        const std::size_t count = model.getMesh(i).getIndices().size();
        if (count > 0 || holds.meshesWithoutTriangles)
            triangles.push_back(count);
    }
    if (!holds.severalMeshes && triangles.size() > 1) {
        std::size_t all = 0;
        for (const std::size_t count : triangles)
            all += count;
        triangles.assign(1, all);
    }
    return triangles;
}

// A float as it reads back after a save: the writers keep 6 significant digits.
inline float asWritten(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

// Whether a frame size came back as the save keeps it: as it is, to the digits written (unless
// the format keeps every digit), or, where the save says it rounds frame sizes to the whole
// pixels of a page of pagePixels a side, as the nearest pixel a frame size of 16 bits holds.
inline bool keptFrameSize(float before, float after, bool keepsEveryDigit, std::size_t pagePixels)
{
    if (after == before || (!keepsEveryDigit && after == asWritten(before)))
        return true;
    if (pagePixels == 0)
        return false;
    const double side = static_cast<double>(pagePixels);
    const double pixels = std::round(static_cast<double>(before) * side);
    const double nearest = pixels > 0.0 ? std::min(pixels, 65535.0) : 0.0;
    return static_cast<double>(after) == nearest / side;
}

inline bool keptTextureAnimation(const std::optional<TextureAnimation>& before, const std::optional<TextureAnimation>& after,
                                 bool keepsEveryDigit, std::size_t pagePixels)
{
    if (!before || !after)
        return !before && !after;
    return before->frames == after->frames && before->playbackRate == after->playbackRate
        && keptFrameSize(before->frameWidth, after->frameWidth, keepsEveryDigit, pagePixels)
        && keptFrameSize(before->frameHeight, after->frameHeight, keepsEveryDigit, pagePixels);
}

// The side of the page whose whole pixels a save in the format says it rounds the model's frame
// sizes to (LossKind::FrameSizesRounded); 0 when it says it keeps them.
inline std::size_t declaredFrameSizePage(const KXM& model, ModelFileType type)
{
    for (const Loss& loss : unkeptLosses(model, type)) {
        if (loss.kind == LossKind::FrameSizesRounded)
            return loss.limit;
    }
    return 0;
}

inline AnimationObject asWritten(const AnimationObject& animation)
{
    AnimationObject written{asWritten(animation.time), asWritten(animation.cycles), animation.keyframes};
    for (AnimationKeyframe& keyframe : written.keyframes) {
        for (float& field : keyframe)
            field = asWritten(field);
    }
    return written;
}

// "" when what only PIE holds came back from a save that keeps it: the TYPE bits (but the
// textured and mask bits, which follow the texture names), the events, and each mesh's texture
// animation and keyframes, to the digits written (ModelFormatHolds::everyDigit); the frame sizes
// to the nearest pixel of a page of framePagePixels a side where the save said it rounds them.
inline std::string pieGameDataFault(const KXM& model, const KXM& again, bool keepsEveryDigit = false,
                                    std::size_t framePagePixels = 0)
{
    const std::uint32_t named = kTextureNamedTypeBits;
    if ((model.gameData().typeBits & ~named) != (again.gameData().typeBits & ~named))
        return "the TYPE bits changed";
    if (!(model.gameData().events == again.gameData().events))
        return "the events changed";
    for (int i = 0; i < model.meshCount(); ++i) {
        const MeshGameData& before = model.getMesh(i).gameData();
        const MeshGameData& after = again.getMesh(i).gameData();
        bool animationsKept = before.triangleAnimations.size() == after.triangleAnimations.size();
        for (std::size_t t = 0; animationsKept && t < before.triangleAnimations.size(); ++t) {
            animationsKept = keptTextureAnimation(before.triangleAnimations[t], after.triangleAnimations[t],
                                                  keepsEveryDigit, framePagePixels);
        }
        if (!animationsKept)
            return "mesh " + std::to_string(i + 1) + ": the texture animation changed";
        const auto writtenAnimation = [&](const AnimationObject& animation) {
            return keepsEveryDigit ? animation : asWritten(animation);
        };
        if (!(before.animation ? after.animation && writtenAnimation(*before.animation) == *after.animation
                               : !after.animation))
            return "mesh " + std::to_string(i + 1) + ": the keyframes changed";
    }
    return {};
}

// "" when the model saves as type and loads back, or is refused with a one-line reason.
inline std::string saveFault(const KXM& model, ModelFileType type)
{
    const std::string format = std::string("saved as ") + modelFileTypeName(type) + ": ";
    std::string bytes;
    std::string problem;
    if (!serializeModel(type, model, bytes, problem)) {
        if (problem.empty() || problem.find_first_of("\r\n") != std::string::npos)
            return format + "refused without a one-line reason: \"" + problem + "\"";
        return {};
    }
    KXM again;
    if (!loadBytes(type, bytes, again))
        return format + "the saved file does not load again";
    const ModelFormatHolds& holds = modelFormat(type).holds;
    if (keptMeshes(again, holds) != keptMeshes(model, holds))
        return format + "the saved file loads other meshes or triangles";
    if (holds.pieGameData) {
        const std::string fault
            = pieGameDataFault(model, again, holds.everyDigit, declaredFrameSizePage(model, type));
        if (!fault.empty())
            return format + fault;
    }
    return {};
}

// "" when a model loaded from 3DS bytes holds every record the chunk walk counted in them:
// each mesh with all its faces, and the first material's texture. A damaged file must be
// refused, never loaded with a part missing.
inline std::string threeDsRecordLoss(const std::string& bytes, const KXM& model)
{
    ThreeDsContents counted;
    if (!checkThreeDsFile(bytes, counted).empty())
        return "3DS: a file the chunk walk refuses loaded";
    if (static_cast<std::size_t>(model.meshCount()) != counted.meshFaceCounts.size())
        return "3DS: the file has " + std::to_string(counted.meshFaceCounts.size()) + " meshes, the model "
               + std::to_string(model.meshCount());
    for (int i = 0; i < model.meshCount(); ++i) {
        if (model.getMesh(i).faceCount() != counted.meshFaceCounts[static_cast<std::size_t>(i)])
            return "3DS: mesh " + std::to_string(i + 1) + " lost faces";
    }
    const std::string texture = counted.textureNames.empty() ? "" : bareTextureName(counted.textureNames.front());
    if (model.getTexture(TexDiffuse) != texture)
        return "3DS: the diffuse texture \"" + texture + "\" was lost";
    return {};
}

// "" when bytes read with their layout kept save in it soundly, in the format and version
// they were read in: a PIE file, unchanged, gives back its bytes; any file loads again with
// the same meshes.
inline std::string keptLayoutFault(ModelFileType type, const std::string& bytes)
{
    if (type != ModelFileType::Pie && type != ModelFileType::Kxm && type != ModelFileType::Obj)
        return {};
    std::istringstream in(bytes);
    ReadInput input{in, {}, {}, nullptr};
    input.keepLayout = true;
    KXM model;
    LoadReport report;
    std::string problem;
    if (!readModel(type, input, model, report) || !checkLoadedModel(model, problem) || !model.fileLayout())
        return {};
    const ModelFileType saved =
        type == ModelFileType::Pie && model.gameData().pieVersion == 2 ? ModelFileType::Pie2 : type;
    SaveOptions options;
    options.keepLayout = true;
    SaveReport saveReport;
    const ModelWriter writer = modelFormat(saved).prepareWriter(model, {}, options, saveReport);
    if (!writer)
        return {};
    std::ostringstream out;
    if (!writer(out, saveReport))
        return "saved in its layout: the writer failed";
    if (type == ModelFileType::Pie && out.str() != bytes)
        return "saved in its layout: the unchanged PIE file came back otherwise";
    KXM again;
    if (!loadBytes(saved, out.str(), again))
        return "saved in its layout: the saved file does not load again";
    if (keptMeshes(again, modelFormat(saved).holds) != keptMeshes(model, modelFormat(saved).holds))
        return "saved in its layout: the saved file loads other meshes or triangles";
    return {};
}

// "" when the bytes are refused, or load into a model that every format saves soundly, also
// in the layout of the file; otherwise what went wrong. What the readers report is dropped.
inline std::string loadAndSaveFault(ModelFileType type, const std::string& bytes)
{
    const std::string layoutFault = keptLayoutFault(type, bytes);
    if (!layoutFault.empty())
        return layoutFault;
    KXM model;
    if (!loadBytes(type, bytes, model))
        return {};
    if (type == ModelFileType::ThreeDs) {
        const std::string loss = threeDsRecordLoss(bytes, model);
        if (!loss.empty())
            return loss;
    }
    for (const ModelFormat& saved : modelFormats()) {
        const std::string fault = saveFault(model, saved.type);
        if (!fault.empty())
            return fault;
    }
    return {};
}

} // namespace roundtrip
