#include "obj/objlines.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// White space as stream extraction sees it between words.
inline bool isWordSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The first byte from at on that is (or is not) white space, or end. Loops of their own rather
// than std::find_if over a function pointer, which the compiler leaves a call per word.
inline const char* findWordSpace(const char* at, const char* end)
{
    while (at != end && !isWordSpace(*at))
        ++at;
    return at;
}
inline const char* skipWordSpace(const char* at, const char* end)
{
    while (at != end && isWordSpace(*at))
        ++at;
    return at;
}

// The plain digits from at on, at most 18 of them: so many cannot overflow and read as
// from_chars reads them. Moves at past them; false when there are none.
inline bool readSafeDigits(const char*& at, const char* end, long long& value)
{
    constexpr std::ptrdiff_t kSafeDigits = 18;
    const char* const first = at;
    const char* const last = end - first > kSafeDigits ? first + kSafeDigits : end;
    long long read = 0;
    for (; at != last && static_cast<unsigned char>(*at - '0') <= 9; ++at)
        read = read * 10 + (*at - '0');
    value = read;
    return at != first;
}

// Reads the usual corner from at on, digits or digits/digits, maybe followed by /anything,
// each number of up to 18 digits, up to white space or the end; false for every other form,
// which the general rules read. at ends past the numbers read, on no white space when false.
inline bool readPlainCorner(const char*& at, const char* end, CornerText& corner)
{
    if (!readSafeDigits(at, end, corner.position))
        return false;
    if (at == end || isWordSpace(*at))
        return true;
    if (*at != '/')
        return false;
    ++at;
    return readSafeDigits(at, end, corner.textureCoordinate) && (at == end || isWordSpace(*at) || *at == '/');
}

} // namespace

const char* findObjKeyword(const char* begin, const char* end)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    const auto isAsciiLetterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    // Most lines start with their keyword.
    if (begin != end && (*begin | 0x20) >= 'a' && (*begin | 0x20) <= 'z')
        return begin;
    const char* first = std::find_if_not(begin, end, isBlank);
    if (first == end || *first == '#')
        return end;
    return std::find_if(first, end, isAsciiLetterOrDigit);
}

bool readObjIndex(std::string_view part, long long& value)
{
    const char* digits = part.data();
    const char* const end = digits + part.size();
    long long plain = 0;
    if (readSafeDigits(digits, end, plain) && (digits == end || *digits < '0' || *digits > '9')) {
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

bool appendPlainObjFan(const char* keyword, const char* end, const ObjListCounts& lists, std::vector<ObjFace>& faces)
{
    const std::size_t firstFace = faces.size();
    ObjFan fan;
    for (const char* at = findWordSpace(keyword, end);;) {
        at = skipWordSpace(at, end);
        if (at == end)
            break;
        CornerText corner;
        const bool plain = readPlainCorner(at, end, corner);
        const std::uint32_t position = plain ? resolveObjIndex(corner.position, lists.positions) : 0;
        const std::uint32_t textureCoordinate =
            corner.textureCoordinate == 0 ? 0 : resolveObjIndex(corner.textureCoordinate, lists.textureCoordinates);
        if (position == 0 || (corner.textureCoordinate != 0 && textureCoordinate == 0)) {
            faces.resize(firstFace);
            return false;
        }
        if (fan.add(position, textureCoordinate))
            fan.writeTriangle(faces.emplace_back());
        // The corner's numbers end at white space, or at a '/' before the rest of the word.
        if (at != end && *at == '/')
            at = findWordSpace(at, end);
    }
    return fan.corners() >= 3;
}

void splitCorners(const char* at, const char* end, std::vector<CornerText>& corners)
{
    at = findWordSpace(at, end);
    for (;;) {
        at = skipWordSpace(at, end);
        if (at == end)
            return;
        const char* const first = at;
        CornerText corner;
        corner.plain = readPlainCorner(at, end, corner);
        at = findWordSpace(at, end);
        corner.word = std::string_view(first, static_cast<std::size_t>(at - first));
        corners.push_back(corner);
    }
}
