#include "obj/objformat.h"

#include "contentstart.h"

#include <algorithm>
#include <iterator>

namespace {

// Every line of head is empty, a comment, or starts with a statement of the format, and one
// does, so that no other text (nor an empty file) is taken for an empty model. The last line
// counts only when head is the whole file; a head of comments alone is OBJ only when the file
// goes on past it.
bool looksLikeObj(const std::string& head)
{
    static const char* const kStatements[]
        = { "v", "vt", "vn", "vp", "f", "l", "p", "o", "g", "s", "usemtl", "mtllib" };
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
            if (std::none_of(
                    std::begin(kStatements), std::end(kStatements), [&word](const char* s) { return word == s; }))
                return false;
            hasStatement = true;
        }
        lineStart = lineEnd + 1;
    }
    return hasStatement || !isWholeFile;
}

} // namespace

bool isObjContent(const std::string& head, std::uint64_t)
{
    return looksLikeText(head) && looksLikeObj(head);
}
