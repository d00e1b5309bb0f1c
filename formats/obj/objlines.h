#pragma once

#include "geometry.h"
#include "obj/objrecords.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The first stage of the OBJ reader: what each line says. Numbers are read, corners split,
// the usual corners resolved against the counts of the lists so far, polygons turned into
// fans and object names taken here; the second stage (objreader.cpp) keeps the lists, builds
// the meshes, reads the unusual corners and writes every message. The stages meet only
// through ObjParsedText, so the first can run ahead of the second, on other threads.

// The text of one face corner and, when it has the usual form, its numbers.
struct CornerText {
    std::string_view word;
    bool plain = false;
    long long position = 0;
    long long textureCoordinate = 0;
};

struct ObjLine {
    enum class Kind : std::uint8_t {
        Position,
        TextureCoordinate,
        // A polygon whose corners all resolved: its fan of triangles.
        Face,
        // A polygon with a corner of another form, or one that names no entry: its corners,
        // for the general rules and their messages.
        FaceToResolve,
        Object,
        // mtllib: the rest of the line, at index first of names; usemtl: the material's name.
        MaterialLibrary,
        UseMaterial,
        LineElement,
        PointElement,
        // A face of fewer than three corners, which makes no triangle.
        ShortFace,
        // A position or texture coordinate whose numbers do not read: the import fails there.
        Unreadable,
    };
    // From 1; lines that hold nothing the import uses get no entry.
    std::size_t number;
    // A position's x, y, z or a texture coordinate's u, v as the file gives them.
    float values[3];
    // Face: the triangles; FaceToResolve: the corners; Object: the name, at index first of
    // names; Unreadable: the count of numbers wanted, and the line's text at index first of
    // names.
    std::uint32_t first;
    std::uint32_t count;
    Kind kind;
};

// The lines of a piece of text, in file order, and what they refer to. Corner words point
// into the text the lines were parsed from (or into words, for the stream reference), so the
// text must outlive them.
struct ObjParsedText {
    std::vector<ObjLine> lines;
    std::vector<ObjFace> faces;
    std::vector<CornerText> corners;
    std::vector<std::string> names;
    std::deque<std::string> words;

    void clear()
    {
        lines.clear();
        faces.clear();
        corners.clear();
        names.clear();
        words.clear();
    }
};

// The entries of the file's shared lists so far: what a corner's index may name.
struct ObjListCounts {
    std::size_t positions = 0;
    std::size_t textureCoordinates = 0;
};

// The fields of one line read by std::istringstream extraction: the reference the token
// reader over memory (MemoryTokenReader) is held to. readWord gives a word as extraction into
// a std::string would, kept in words while they live.
class StreamFields : public std::istringstream {
public:
    StreamFields(const char* first, const char* last) : std::istringstream(std::string(first, last)) {}
    bool readWord(std::string_view& word, std::deque<std::string>& words)
    {
        std::string read;
        if (!(*this >> read))
            return false;
        words.push_back(std::move(read));
        word = words.back();
        return true;
    }
};

// The corners after the keyword of a face line in memory, split as stream extraction splits
// words and appended; the usual ones are read in the same pass.
void splitCorners(const char* at, const char* end, std::vector<CornerText>& corners);

// The integer a corner part starts with, as stream extraction reads it; false when it starts
// with none. A number beyond 64 bits counts as the largest one, which no list reaches.
bool readObjIndex(std::string_view part, long long& value);

// The 1-based entry an OBJ index names among the count entries read so far: positive indices
// count from the first entry, negative ones back from the last (-1 is the last). 0 when the
// index names none of them.
std::uint32_t resolveObjIndex(long long index, std::size_t count);

// A polygon's fan of triangles (c1, c2, c3), (c1, c3, c4), ..., built corner by corner in the
// file's order. The corners are held one by one rather than as a face indexed by the corner's
// slot, so that they stay in registers and the triangle is written out by whole numbers: a
// face assembled in memory number by number and then copied as one record makes the copy wait
// on every store before it.
class ObjFan {
public:
    // Adds the next corner; true when it completes a triangle, which triangle() then holds.
    bool add(std::uint32_t position, std::uint32_t textureCoordinate)
    {
        ++m_corners;
        if (m_corners == 1) {
            m_firstPosition = position;
            m_firstTextureCoordinate = textureCoordinate;
            return false;
        }
        m_secondPosition = m_lastPosition;
        m_secondTextureCoordinate = m_lastTextureCoordinate;
        m_lastPosition = position;
        m_lastTextureCoordinate = textureCoordinate;
        return m_corners > 2;
    }
    ObjFace triangle() const
    {
        ObjFace face;
        writeTriangle(face);
        return face;
    }
    void writeTriangle(ObjFace& face) const
    {
        face.position[0] = m_firstPosition;
        face.position[1] = m_secondPosition;
        face.position[2] = m_lastPosition;
        face.textureCoordinate[0] = m_firstTextureCoordinate;
        face.textureCoordinate[1] = m_secondTextureCoordinate;
        face.textureCoordinate[2] = m_lastTextureCoordinate;
    }
    std::size_t corners() const { return m_corners; }

private:
    std::uint32_t m_firstPosition = 0;
    std::uint32_t m_firstTextureCoordinate = 0;
    std::uint32_t m_secondPosition = 0;
    std::uint32_t m_secondTextureCoordinate = 0;
    std::uint32_t m_lastPosition = 0;
    std::uint32_t m_lastTextureCoordinate = 0;
    std::size_t m_corners = 0;
};

// A polygon becomes its fan: each corner is read by readCorner(i, position,
// textureCoordinate), and each triangle is handed to addTriangle once its third corner is
// read. Stops with false at the first corner that does not read.
template <typename ReadCorner, typename AddTriangle>
bool forEachObjFanTriangle(std::size_t count, ReadCorner readCorner, AddTriangle addTriangle)
{
    ObjFan fan;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t position = 0;
        std::uint32_t textureCoordinate = 0;
        if (!readCorner(i, position, textureCoordinate))
            return false;
        if (fan.add(position, textureCoordinate))
            addTriangle(fan.triangle());
    }
    return true;
}

// The fan of a polygon's corners, appended to faces, when every corner has the usual form and
// names entries that exist; false, appending nothing, otherwise.
bool appendObjFan(const CornerText* corners, std::size_t count, const ObjListCounts& lists,
                  std::vector<ObjFace>& faces);

// The fan of a face line in memory (its text from the keyword on) when it has at least three
// corners, each of the usual form and naming entries that exist, read in one pass and
// appended to faces; false, appending nothing, otherwise. Most faces are so, and skip the
// list of corners that the general path reads them through.
bool appendPlainObjFan(const char* keyword, const char* end, const ObjListCounts& lists, std::vector<ObjFace>& faces);

// The keyword of a line: its first letter or digit, after blanks and punctuation; end for a
// comment (exporters head their files with some such as "# vertices: 8") or an empty line.
const char* findObjKeyword(const char* begin, const char* end);

// What a line adds to the file's shared lists, told by its keyword.
enum class ObjListEntry { None, Position, TextureCoordinate };
inline ObjListEntry objListEntryAt(const char* keyword, const char* end)
{
    if (keyword == end || *keyword != 'v')
        return ObjListEntry::None;
    const char next = end - keyword > 1 ? keyword[1] : '\0';
    if (next == 'n' || next == 'p')
        return ObjListEntry::None;
    return next == 't' ? ObjListEntry::TextureCoordinate : ObjListEntry::Position;
}

// The count numbers from at to end when each has the short form that Reader's extraction of a
// float converts in place: what that extraction reads there (as it skips the same white
// space first and meets the same end), without a reader set up for the line or a call per
// number. False at any other text, some values then written, which the extraction reads.
template <typename Reader>
bool readShortObjNumbers(const char* at, const char* end, float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        while (at != end && (*at == ' ' || (*at >= '\t' && *at <= '\r')))
            ++at;
        if (at == end)
            return false;
        at = Reader::readShortDecimal(at, end, values[i]);
        if (!at)
            return false;
    }
    return true;
}

// What the line from keyword to end holds, read with Fields into line (whose number is set);
// false when it holds nothing the import uses. The line is filled where it is kept, so that its
// numbers are not copied as a record right after they were stored one by one.
template <typename Fields>
bool parseObjLineInto(const char* begin, const char* keyword, const char* end, ObjListCounts& lists,
                      ObjParsedText& into, ObjLine& line)
{
    switch (*keyword) {
    case 'v': {
        const ObjListEntry entry = objListEntryAt(keyword, end);
        if (entry == ObjListEntry::None)
            return false;
        const bool isTextureCoordinate = entry == ObjListEntry::TextureCoordinate;
        const char* const numbers = keyword + (isTextureCoordinate ? 2 : 1);
        bool read = false;
        if constexpr (!std::is_same_v<Fields, StreamFields>)
            read = readShortObjNumbers<Fields>(numbers, end, line.values, isTextureCoordinate ? 2 : 3);
        if (!read) {
            Fields fields(numbers, end);
            read = isTextureCoordinate ? static_cast<bool>(fields >> line.values[0] >> line.values[1])
                                       : static_cast<bool>(fields >> line.values[0] >> line.values[1] >> line.values[2]);
        }
        if (isTextureCoordinate) {
            line.kind = read ? ObjLine::Kind::TextureCoordinate : ObjLine::Kind::Unreadable;
            ++lists.textureCoordinates;
        } else {
            line.kind = read ? ObjLine::Kind::Position : ObjLine::Kind::Unreadable;
            ++lists.positions;
        }
        if (line.kind == ObjLine::Kind::Unreadable) {
            // For the message: the numbers wanted and the line's text.
            line.count = entry == ObjListEntry::TextureCoordinate ? 2 : 3;
            line.first = static_cast<std::uint32_t>(into.names.size());
            const char* last = end;
            while (last != begin && (last[-1] == '\r' || last[-1] == ' ' || last[-1] == '\t'))
                --last;
            into.names.emplace_back(begin, last);
        }
        break;
    }
    case 'f': {
        if constexpr (!std::is_same_v<Fields, StreamFields>) {
            const std::size_t firstFace = into.faces.size();
            if (appendPlainObjFan(keyword, end, lists, into.faces)) {
                line.kind = ObjLine::Kind::Face;
                line.first = static_cast<std::uint32_t>(firstFace);
                line.count = static_cast<std::uint32_t>(into.faces.size() - firstFace);
                break;
            }
        }
        const std::size_t firstCorner = into.corners.size();
        if constexpr (std::is_same_v<Fields, StreamFields>) {
            // The stream reference reads every corner by the general rules.
            Fields words(keyword, end);
            std::string_view word;
            words.readWord(word, into.words);
            while (words.readWord(word, into.words))
                into.corners.push_back({word});
        } else {
            splitCorners(keyword, end, into.corners);
        }
        const std::size_t count = into.corners.size() - firstCorner;
        // Fewer than three corners make no triangle, whatever they say.
        if (count < 3) {
            into.corners.resize(firstCorner);
            line.kind = ObjLine::Kind::ShortFace;
            break;
        }
        const std::size_t firstFace = into.faces.size();
        if (appendObjFan(into.corners.data() + firstCorner, count, lists, into.faces)) {
            into.corners.resize(firstCorner);
            line.kind = ObjLine::Kind::Face;
            line.first = static_cast<std::uint32_t>(firstFace);
            line.count = static_cast<std::uint32_t>(into.faces.size() - firstFace);
        } else {
            line.kind = ObjLine::Kind::FaceToResolve;
            line.first = static_cast<std::uint32_t>(firstCorner);
            line.count = static_cast<std::uint32_t>(count);
        }
        break;
    }
    case 'o': {
        line.kind = ObjLine::Kind::Object;
        Fields words(keyword, end);
        std::string objectKeyword;
        std::string name;
        words >> objectKeyword >> name;
        line.first = static_cast<std::uint32_t>(into.names.size());
        into.names.push_back(std::move(name));
        break;
    }
    case 'm':
    case 'u': {
        const bool isLibrary = *keyword == 'm';
        const char* const word = isLibrary ? "mtllib" : "usemtl";
        if (end - keyword < 6 || std::char_traits<char>::compare(keyword, word, 6) != 0)
            return false;
        if (end - keyword > 6 && keyword[6] != ' ' && (keyword[6] < '\t' || keyword[6] > '\r'))
            return false;
        line.kind = isLibrary ? ObjLine::Kind::MaterialLibrary : ObjLine::Kind::UseMaterial;
        line.first = static_cast<std::uint32_t>(into.names.size());
        if (isLibrary) {
            // File names may hold blanks: the reader decides how to split them.
            into.names.emplace_back(keyword + 6, end);
        } else {
            Fields words(keyword + 6, end);
            std::string name;
            words >> name;
            into.names.push_back(std::move(name));
        }
        break;
    }
    case 'l':
        line.kind = ObjLine::Kind::LineElement;
        break;
    case 'p':
        line.kind = ObjLine::Kind::PointElement;
        break;
    default:
        return false;
    }
    return true;
}

// Parses one line (its text without the line feed) with Fields, appending what it holds.
template <typename Fields>
void parseObjLine(const char* begin, const char* end, std::size_t number, ObjListCounts& lists, ObjParsedText& into)
{
    const char* const keyword = findObjKeyword(begin, end);
    if (keyword == end)
        return;
    ObjLine& line = into.lines.emplace_back(ObjLine{number, {0.0f, 0.0f, 0.0f}, 0, 0, ObjLine::Kind::Position});
    if (!parseObjLineInto<Fields>(begin, keyword, end, lists, into, line))
        into.lines.pop_back();
}
