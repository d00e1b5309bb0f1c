#include "geometry/vertexwelder.h"
#include "kxm.h"
#include "loadreport.h"
#include "threeds/threedsreading.h"
#include "threeds/lib3dsadapter.h"
#include "mesh.h"
#include "texturename.h"
#include "threeds/threedschunks.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

namespace {

constexpr const char* kOrigin = "KXM::importFrom3ds";
// Every refusal starts so; the standard-stream form puts it on a line of its own.
constexpr std::string_view kFailureLead = "Loading 3DS file failed. ";

bool refuse(LoadReport& report, const std::string& reason)
{
    return report.fail(std::string(kFailureLead) + reason, kOrigin);
}

// The standard-stream form of the import: the refusal's two lines, the warning's one.
bool printed(const LoadReport& report, bool read)
{
    for (const ReportMessage& warning : report.warnings)
        std::cout << kOrigin << " - " << warning.text << '\n';
    if (report.failed())
        std::cerr << "Loading 3DS file failed.\n" << kOrigin << " - " << report.error.text.substr(kFailureLead.size()) << '\n';
    return read;
}

// The rest of the stream, read at once when its size is known.
std::string wholeStream(std::istream& in)
{
    std::string bytes;
    const std::istream::pos_type start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = in.tellg();
        in.seekg(start);
        if (end != std::istream::pos_type(-1) && end >= start) {
            bytes.resize(static_cast<std::size_t>(end - start));
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            bytes.resize(static_cast<std::size_t>(in.gcount()));
            return bytes;
        }
    }
    in.clear();
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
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
    // Positions and texture coordinates that close count as one vertex.
    VertexWelder welder({WeldMatch::kOrdered, FLT_EPSILON, FLT_EPSILON}, points);
    auto vertexOf = [&](std::size_t point) {
        const std::array<float, 3> p = threeDsPoint(record, point);
        // Without texture coordinates a point gets (0, 1), (0, 0) after the flip.
        const std::array<float, 2> t = point < texels ? threeDsTexel(record, point) : std::array<float, 2>{0.0f, 1.0f};
        const WeldCorner corner{{p[0], p[2], p[1]}, {t[0], 1.0f - t[1]}};
        const VertexWelder::Weld weld = welder.weld(corner);
        if (weld.isNew) {
            vertices.push_back(corner.position);
            uvs.push_back(corner.uv);
        }
        return static_cast<std::uint16_t>(weld.vertex);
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
    LoadReport report;
    if (!in)
        return printed(report, refuse(report, "the file cannot be opened"));
    return importFrom3ds(in);
}

bool KXM::importFrom3ds(std::istream& in)
{
    LoadReport report;
    return printed(report, readThreeDs(in, *this, report));
}

bool readThreeDs(std::istream& in, KXM& model, LoadReport& report)
{
    const std::string bytes = wholeStream(in);
    if (in.bad())
        return refuse(report, "the file cannot be read");
    ThreeDsContents contents;
    const std::string problem = checkThreeDsFile(bytes, contents);
    if (!problem.empty())
        return refuse(report, problem);

    // lib3ds reads one record at a time: it holds no more than one mesh's lists (each face of
    // its own is twelve times the size of the file's), and its insert, which walks its sorted
    // list, never has more than one record to walk.
    auto readOne = [&contents](const ThreeDsContents::Span& span) {
        const std::string_view chunk(contents.checkedBytes.data() + span.begin, span.end - span.begin);
        return readThreeDsRecords(threeDsFileOf(chunk));
    };
    std::vector<Mesh> read;
    read.reserve(contents.meshChunks.size());
    for (const ThreeDsContents::Span& span : contents.meshChunks) {
        const Lib3dsFilePtr file = readOne(span);
        const std::vector<const Lib3dsMesh*> records = file ? threeDsMeshes(*file) : std::vector<const Lib3dsMesh*>();
        if (records.size() != 1)
            return refuse(report, "lib3ds cannot read mesh " + std::to_string(read.size() + 1));
        read.emplace_back(*records.front());
    }
    std::string diffuse;
    if (!contents.materialChunks.empty()) {
        const Lib3dsFilePtr file = readOne(contents.materialChunks.front());
        const std::vector<ThreeDsMaterialNames> first = file ? threeDsMaterials(*file) : std::vector<ThreeDsMaterialNames>();
        if (first.size() != 1)
            return refuse(report, "lib3ds cannot read the first material");
        diffuse = bareTextureName(first.front().textureName);
    }

    model.clear();
    if (!contents.materialChunks.empty())
        model.setTexture(TexDiffuse, diffuse);
    if (contents.materialChunks.size() > 1)
        report.warn("Multiple textures not supported!", kOrigin);
    model.setMeshes(std::move(read));
    return true;
}
