#include "gltf/gltfreader.h"

#include "gltf/gltfadapter.h"
#include "gltf/gltfimport.h"
#include "gltf/gltfinputcheck.h"
#include "io/filekind.h"
#include "io/inputfile.h"

#include <iterator>
#include <sstream>

namespace {

constexpr const char* kOrigin = "KXM::importFromGltf";

bool refuse(KXM& model, LoadReport& report, const std::string& reason)
{
    model.clear();
    return report.fail(reason, kOrigin);
}

// At most one byte more than the limit, so that a larger input is told from one at the limit.
bool readBounded(std::istream& in, std::string& bytes)
{
    bytes.clear();
    char chunk[65536];
    while (in && bytes.size() <= kMaxGltfBytes) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return bytes.size() <= kMaxGltfBytes;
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

bool readFrom(const std::string& bytes, const GltfExternalBuffer& external, KXM& model, LoadReport& report)
{
    model.clear();
    const std::string inputProblem = gltfInputProblem(bytes);
    if (!inputProblem.empty())
        return refuse(model, report, inputProblem);
    GltfDocument document;
    std::string problem;
    if (!parseGltfDocument(bytes, external, document, problem))
        return refuse(model, report, problem);
    std::vector<std::string> warnings;
    if (!modelFromGltf(document, model, problem, warnings))
        return refuse(model, report, problem);
    for (const std::string& warning : warnings)
        report.warn(warning, kOrigin);
    return true;
}

} // namespace

bool readGltf(std::istream& in, KXM& model, LoadReport& report)
{
    std::string bytes;
    if (!readBounded(in, bytes))
        return refuse(model, report, "the file is larger than " + std::to_string(kMaxGltfBytes >> 20) + " MiB");
    return readFrom(bytes, {}, model, report);
}

bool readGltfFile(std::istream& in, const std::string& folder, KXM& model, LoadReport& report)
{
    std::string bytes;
    if (!readBounded(in, bytes))
        return refuse(model, report, "the file is larger than " + std::to_string(kMaxGltfBytes >> 20) + " MiB");

    std::size_t budget = kMaxGltfBytes - bytes.size();
    const GltfExternalBuffer external = [&folder, &budget](const std::string& reference,
                                                           std::vector<unsigned char>& buffer, std::string& problem) {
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
        std::string read;
        if (!readBounded(file.stream(), read)) {
            problem = "the external buffer \"" + reference + "\" is too large";
            return false;
        }
        if (read.size() > budget) {
            problem = "the file and its external buffers are larger than " + std::to_string(kMaxGltfBytes >> 20) + " MiB";
            return false;
        }
        budget -= read.size();
        buffer.assign(read.begin(), read.end());
        return true;
    };
    return readFrom(bytes, external, model, report);
}
