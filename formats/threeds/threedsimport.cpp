#include "kxm.h"
#include "threeds/lib3dsadapter.h"
#include "mesh.h"
#include "threeds/threedschunks.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <tuple>

namespace {

bool apart(float a, float b)
{
    return std::fabs(a - b) > FLT_EPSILON;
}

// Less only when lexicographically less and apart by more than FLT_EPSILON in some
// coordinate, so positions (and texture coordinates) that close count as one.
bool fuzzyLess(const Vertex<float>& a, const Vertex<float>& b)
{
    const bool distinct = apart(a.x, b.x) || apart(a.y, b.y) || apart(a.z, b.z);
    return distinct && std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

bool fuzzyLess(const UV<float>& a, const UV<float>& b)
{
    const bool distinct = apart(a.u, b.u) || apart(a.v, b.v);
    return distinct && std::tie(a.u, a.v) < std::tie(b.u, b.v);
}

struct Corner {
    Vertex<float> position;
    UV<float> uv;
};

struct FuzzyCornerLess {
    bool operator()(const Corner& a, const Corner& b) const
    {
        if (fuzzyLess(a.position, b.position))
            return true;
        if (fuzzyLess(b.position, a.position))
            return false;
        return fuzzyLess(a.uv, b.uv);
    }
};

bool refuse(const std::string& reason)
{
    std::cerr << "Loading 3DS file failed.\nKXM::importFrom3ds - " << reason << '\n';
    return false;
}

// lib3ds inserts records sorted by name, after any of the same name, so records with equal
// names stay in file order among themselves. That gives back the file order from the names.
template <typename Record, typename NameOf>
std::vector<Record> inFileOrder(const std::vector<Record>& sorted, const std::vector<std::string>& fileNames, NameOf nameOf)
{
    std::map<std::string, std::vector<Record>> byName;
    for (const Record& record : sorted)
        byName[nameOf(record)].push_back(record);
    std::map<std::string, std::size_t> used;
    std::vector<Record> ordered;
    for (const std::string& name : fileNames) {
        const auto found = byName.find(name);
        std::size_t& next = used[name];
        if (found == byName.end() || next >= found->second.size())
            return {};
        ordered.push_back(found->second[next++]);
    }
    return ordered;
}

} // namespace

Mesh::Mesh(const Lib3dsMesh& record)
{
    setName(threeDsMeshName(record));
    const std::size_t points = threeDsPointCount(record);
    const std::size_t texels = threeDsTexelCount(record);
    const std::size_t faces = threeDsFaceCount(record);
    TextureArray uvs;
    vertices.reserve(points);
    uvs.reserve(points);
    indices.reserve(faces);

    // Each corner's pair is fixed by its 16-bit point index, so there are never more
    // vertices than distinct indices and every vertex index fits a TriangleIndices field.
    std::map<Corner, std::uint16_t, FuzzyCornerLess> seen;
    auto vertexOf = [&](std::size_t point) {
        const std::array<float, 3> p = threeDsPoint(record, point);
        // Without texture coordinates a point gets (0, 1), (0, 0) after the flip.
        const std::array<float, 2> t = point < texels ? threeDsTexel(record, point) : std::array<float, 2>{0.0f, 1.0f};
        const Corner corner{{p[0], p[2], p[1]}, {t[0], 1.0f - t[1]}};
        const auto [entry, isNew] = seen.emplace(corner, static_cast<std::uint16_t>(vertices.size()));
        if (isNew) {
            vertices.push_back(corner.position);
            uvs.push_back(corner.uv);
        }
        return entry->second;
    };
    for (std::size_t face = 0; face < faces; ++face) {
        const std::array<std::uint16_t, 3> corners = threeDsFace(record, face);
        // Records read from checked files never use a missing point; one built otherwise
        // loses that face instead of reading past the point list.
        if (corners[0] >= points || corners[1] >= points || corners[2] >= points)
            continue;
        const std::uint16_t a = vertexOf(corners[0]);
        const std::uint16_t b = vertexOf(corners[1]);
        const std::uint16_t c = vertexOf(corners[2]);
        indices.push_back({a, c, b});
    }
    textureArrays.push_back(std::move(uvs));
    updateBounds();
}

bool KXM::importFrom3ds(const std::string& path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in)
        return refuse("the file cannot be opened");
    return importFrom3ds(in);
}

bool KXM::importFrom3ds(std::istream& in)
{
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return refuse("the file cannot be read");
    ThreeDsContents contents;
    const std::string problem = checkThreeDsFile(bytes, contents);
    if (!problem.empty())
        return refuse(problem);
    const Lib3dsFilePtr file = readThreeDsRecords(contents.checkedBytes);
    if (!file)
        return refuse("lib3ds cannot read the file");

    const auto records = inFileOrder(threeDsMeshes(*file), contents.meshNames, [](const Lib3dsMesh* record) {
        return threeDsMeshName(*record);
    });
    const auto fileMaterials = inFileOrder(threeDsMaterials(*file), contents.materialNames,
                                       [](const ThreeDsMaterialNames& material) { return material.name; });
    if (records.size() != contents.meshNames.size() || fileMaterials.size() != contents.materialNames.size())
        return refuse("lib3ds read other meshes or materials than the file holds");

    std::vector<Mesh> read;
    read.reserve(records.size());
    for (const Lib3dsMesh* record : records)
        read.emplace_back(*record);

    clear();
    if (!fileMaterials.empty())
        setTexture(TexDiffuse, fileMaterials.front().textureName);
    if (fileMaterials.size() > 1)
        std::cout << "KXM::importFrom3ds - Multiple textures not supported!\n";
    meshes = std::move(read);
    return true;
}
