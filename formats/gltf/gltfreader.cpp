#include "gltf/gltfreader.h"

#include "gltf/gltfadapter.h"
#include "gltf/gltfimport.h"
#include "gltf/gltfinputcheck.h"
#include "io/filekind.h"
#include "io/inputfile.h"
#include "io/inputlimits.h"

#include <cstdint>
#include <optional>
#include <sstream>

namespace {

constexpr const char* kOrigin = "KXM::importFromGltf";

bool refuse(KXM& model, LoadReport& report, const std::string& reason)
{
    model.clear();
    return report.fail(reason, kOrigin);
}

// All of in, when it holds at most limit bytes. A stream that tells its size is refused
// before anything is read and read into storage of that size; another is read in pieces until
// it passes the limit.
template <typename Bytes>
bool readBounded(std::istream& in, std::uint64_t limit, Bytes& bytes)
{
    bytes.clear();
    const std::optional<std::uint64_t> size = bytesLeft(in);
    if (size && *size > limit)
        return false;
    if (size)
        bytes.reserve(static_cast<std::size_t>(*size));
    char chunk[65536];
    while (in && bytes.size() <= limit) {
        in.read(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    return bytes.size() <= limit;
}

// A reference that stays inside the model's folder: relative, without ".." steps.
bool staysInFolder(const std::string& reference)
{
    if (reference.empty() || reference.front() == '/' || reference.find('\\') != std::string::npos)
        return false;
    std::istringstream steps(reference);
    std::string step;
    while (std::getline(steps, step, '/')) {
        if (step == "..")
            return false;
    }
    return true;
}

// externalBytes: what the external callback has read so far, which the model may build on.
// The file's bytes are let go once parsed: the document holds what the model is built from.
bool readFrom(std::string& bytes, const GltfExternalBuffer& external, const std::uint64_t& externalBytes, KXM& model,
              LoadReport& report)
{
    model.clear();
    const std::string inputProblem = gltfInputProblem(bytes);
    if (!inputProblem.empty())
        return refuse(model, report, inputProblem);
    GltfDocument document;
    std::string problem;
    if (!parseGltfDocument(bytes, external, document, problem))
        return refuse(model, report, problem);
    const std::uint64_t inputBytes = bytes.size() + externalBytes;
    std::string().swap(bytes);
    std::vector<std::string> warnings;
    if (!modelFromGltf(document, inputBytes, model, problem, warnings))
        return refuse(model, report, problem);
    for (const std::string& warning : warnings)
        report.warn(warning, kOrigin);
    return true;
}

} // namespace

bool readGltf(std::istream& in, KXM& model, LoadReport& report)
{
    std::string bytes;
    if (!readBounded(in, kMaxInputBytes, bytes))
        return refuse(model, report, kInputTooLargeProblem);
    return readFrom(bytes, {}, 0, model, report);
}

bool readGltfFile(std::istream& in, const std::string& folder, KXM& model, LoadReport& report)
{
    std::string bytes;
    if (!readBounded(in, kMaxInputBytes, bytes))
        return refuse(model, report, kInputTooLargeProblem);

    std::uint64_t externalBytes = 0;
    const GltfExternalBuffer external = [&folder, &bytes, &externalBytes](const std::string& reference,
                                                                       std::vector<unsigned char>& buffer,
                                                                       std::string& problem) {
        if (!staysInFolder(reference)) {
            problem = "the external buffer \"" + reference + "\" lies outside the model's folder";
            return false;
        }
        if (!liesInFolder(folder + "/" + reference, folder)) {
            problem = "the external buffer \"" + reference + "\" is a link to a file outside the model's folder";
            return false;
        }
        // Opened as the model file is: a FIFO or device named as a buffer is refused, not read.
        InputFile file;
        std::string openProblem;
        if (!file.open(folder + "/" + reference, openProblem)) {
            problem = "cannot open the external buffer \"" + reference + "\"" +
                      (openProblem.empty() ? std::string() : ": " + openProblem);
            return false;
        }
        // The file and all its buffers are one input, within the one bound.
        if (!readBounded(file.stream(), kMaxInputBytes - bytes.size() - externalBytes, buffer)) {
            problem = "the file and its external buffers are larger than 1 GiB, the most ORVA reads";
            return false;
        }
        externalBytes += buffer.size();
        return true;
    };
    return readFrom(bytes, external, externalBytes, model, report);
}
