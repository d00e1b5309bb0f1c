#include "gltf/gltfreader.h"

#include "gltf/gltfadapter.h"
#include "gltf/gltfglbviews.h"
#include "gltf/gltfimport.h"
#include "gltf/gltfinputcheck.h"
#include "io/filekind.h"
#include "io/inputfile.h"
#include "io/inputlimits.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <sstream>

namespace {

constexpr const char* kOrigin = "KXM::importFromGltf";

bool refuse(KXM& model, LoadReport& report, const std::string& reason)
{
    model.clear();
    return report.fail(reason, kOrigin);
}

// All of in after the bytes already read, when they hold at most limit bytes. A stream that
// tells its size is refused before anything more is read and read into storage of that size;
// another is read in pieces until it passes the limit.
template <typename Bytes>
bool readBounded(std::istream& in, std::uint64_t limit, Bytes& bytes)
{
    const std::optional<std::uint64_t> size = bytesLeft(in);
    if (size && *size > limit - std::min<std::uint64_t>(limit, bytes.size()))
        return false;
    if (size)
        bytes.reserve(bytes.size() + static_cast<std::size_t>(*size));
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

// inputBytes: the file's bytes with those of the external files read, which the model may
// build on. The file's bytes are let go once parsed: the document holds what the model is built from.
bool readFrom(std::string& bytes, const GltfExternalBuffer& external, const std::function<std::uint64_t()>& inputBytes,
              KXM& model, LoadReport& report)
{
    model.clear();
    const std::string inputProblem = gltfInputProblem(bytes);
    if (!inputProblem.empty())
        return refuse(model, report, inputProblem);
    GltfDocument document;
    std::string problem;
    if (!parseGltfDocument(bytes, external, document, problem))
        return refuse(model, report, problem);
    const std::uint64_t input = inputBytes();
    std::string().swap(bytes);
    std::vector<std::string> warnings;
    if (!modelFromGltf(document, input, model, problem, warnings))
        return refuse(model, report, problem);
    for (const std::string& warning : warnings)
        report.warn(warning, kOrigin);
    return true;
}

// A .glb read with its views apart: it needs no external buffers.
bool readApart(GlbViewFile& file, KXM& model, LoadReport& report)
{
    model.clear();
    const std::string inputProblem = gltfInputProblem(file.bytes, file.apart);
    if (!inputProblem.empty())
        return refuse(model, report, inputProblem);
    const std::uint64_t input = file.bytes.size() + file.apart.length;
    std::string().swap(file.bytes);
    GltfDocument document;
    std::string problem;
    if (!parseGlbViews(file.plan.jsonText, std::move(file.views), document, problem))
        return refuse(model, report, problem);
    file.plan = GlbViewPlan();
    std::vector<std::string> warnings;
    if (!modelFromGltfLettingGo(document, input, model, problem, warnings))
        return refuse(model, report, problem);
    for (const std::string& warning : warnings)
        report.warn(warning, kOrigin);
    return true;
}

// Reads a .glb of the plain shape apart (gltfglbviews.h) and gives the result; else none, with
// the whole file in bytes.
std::optional<bool> readApartOrWhole(std::istream& in, std::string& bytes, KXM& model, LoadReport& report)
{
    GlbViewFile file;
    switch (readGlbViews(in, file)) {
    case GlbViewRead::Apart:
        return readApart(file, model, report);
    case GlbViewRead::Cut:
        return refuse(model, report, kGlbCutWhileReadProblem);
    case GlbViewRead::Whole:
        break;
    }
    bytes = std::move(file.bytes);
    if (!readBounded(in, kMaxInputBytes, bytes))
        return refuse(model, report, kInputTooLargeProblem);
    return std::nullopt;
}

} // namespace

bool readGltf(std::istream& in, KXM& model, LoadReport& report)
{
    std::string bytes;
    if (const std::optional<bool> done = readApartOrWhole(in, bytes, model, report))
        return *done;
    const std::uint64_t fileBytes = bytes.size();
    return readFrom(bytes, {}, [fileBytes] { return fileBytes; }, model, report);
}

namespace {

// The external files a .gltf names, each read once and counted once as input however many of
// its buffers name it. The library holds each buffer's bytes apart, so every further naming
// is a copy: copies are handed out only while all the bytes handed out stay within a few times
// the input, since the input is what the read's bound is reckoned from.
class ExternalFiles {
public:
    ExternalFiles(const std::string& folder, const std::string& fileBytes) : m_folder(folder), m_fileBytes(fileBytes) {}

    // The input's bytes: the file's and each external file's once.
    std::uint64_t inputBytes() const { return m_fileBytes.size() + m_readBytes; }

    bool read(const std::string& reference, std::vector<unsigned char>& buffer, std::string& problem)
    {
        if (!staysInFolder(reference)) {
            problem = "the external buffer \"" + reference + "\" lies outside the model's folder";
            return false;
        }
        const std::string path = m_folder + "/" + reference;
        if (!liesInFolder(path, m_folder)) {
            problem = "the external buffer \"" + reference + "\" is a link to a file outside the model's folder";
            return false;
        }
        // Opened as the model file is: a FIFO or device named as a buffer is refused, not read.
        InputFile file;
        std::string openProblem;
        if (!file.open(path, openProblem)) {
            problem = "cannot open the external buffer \"" + reference + "\"" +
                      (openProblem.empty() ? std::string() : ": " + openProblem);
            return false;
        }
        const FileKind kind = fileKind(path);
        const auto key = std::make_pair(kind.device, kind.inode);
        auto known = m_files.find(key);
        if (known == m_files.end()) {
            std::vector<unsigned char> bytes;
            // The file and all its buffers are one input, within the one bound.
            if (!readBounded(file.stream(), kMaxInputBytes - inputBytes(), bytes)) {
                problem = "the file and its external buffers are larger than 1 GiB, the most ORVA reads";
                return false;
            }
            m_readBytes += bytes.size();
            known = m_files.emplace(key, std::move(bytes)).first;
        }
        const std::vector<unsigned char>& bytes = known->second;
        if (m_handedOut + bytes.size() > kCopiesPerInputByte * inputBytes() + kCopiesAllowance) {
            problem = "the buffers name the external file \"" + reference +
                      "\" so often that their copies would take more memory than a file of this size may";
            return false;
        }
        m_handedOut += bytes.size();
        buffer = bytes;
        return true;
    }

private:
    static constexpr std::uint64_t kCopiesPerInputByte = 2;
    static constexpr std::uint64_t kCopiesAllowance = std::uint64_t{16} << 20;

    std::string m_folder;
    const std::string& m_fileBytes;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<unsigned char>> m_files;
    std::uint64_t m_readBytes = 0;
    std::uint64_t m_handedOut = 0;
};

// The bytes of image, or none when it is no image held in the file or its view reaches past its
// buffer.
std::vector<unsigned char> heldBytes(const GltfDocument& document, const GltfImage& image)
{
    if (image.dataUriBytes)
        return *image.dataUriBytes;
    if (image.bufferView < 0 || static_cast<std::size_t>(image.bufferView) >= document.bufferViews.size())
        return {};
    const GltfBufferView& view = document.bufferViews[image.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= document.buffers.size())
        return {};
    const std::vector<unsigned char>& buffer = *document.buffers[view.buffer];
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return {};
    return {buffer.begin() + static_cast<std::ptrdiff_t>(view.byteOffset),
            buffer.begin() + static_cast<std::ptrdiff_t>(view.byteOffset + view.byteLength)};
}

} // namespace

bool readGltfFile(std::istream& in, const std::string& folder, KXM& model, LoadReport& report)
{
    std::string bytes;
    if (const std::optional<bool> done = readApartOrWhole(in, bytes, model, report))
        return *done;
    ExternalFiles files(folder, bytes);
    const GltfExternalBuffer external = [&files](const std::string& reference, std::vector<unsigned char>& buffer,
                                                 std::string& problem) { return files.read(reference, buffer, problem); };
    return readFrom(bytes, external, [&files] { return files.inputBytes(); }, model, report);
}

bool readGltfFileImages(std::istream& in, const std::string& folder, std::vector<HeldTextureImage>& images,
                        LoadReport& report)
{
    images.clear();
    std::string bytes;
    if (!readBounded(in, kMaxInputBytes, bytes))
        return report.fail(kInputTooLargeProblem, kOrigin);
    const std::string inputProblem = gltfInputProblem(bytes);
    if (!inputProblem.empty())
        return report.fail(inputProblem, kOrigin);
    ExternalFiles files(folder, bytes);
    const GltfExternalBuffer external = [&files](const std::string& reference, std::vector<unsigned char>& buffer,
                                                 std::string& problem) { return files.read(reference, buffer, problem); };
    GltfDocument document;
    std::string problem;
    if (!parseGltfDocument(bytes, external, document, problem))
        return report.fail(problem, kOrigin);
    if (document.materials.empty())
        return true;
    const GltfMaterial& material = document.materials.front();
    std::vector<int> taken;
    for (const auto& [slot, texture] : {std::pair{TexDiffuse, material.baseColorTexture},
                                        std::pair{TexNormalMap, material.normalTexture}}) {
        if (texture < 0 || static_cast<std::size_t>(texture) >= document.textures.size())
            continue;
        const int image = document.textures[texture];
        if (image < 0 || static_cast<std::size_t>(image) >= document.images.size() ||
            std::find(taken.begin(), taken.end(), image) != taken.end())
            continue;
        std::vector<unsigned char> held = heldBytes(document, document.images[image]);
        if (held.empty())
            continue;
        taken.push_back(image);
        images.push_back({slot, document.images[image].mimeType, std::move(held)});
    }
    return true;
}
