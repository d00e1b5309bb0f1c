/*
 * Picks a model format by asking each row of a format table whether the first bytes of a file
 * match it. The text encoding is judged once beforehand, and a UTF-16 head rules out the text
 * formats while binary ones are still asked.
 */
#include "contentsniff.h"

#include "modelformats.h"

#include <algorithm>

namespace {

// A plain char may be signed, and 0xFF would then compare as -1.
unsigned byteAt(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

// UTF-16 text: a byte-order mark, or ASCII with a zero byte beside every character.
bool isUtf16(const std::string& head)
{
    if (head.size() >= 2
        && ((byteAt(head, 0) == 0xFF && byteAt(head, 1) == 0xFE)
            || (byteAt(head, 0) == 0xFE && byteAt(head, 1) == 0xFF)))
        return true;
    const std::size_t pairs = std::min<std::size_t>(head.size() / 2, 32);
    if (pairs < 2)
        return false;
    // Parity is the place of the zero byte in each pair: 1 for "P\0I\0", 0 for "\0P\0I". All the
    // pairs looked at must agree.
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

std::optional<ModelFileType> modelFileTypeFromContent(
    const std::string& head, std::uint64_t fileSize, std::string& problem)
{
    if (const ModelFormat* format = formatFromContent(modelFormats(), head, fileSize, problem))
        return format->type;
    return std::nullopt;
}

const ModelFormat* formatFromContent(
    const std::vector<ModelFormat>& formats, const std::string& head, std::uint64_t fileSize, std::string& problem)
{
    const std::string encodingProblem = textEncodingProblem(head);
    const ModelFormat* best = nullptr;
    for (const ModelFormat& format : formats) {
        if (!format.matchesContent || (!format.isBinary && !encodingProblem.empty()))
            continue;
        // The strict comparison keeps the earlier row on equal priority, and a row that cannot win
        // is not asked.
        if ((!best || format.contentPriority > best->contentPriority) && format.matchesContent(head, fileSize))
            best = &format;
    }
    problem.clear();
    if (!best) {
        problem = !encodingProblem.empty() ? encodingProblem
                                           : "the name has no model suffix and the file holds no model ORVA knows";
    }
    return best;
}

std::string textEncodingProblem(const std::string& head)
{
    if (isUtf16(head))
        return "the file is UTF-16 text: save it as UTF-8";
    return {};
}
