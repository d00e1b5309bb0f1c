#pragma once

// Runs the fast readers and their std::istream references on the same bytes and describes
// the first difference in result, model, messages or where the stream was left ("" when none).
// Shared by the differential tests and the fuzz target.

#include "kxm.h"
#include "kxm/kxmreading.h"
#include "loadreport.h"
#include "modelbuilders.h"
#include "obj/objreading.h"
#include "pie/piemodel.h"
#include "streamcapture.h"
#include "text/readfailure.h"
#include "text/tokenreader.h"

#include <iostream>
#include <sstream>
#include <string>

namespace readercomparison {

struct Outcome {
    bool ok = false;
    std::string model;
    std::string messages;
    std::string after;
};

inline std::string difference(const Outcome& reference, const Outcome& fast)
{
    if (reference.ok != fast.ok)
        return std::string("result ") + (reference.ok ? "true" : "false") + " vs " + (fast.ok ? "true" : "false");
    if (reference.model != fast.model)
        return "model:\n" + reference.model + "\nvs\n" + fast.model;
    if (reference.messages != fast.messages)
        return "messages '" + reference.messages + "' vs '" + fast.messages + "'";
    if (reference.after != fast.after)
        return "stream left " + reference.after + " vs " + fast.after;
    return {};
}

template <typename Read>
Outcome run(const std::string& bytes, Read read)
{
    Outcome outcome;
    std::istringstream in(bytes);
    StreamCapture output(std::cout);
    StreamCapture errors(std::cerr);
    outcome.ok = read(in, outcome.model);
    outcome.messages = output.text() + "|" + errors.text();
    const std::ios_base::iostate state = in.rdstate();
    in.clear();
    outcome.after = std::to_string(state) + "@" + std::to_string(in.tellg());
    return outcome;
}

inline std::string describeMeshes(const std::vector<Mesh>& meshes)
{
    KXM model;
    for (const Mesh& mesh : meshes)
        model.addMesh(mesh);
    // The KXM text shows what differs; the field comparison catches what six digits hide.
    return writeKxm(model);
}

// The OBJ readers. Meshes are compared exactly, against the first reader's meshes.
inline std::string objDifference(const std::string& bytes)
{
    std::vector<Mesh> referenceMeshes;
    std::vector<Mesh> fastMeshes;
    const Outcome reference = run(bytes, [&](std::istream& in, std::string& model) {
        LoadReport report;
        const bool ok = readObjMeshesByStreams(in, referenceMeshes, report);
        printReport(report);
        model = describeMeshes(referenceMeshes);
        return ok;
    });
    Outcome fast = run(bytes, [&](std::istream& in, std::string& model) {
        LoadReport report;
        const bool ok = readObjMeshes(in, fastMeshes, report);
        printReport(report);
        model = describeMeshes(fastMeshes);
        return ok;
    });
    // The fast reader takes the whole text at once; where the stream stands after a failed
    // import is no part of its result.
    if (!reference.ok)
        fast.after = reference.after;
    KXM referenceModel;
    KXM fastModel;
    for (const Mesh& mesh : referenceMeshes)
        referenceModel.addMesh(mesh);
    for (const Mesh& mesh : fastMeshes)
        fastModel.addMesh(mesh);
    const std::string fields = describeDifference(referenceModel, fastModel);
    return fields.empty() ? difference(reference, fast) : fields;
}

template <typename Model>
std::string describePie(const Model& pie)
{
    std::ostringstream text;
    text << std::hexfloat << pie.textureName << ' ' << pie.normalMapName << ' ' << pie.tcMaskName << ' ' << pie.type
         << '\n';
    for (const GameEvent& event : pie.events)
        text << "event " << event.type << ' ' << event.fileName << '\n';
    for (const auto& level : pie.levels) {
        text << "level\n";
        for (const auto& point : level.points)
            text << point.x << ' ' << point.y << ' ' << point.z << '\n';
        for (const auto& polygon : level.polygons) {
            text << polygon.flags << ' ' << polygon.vertexCount << ' ' << polygon.frames << ' '
                 << polygon.playbackRate << ' ' << polygon.frameWidth << ' ' << polygon.frameHeight << ':';
            for (unsigned i = 0; i < sizeof polygon.indices / sizeof polygon.indices[0]; ++i)
                text << ' ' << polygon.indices[i] << ' ' << polygon.uvs[i].u << ' ' << polygon.uvs[i].v;
            text << '\n';
        }
        for (const auto& connector : level.connectors)
            text << "c " << connector.pos.x << ' ' << connector.pos.y << ' ' << connector.pos.z << '\n';
        if (level.animation) {
            text << "animation " << level.animation->time << ' ' << level.animation->cycles << '\n';
            for (const AnimationKeyframe& keyframe : level.animation->keyframes) {
                for (const float field : keyframe)
                    text << ' ' << field;
                text << '\n';
            }
        }
    }
    return text.str();
}

// One PIE reader version: read() through the token reader against readFrom on the stream,
// the failure's line and found word included.
// Windows small enough that records, words and look-aheads fall across their edges, where a
// file's text is read through a window of a megabyte.
constexpr std::size_t kSmallWindows[] = {2, 61};

// Also read() as it reads, through a small window.
template <typename Model>
std::string pieDifference(const std::string& bytes)
{
    const auto readWith = [](std::size_t windowBytes) {
        return [windowBytes](std::istream& in, std::string& model) {
            Model pie;
            const std::streampos start = in.tellg();
            TextReadFailure failure;
            std::string tail;
            const auto readAll = [&pie, &failure, &tail](auto& tokens) {
                if (!pie.readFrom(tokens, failure))
                    return false;
                tail = pie.unreadTailWarning(tokens);
                return true;
            };
            const bool ok = windowBytes > 0 ? readThroughTokens(in, readAll, windowBytes) : readAll(in);
            if (!ok)
                std::cerr << "Pie" << pie.version() << "Model::read - " << describeReadFailure(in, start, failure).shown() << '\n';
            else if (!tail.empty())
                std::cout << "Pie" << pie.version() << "Model::read - " << tail << '\n';
            model = describePie(pie);
            return ok;
        };
    };
    const Outcome reference = run(bytes, readWith(0));
    const Outcome fast = run(bytes, [](std::istream& in, std::string& model) {
        Model pie;
        const bool ok = pie.read(in);
        model = describePie(pie);
        return ok;
    });
    std::string found = difference(reference, fast);
    for (std::size_t windowBytes : kSmallWindows) {
        if (found.empty())
            found = difference(reference, run(bytes, readWith(windowBytes)));
    }
    return found;
}

// The KXM reader: read() through the token reader against readFrom on the stream, and
// readFrom through small windows. Models are compared field by field, so that no difference
// hides behind six printed digits.
inline std::string kxmDifference(const std::string& bytes)
{
    KXM referenceModel;
    KXM fastModel;
    const Outcome reference = run(bytes, [&](std::istream& in, std::string& model) {
        LoadReport report;
        const bool ok = referenceModel.readFrom(in, report);
        printKxmReport(report);
        model = writeKxm(referenceModel);
        return ok;
    });
    const Outcome fast = run(bytes, [&](std::istream& in, std::string& model) {
        const bool ok = fastModel.read(in);
        model = writeKxm(fastModel);
        return ok;
    });
    std::string found = describeDifference(referenceModel, fastModel);
    if (found.empty())
        found = difference(reference, fast);
    for (std::size_t windowBytes : kSmallWindows) {
        if (!found.empty())
            break;
        KXM windowedModel;
        const Outcome windowed = run(bytes, [&](std::istream& in, std::string& model) {
            LoadReport report;
            const bool ok = readThroughTokens(
                in, [&](auto& tokens) { return windowedModel.readFrom(tokens, report); }, windowBytes);
            printKxmReport(report);
            model = writeKxm(windowedModel);
            return ok;
        });
        found = describeDifference(referenceModel, windowedModel);
        if (found.empty())
            found = difference(reference, windowed);
    }
    return found;
}

inline std::string anyDifference(const std::string& bytes)
{
    std::string found = objDifference(bytes);
    if (found.empty())
        found = kxmDifference(bytes);
    if (found.empty())
        found = pieDifference<Pie2Model>(bytes);
    if (found.empty())
        found = pieDifference<Pie3Model>(bytes);
    return found;
}

} // namespace readercomparison
