// The OBJ reader: positions, texture coordinates, faces and object names, one line at a time,
// numbers read by formatted stream extraction. Everything else an OBJ file may hold (normals,
// groups, smoothing groups, materials, free-form data) is skipped; lines and points are
// warned about once each. Every object becomes one mesh.

#include "kxm.h"
#include "names.h"
#include "objrecords.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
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

// The integer a corner part starts with, as stream extraction reads it; false when it starts
// with none. A number beyond 64 bits counts as the largest one, which no list reaches.
bool readIndex(const std::string& part, long long& value)
{
    const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<long long>::max();
    return result.ec != std::errc::invalid_argument;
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

// One import: the shared lists, the current object and the meshes finished so far.
class ObjImport {
public:
    bool readLine(const std::string& line);
    // Turns the pending faces, if any, into a mesh named after the current object.
    bool finishObject();
    std::vector<Mesh> takeMeshes() { return std::move(m_meshes); }

private:
    bool readVertexLine(const std::string& text);
    bool readFaceLine(const std::string& text);
    bool readObjectLine(const std::string& text);
    bool readCorner(const std::string& word, std::uint32_t& position, std::uint32_t& textureCoordinate);
    bool failAtCorner(const std::string& word, std::size_t count, const char* listName);
    void warnOnce(bool& warned, const char* warning);

    std::vector<Vertex<float>> m_positions;
    std::vector<UV<float>> m_textureCoordinates;
    std::vector<ObjFace> m_pending;
    std::string m_name = "Default";
    std::vector<Mesh> m_meshes;
    std::size_t m_lineNumber = 0;
    bool m_warnedLines = false;
    bool m_warnedPoints = false;
};

bool ObjImport::readLine(const std::string& line)
{
    ++m_lineNumber;
    const auto first = std::find_if_not(line.begin(), line.end(), isBlank);
    // Exporters head their files with comments such as "# vertices: 8"; those are no records.
    if (first == line.end() || *first == '#')
        return true;
    // Any other punctuation before the keyword is skipped.
    const auto keyword = std::find_if(first, line.end(), isAsciiLetterOrDigit);
    if (keyword == line.end())
        return true;
    const std::string text(keyword, line.end());
    switch (text[0]) {
    case 'v':
        return readVertexLine(text);
    case 'f':
        return readFaceLine(text);
    case 'o':
        return readObjectLine(text);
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

bool ObjImport::readVertexLine(const std::string& text)
{
    const char next = text.size() > 1 ? text[1] : '\0';
    if (next == 'n' || next == 'p')
        return true;
    if (next == 't') {
        std::istringstream fields(text.substr(2));
        UV<float> uv{};
        if (!(fields >> uv.u >> uv.v))
            return false;
        m_textureCoordinates.push_back({uv.u, 1.0f - uv.v});
        return true;
    }
    std::istringstream fields(text.substr(1));
    Vertex<float> position{};
    if (!(fields >> position.x >> position.y >> position.z))
        return false;
    m_positions.push_back(position);
    return true;
}

bool ObjImport::readFaceLine(const std::string& text)
{
    std::istringstream words(text);
    std::string word;
    words >> word;
    std::vector<std::string> corners;
    while (words >> word)
        corners.push_back(word);
    if (corners.size() < 3)
        return true;

    // A polygon becomes the fan (c1, c2, c3), (c1, c3, c4), ... in the file's corner order.
    ObjFace face{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::size_t slot = std::min<std::size_t>(i, 2);
        if (!readCorner(corners[i], face.position[slot], face.textureCoordinate[slot]))
            return false;
        if (slot == 2) {
            m_pending.push_back(face);
            face.position[1] = face.position[2];
            face.textureCoordinate[1] = face.textureCoordinate[2];
        }
    }
    return true;
}

bool ObjImport::readCorner(const std::string& word, std::uint32_t& position, std::uint32_t& textureCoordinate)
{
    // A corner is position[/texture[/normal]]; the normal is not used.
    const std::size_t firstSlash = word.find('/');
    long long index = 0;
    position = readIndex(word.substr(0, firstSlash), index) ? resolveIndex(index, m_positions.size()) : 0;
    if (position == 0)
        return failAtCorner(word, m_positions.size(), "positions");

    textureCoordinate = 0;
    if (firstSlash == std::string::npos)
        return true;
    const std::size_t secondSlash = word.find('/', firstSlash + 1);
    const std::string part = word.substr(firstSlash + 1, secondSlash - firstSlash - 1);
    if (!readIndex(part, index) || index == 0)
        return true;
    textureCoordinate = resolveIndex(index, m_textureCoordinates.size());
    if (textureCoordinate == 0)
        return failAtCorner(word, m_textureCoordinates.size(), "texture coordinates");
    return true;
}

bool ObjImport::failAtCorner(const std::string& word, std::size_t count, const char* listName)
{
    std::cerr << kErrorPrefix << "Line " << m_lineNumber << ": the corner " << word << " refers to none of the "
              << count << ' ' << listName << " read so far";
    return false;
}

bool ObjImport::readObjectLine(const std::string& text)
{
    if (!finishObject())
        return false;
    std::istringstream words(text);
    std::string keyword;
    std::string name;
    words >> keyword >> name;
    m_name = isValidName(name) ? name : std::to_string(m_meshes.size());
    return true;
}

bool ObjImport::finishObject()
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

void ObjImport::warnOnce(bool& warned, const char* warning)
{
    if (warned)
        return;
    std::cout << warning;
    warned = true;
}

} // namespace

bool KXM::importFromOBJ(std::istream& in)
{
    clear();
    ObjImport import;
    std::string line;
    while (std::getline(in, line)) {
        if (!import.readLine(line))
            return false;
    }
    if (!import.finishObject())
        return false;
    meshes = import.takeMeshes();
    return true;
}

bool Mesh::buildFromOBJFaces(const std::vector<ObjFace>& faces, const std::vector<Vertex<float>>& positions,
                             const std::vector<UV<float>>& textureCoordinates)
{
    clear();
    textureArrays.emplace_back();
    TextureArray& uvs = textureArrays.front();
    // A file position used with two texture coordinates becomes two vertices.
    std::map<ObjCorner, std::size_t, ObjCornerOrder> vertexIndex;
    for (const ObjFace& face : faces) {
        std::uint16_t corners[3];
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t t = face.textureCoordinate[i];
            const ObjCorner corner{positions[face.position[i] - 1],
                                   t > 0 ? textureCoordinates[t - 1] : UV<float>{0.0f, 0.0f}};
            const auto entry = vertexIndex.emplace(corner, vertices.size());
            if (entry.second) {
                if (vertices.size() == kMaxMeshVertices)
                    return false;
                vertices.push_back(corner.position);
                uvs.push_back(corner.textureCoordinate);
            }
            corners[i] = static_cast<std::uint16_t>(entry.first->second);
        }
        indices.push_back({corners[0], corners[1], corners[2]});
    }
    updateBounds();
    return true;
}
