#include "obj/objlines.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// White space as stream extraction sees it between words.
bool isWordSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The plain digits from text[at] on, at most 18 of them: so many cannot overflow and read as
// from_chars reads them. Moves at past them; false when there are none.
bool readSafeDigits(std::string_view text, std::size_t& at, long long& value)
{
    constexpr std::size_t kSafeDigits = 18;
    const std::size_t first = at;
    value = 0;
    while (at < text.size() && at - first < kSafeDigits && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    return at > first;
}

// Reads the usual corner at the start of text, digits or digits/digits, maybe followed by
// /anything, each number of up to 18 digits, up to white space or the end; false for every
// other form, which the general rules read. at ends on no white space when false.
bool readPlainCorner(std::string_view text, std::size_t& at, CornerText& corner)
{
    at = 0;
    if (!readSafeDigits(text, at, corner.position))
        return false;
    if (at == text.size() || isWordSpace(text[at]))
        return true;
    if (text[at] != '/')
        return false;
    ++at;
    return readSafeDigits(text, at, corner.textureCoordinate)
           && (at == text.size() || isWordSpace(text[at]) || text[at] == '/');
}

} // namespace

const char* findObjKeyword(const char* begin, const char* end)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    const auto isAsciiLetterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const char* first = std::find_if_not(begin, end, isBlank);
    if (first == end || *first == '#')
        return end;
    return std::find_if(first, end, isAsciiLetterOrDigit);
}

bool readObjIndex(std::string_view part, long long& value)
{
    std::size_t digits = 0;
    long long plain = 0;
    if (readSafeDigits(part, digits, plain) && (digits == part.size() || part[digits] < '0' || part[digits] > '9')) {
        value = plain;
        return true;
    }
    const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<long long>::max();
    return result.ec != std::errc::invalid_argument;
}

std::uint32_t resolveObjIndex(long long index, std::size_t count)
{
    const long long total = static_cast<long long>(count);
    if (index > 0 && index <= total)
        return static_cast<std::uint32_t>(index);
    if (index < 0 && index >= -total)
        return static_cast<std::uint32_t>(total + index + 1);
    return 0;
}

bool appendObjFan(const CornerText* corners, std::size_t count, const ObjListCounts& lists,
                  std::vector<ObjFace>& faces)
{
    const std::size_t firstFace = faces.size();
    const bool resolved = forEachObjFanTriangle(
        count,
        [corners, &lists](std::size_t i, std::uint32_t& position, std::uint32_t& textureCoordinate) {
            const CornerText& corner = corners[i];
            position = corner.plain ? resolveObjIndex(corner.position, lists.positions) : 0;
            textureCoordinate = corner.textureCoordinate == 0
                                    ? 0
                                    : resolveObjIndex(corner.textureCoordinate, lists.textureCoordinates);
            return position != 0 && (corner.textureCoordinate == 0 || textureCoordinate != 0);
        },
        [&faces](const ObjFace& face) { faces.push_back(face); });
    if (!resolved)
        faces.resize(firstFace);
    return resolved;
}

void splitCorners(const char* at, const char* end, std::vector<CornerText>& corners)
{
    at = std::find_if(at, end, isWordSpace);
    for (;;) {
        at = std::find_if_not(at, end, isWordSpace);
        if (at == end)
            return;
        const char* const first = at;
        CornerText corner;
        std::size_t read = 0;
        corner.plain = readPlainCorner(std::string_view(first, static_cast<std::size_t>(end - first)), read, corner);
        at = std::find_if(first + read, end, isWordSpace);
        corner.word = std::string_view(first, static_cast<std::size_t>(at - first));
        corners.push_back(corner);
    }
}
