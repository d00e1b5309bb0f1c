#include "contentsniff.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::uint16_t kThreeDsMainChunk = 0x4D4D;
constexpr std::uint64_t kChunkHeaderBytes = 6;

unsigned byteAt(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

bool startsThreeDs(const std::string& head, std::uint64_t fileSize)
{
    if (head.size() < kChunkHeaderBytes || (byteAt(head, 0) | byteAt(head, 1) << 8) != kThreeDsMainChunk)
        return false;
    std::uint64_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = length << 8 | byteAt(head, 2 + static_cast<std::size_t>(i));
    return length >= kChunkHeaderBytes && length <= fileSize;
}

// The first word, after any white space, is word and ends there.
bool startsWithWord(const std::string& head, const std::string& word)
{
    const auto begin = std::find_if(head.begin(), head.end(), [](unsigned char c) { return !std::isspace(c); });
    const std::size_t at = static_cast<std::size_t>(begin - head.begin());
    if (head.compare(at, word.size(), word) != 0)
        return false;
    const std::size_t after = at + word.size();
    return after == head.size() || std::isspace(static_cast<unsigned char>(head[after]));
}

// Text has no control characters but white space; bytes above 127 are left to the encodings
// that use them.
bool looksLikeText(const std::string& head)
{
    return std::none_of(head.begin(), head.end(), [](unsigned char c) { return c < 0x20 && !std::isspace(c); });
}

// OBJ text: every line of head is empty, a comment, or starts with a statement of the
// format, and one does, so that no other text (nor an empty file) is taken for an empty model.
// The last line counts only when head is the whole file; a head of comments alone is OBJ only
// when the file goes on past it.
bool looksLikeObj(const std::string& head)
{
    static const char* const kStatements[] = {"v", "vt", "vn", "vp", "f", "l", "p", "o", "g", "s", "usemtl", "mtllib"};
    const bool isWholeFile = head.size() < kSniffBytes;
    bool hasStatement = false;
    for (std::size_t lineStart = 0; lineStart < head.size();) {
        std::size_t lineEnd = head.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            if (!isWholeFile)
                break;
            lineEnd = head.size();
        }
        const std::size_t first = head.find_first_not_of(" \t\r\f\v", lineStart);
        if (first < lineEnd && head[first] != '#') {
            const std::size_t wordEnd = std::min(head.find_first_of(" \t\r\f\v\n", first), lineEnd);
            const std::string word = head.substr(first, wordEnd - first);
            if (std::none_of(std::begin(kStatements), std::end(kStatements), [&word](const char* s) { return word == s; }))
                return false;
            hasStatement = true;
        }
        lineStart = lineEnd + 1;
    }
    return hasStatement || !isWholeFile;
}

// glTF: the binary container's magic, or JSON text, which starts with its root object.
std::optional<ModelFileType> gltfTypeOf(const std::string& head)
{
    if (head.compare(0, 4, "glTF") == 0)
        return ModelFileType::Glb;
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && head[first] == '{')
        return ModelFileType::Gltf;
    return std::nullopt;
}

// UTF-16 text: a byte-order mark, or ASCII with a zero byte beside every character.
bool isUtf16(const std::string& head)
{
    if (head.size() >= 2 && ((byteAt(head, 0) == 0xFF && byteAt(head, 1) == 0xFE)
                             || (byteAt(head, 0) == 0xFE && byteAt(head, 1) == 0xFF)))
        return true;
    const std::size_t pairs = std::min<std::size_t>(head.size() / 2, 32);
    if (pairs < 2)
        return false;
    auto zerosAt = [&](std::size_t parity) {
        for (std::size_t i = 0; i < pairs; ++i) {
            if (head[2 * i + parity] != '\0' || head[2 * i + 1 - parity] == '\0')
                return false;
        }
        return true;
    };
    return zerosAt(0) || zerosAt(1);
}

} // namespace

std::optional<ModelFileType> modelFileTypeFromContent(const std::string& head, std::uint64_t fileSize,
                                                      std::string& problem)
{
    problem.clear();
    if (startsThreeDs(head, fileSize))
        return ModelFileType::ThreeDs;
    if (const std::optional<ModelFileType> gltf = gltfTypeOf(head))
        return gltf;
    problem = textEncodingProblem(head);
    if (!problem.empty())
        return std::nullopt;
    // The text formats that start with a word of their own say so in the table's magic.
    for (const ModelFormat& format : modelFormats()) {
        if (!format.mimeMagic)
            continue;
        std::string word = format.mimeMagic;
        word.erase(word.find_last_not_of(' ') + 1);
        if (startsWithWord(head, word))
            return format.type;
    }
    if (looksLikeText(head) && looksLikeObj(head))
        return ModelFileType::Obj;
    problem = "the name has no model suffix and the file holds no model ORVA knows";
    return std::nullopt;
}

std::string textEncodingProblem(const std::string& head)
{
    if (isUtf16(head))
        return "the file is UTF-16 text: save it as UTF-8";
    return {};
}
