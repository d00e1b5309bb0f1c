// The OBJ reader: positions, texture coordinates, faces and object names, one line at a time,
// numbers read by formatted stream extraction. Everything else an OBJ file may hold (normals,
// groups, smoothing groups, materials, free-form data) is skipped; lines and points are
// warned about once each. Every object becomes one mesh.

#include "kxm.h"
#include "names.h"
#include "objreading.h"
#include "objrecords.h"
#include "tokenreader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kLineWarning = "KXM::importFromOBJ - Warning! Lines are not supported and will be ignored!";
constexpr const char* kPointWarning = "Model::importFromOBJ - Warning! Points are not supported and will be ignored!";
constexpr const char* kErrorPrefix = "KXM::importFromOBJ - ";

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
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

// The integer a corner part starts with, as stream extraction reads it; false when it starts
// with none. A number beyond 64 bits counts as the largest one, which no list reaches.
bool readIndex(std::string_view part, long long& value)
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

// White space as stream extraction sees it between words.
bool isWordSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text of one face corner and, when it has the usual form, its numbers.
struct CornerText {
    std::string_view word;
    bool plain = false;
    long long position = 0;
    long long textureCoordinate = 0;
};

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

// The corners after the keyword of a face line in memory, split as stream extraction splits
// words; the usual ones are read in the same pass.
void splitCorners(const char* at, const char* end, std::vector<CornerText>& corners)
{
    corners.clear();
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

// The 1-based entry an OBJ index names among the count entries read so far: positive indices
// count from the first entry, negative ones back from the last (-1 is the last). 0 when the
// index names none of them.
std::uint32_t resolveIndex(long long index, std::size_t count)
{
    const long long total = static_cast<long long>(count);
    if (index > 0 && index <= total)
        return static_cast<std::uint32_t>(index);
    if (index < 0 && index >= -total)
        return static_cast<std::uint32_t>(total + index + 1);
    return 0;
}

// The fields of one line, read by formatted extraction: a string stream over them (the
// reference), or the token reader over the line in memory. readWord gives a word as
// extraction into a std::string would, as a view that stays valid while the fields live.
class StreamFields : public std::istringstream {
public:
    StreamFields(const char* first, const char* last) : std::istringstream(std::string(first, last)) {}
    bool readWord(std::string_view& word)
    {
        std::string read;
        if (!(*this >> read))
            return false;
        m_words.push_back(std::move(read));
        word = m_words.back();
        return true;
    }

private:
    std::deque<std::string> m_words;
};

// One import: the shared lists, the current object and the meshes finished so far.
template <typename Fields>
class ObjImport {
public:
    bool readLine(const char* begin, const char* end);
    // Turns the pending faces, if any, into a mesh named after the current object.
    bool finishObject();
    std::vector<Mesh> takeMeshes() { return std::move(m_meshes); }

private:
    bool readVertexLine(const char* begin, const char* end);
    bool readFaceLine(const char* begin, const char* end);
    bool readObjectLine(const char* begin, const char* end);
    bool readCorners();
    bool readCorner(const CornerText& corner, std::uint32_t& position, std::uint32_t& textureCoordinate);
    bool failAtCorner(std::string_view word, std::size_t count, const char* listName);
    void warnOnce(bool& warned, const char* warning);

    std::vector<Vertex<float>> m_positions;
    std::vector<UV<float>> m_textureCoordinates;
    std::vector<ObjFace> m_pending;
    std::string m_name = "Default";
    std::vector<Mesh> m_meshes;
    std::size_t m_lineNumber = 0;
    bool m_warnedLines = false;
    bool m_warnedPoints = false;
    std::vector<CornerText> m_corners;
};

template <typename Fields>
bool ObjImport<Fields>::readLine(const char* begin, const char* end)
{
    ++m_lineNumber;
    const char* first = std::find_if_not(begin, end, isBlank);
    // Exporters head their files with comments such as "# vertices: 8"; those are no records.
    if (first == end || *first == '#')
        return true;
    // Any other punctuation before the keyword is skipped.
    const char* keyword = std::find_if(first, end, isAsciiLetterOrDigit);
    if (keyword == end)
        return true;
    switch (*keyword) {
    case 'v':
        return readVertexLine(keyword, end);
    case 'f':
        return readFaceLine(keyword, end);
    case 'o':
        return readObjectLine(keyword, end);
    case 'l':
        warnOnce(m_warnedLines, kLineWarning);
        return true;
    case 'p':
        warnOnce(m_warnedPoints, kPointWarning);
        return true;
    default:
        return true;
    }
}

template <typename Fields>
bool ObjImport<Fields>::readVertexLine(const char* begin, const char* end)
{
    const char next = end - begin > 1 ? begin[1] : '\0';
    if (next == 'n' || next == 'p')
        return true;
    if (next == 't') {
        Fields fields(begin + 2, end);
        UV<float> uv{};
        if (!(fields >> uv.u >> uv.v))
            return false;
        m_textureCoordinates.push_back({uv.u, 1.0f - uv.v});
        return true;
    }
    Fields fields(begin + 1, end);
    Vertex<float> position{};
    if (!(fields >> position.x >> position.y >> position.z))
        return false;
    m_positions.push_back(position);
    return true;
}

template <typename Fields>
bool ObjImport<Fields>::readFaceLine(const char* begin, const char* end)
{
    // The stream reference reads every corner by the general rules.
    if constexpr (std::is_same_v<Fields, StreamFields>) {
        Fields words(begin, end);
        std::string_view word;
        words.readWord(word);
        m_corners.clear();
        while (words.readWord(word))
            m_corners.push_back({word});
        // The words live in the fields: the corners are read while they do.
        return readCorners();
    }
    splitCorners(begin, end, m_corners);
    return readCorners();
}

template <typename Fields>
bool ObjImport<Fields>::readCorners()
{
    const std::size_t count = m_corners.size();
    if (count < 3)
        return true;

    // A polygon becomes the fan (c1, c2, c3), (c1, c3, c4), ... in the file's corner order.
    ObjFace face{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = std::min<std::size_t>(i, 2);
        if (!readCorner(m_corners[i], face.position[slot], face.textureCoordinate[slot]))
            return false;
        if (slot == 2) {
            m_pending.push_back(face);
            face.position[1] = face.position[2];
            face.textureCoordinate[1] = face.textureCoordinate[2];
        }
    }
    return true;
}

template <typename Fields>
bool ObjImport<Fields>::readCorner(const CornerText& corner, std::uint32_t& position,
                                   std::uint32_t& textureCoordinate)
{
    if (corner.plain) {
        position = resolveIndex(corner.position, m_positions.size());
        textureCoordinate =
            corner.textureCoordinate == 0 ? 0 : resolveIndex(corner.textureCoordinate, m_textureCoordinates.size());
        if (position != 0 && (corner.textureCoordinate == 0 || textureCoordinate != 0))
            return true;
    }
    // A corner is position[/texture[/normal]]; the normal is not used.
    const std::string_view word = corner.word;
    const std::size_t firstSlash = word.find('/');
    long long index = 0;
    position = readIndex(word.substr(0, firstSlash), index) ? resolveIndex(index, m_positions.size()) : 0;
    if (position == 0)
        return failAtCorner(word, m_positions.size(), "positions");

    textureCoordinate = 0;
    if (firstSlash == std::string_view::npos)
        return true;
    const std::size_t secondSlash = word.find('/', firstSlash + 1);
    const std::string_view part = word.substr(firstSlash + 1, secondSlash - firstSlash - 1);
    if (!readIndex(part, index) || index == 0)
        return true;
    textureCoordinate = resolveIndex(index, m_textureCoordinates.size());
    if (textureCoordinate == 0)
        return failAtCorner(word, m_textureCoordinates.size(), "texture coordinates");
    return true;
}

template <typename Fields>
bool ObjImport<Fields>::failAtCorner(std::string_view word, std::size_t count, const char* listName)
{
    std::cerr << kErrorPrefix << "Line " << m_lineNumber << ": the corner " << word << " refers to none of the "
              << count << ' ' << listName << " read so far";
    return false;
}

template <typename Fields>
bool ObjImport<Fields>::readObjectLine(const char* begin, const char* end)
{
    if (!finishObject())
        return false;
    Fields words(begin, end);
    std::string keyword;
    std::string name;
    words >> keyword >> name;
    m_name = isValidName(name) ? name : std::to_string(m_meshes.size());
    return true;
}

template <typename Fields>
bool ObjImport<Fields>::finishObject()
{
    if (m_pending.empty())
        return true;
    Mesh mesh;
    if (!mesh.buildFromOBJFaces(m_pending, m_positions, m_textureCoordinates)) {
        std::cerr << kErrorPrefix << "Object \"" << m_name << "\" needs more than " << kMaxMeshVertices
                  << " vertices";
        return false;
    }
    mesh.setName(m_name);
    m_meshes.push_back(std::move(mesh));
    m_pending.clear();
    return true;
}

template <typename Fields>
void ObjImport<Fields>::warnOnce(bool& warned, const char* warning)
{
    if (warned)
        return;
    std::cout << warning;
    warned = true;
}

// Hands readLine the lines std::getline gives (the text between line feeds, and after the
// last one only when something follows it) and reads the stream to its end, as getline
// leaves it. The text is read in pieces, so that a large file is never held whole.
template <typename ReadLine>
bool forEachLine(std::istream& in, ReadLine readLine)
{
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return true;
    }
    std::vector<char> piece(1 << 18);
    // The start of a line that the piece read so far does not finish, moved to the front.
    std::size_t held = 0;
    bool read = true;
    while (read && in) {
        if (held == piece.size())
            piece.resize(piece.size() * 2);
        in.read(piece.data() + held, static_cast<std::streamsize>(piece.size() - held));
        const char* const end = piece.data() + held + static_cast<std::size_t>(in.gcount());
        const char* begin = piece.data();
        while (const void* lineEnd = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin))) {
            if (!readLine(begin, static_cast<const char*>(lineEnd))) {
                read = false;
                break;
            }
            begin = static_cast<const char*>(lineEnd) + 1;
        }
        held = static_cast<std::size_t>(end - begin);
        std::memmove(piece.data(), begin, held);
    }
    if (read && held > 0)
        read = readLine(piece.data(), piece.data() + held);
    in.ignore(std::numeric_limits<std::streamsize>::max());
    in.setstate(std::ios::failbit | std::ios::eofbit);
    return read;
}

} // namespace

bool readObjMeshesByStreams(std::istream& in, std::vector<Mesh>& meshes)
{
    ObjImport<StreamFields> import;
    std::string line;
    while (std::getline(in, line)) {
        if (!import.readLine(line.data(), line.data() + line.size()))
            return false;
    }
    if (!import.finishObject())
        return false;
    meshes = import.takeMeshes();
    return true;
}

bool readObjMeshes(std::istream& in, std::vector<Mesh>& meshes)
{
    ObjImport<MemoryTokenReader> import;
    if (!forEachLine(in, [&import](const char* begin, const char* end) { return import.readLine(begin, end); }))
        return false;
    if (!import.finishObject())
        return false;
    meshes = import.takeMeshes();
    return true;
}

bool KXM::importFromOBJ(std::istream& in)
{
    clear();
    std::vector<Mesh> read;
    if (!readObjMeshes(in, read))
        return false;
    meshes = std::move(read);
    return true;
}

bool Mesh::buildFromOBJFaces(const std::vector<ObjFace>& faces, const std::vector<Vertex<float>>& positions,
                             const std::vector<UV<float>>& textureCoordinates)
{
    clear();
    textureArrays.emplace_back();
    TextureArray& uvs = textureArrays.front();
    // A file position used with two texture coordinates becomes two vertices.
    // A closed mesh of triangles has about half as many vertices as faces.
    ObjNumberedList<ObjCorner, ObjCornerOrder> vertexNumbers(faces.size() / 2);
    // Corners that name the same file entries are the same key: the last texture
    // coordinate and number seen with each file position, kept while numbers repeat.
    constexpr std::uint32_t kUnseen = UINT32_MAX;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lastAtPosition(positions.size(), {kUnseen, 0});
    for (const ObjFace& face : faces) {
        std::uint16_t corners[3];
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t t = face.textureCoordinate[i];
            std::pair<std::uint32_t, std::uint32_t>& last = lastAtPosition[face.position[i] - 1];
            if (last.first == t && vertexNumbers.repeatsNumbers()) {
                corners[i] = static_cast<std::uint16_t>(last.second - 1);
                continue;
            }
            const ObjCorner corner{positions[face.position[i] - 1],
                                   t > 0 ? textureCoordinates[t - 1] : UV<float>{0.0f, 0.0f}};
            const std::uint32_t number = vertexNumbers.numberOf(corner);
            last = {t, number};
            if (number > vertices.size()) {
                if (vertices.size() == kMaxMeshVertices)
                    return false;
                vertices.push_back(corner.position);
                uvs.push_back(corner.textureCoordinate);
            }
            corners[i] = static_cast<std::uint16_t>(number - 1);
        }
        indices.push_back({corners[0], corners[1], corners[2]});
    }
    updateBounds();
    return true;
}
