// Conversion between the PIE model and the model container: one mesh per level, one level
// per mesh.

#include "kxm.h"
#include "mesh.h"
#include "pie/piecheck.h"
#include "pie/piemodel.h"
#include "text/positiongrid.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace {

bool isWithin(const UV<float>& a, const Pie3UV& b, float tolerance)
{
    return std::fabs(a.u - b.u) <= tolerance && std::fabs(a.v - b.v) <= tolerance;
}

// An animated polygon that announces no frames is shown as its one still frame.
unsigned frameCount(const Pie3Polygon& polygon)
{
    return std::max<std::uint32_t>(polygon.frames, 1);
}

// The vertices made so far for the corners of a level, found by the point a corner uses.
// Most points are alone: every point within the tolerance of one has its very coordinates.
// Such a point's vertices can only be near the points of the same coordinates (a point near
// one of them would be near it too), so they are kept in one list for those points, with no
// grid look-up per corner. The vertices of the other points go to a grid, where they are never
// near an alone point's for the same reason.
class LevelVertices {
public:
    LevelVertices(const std::vector<Pie3Vertex>& points, float tolerance)
        : m_points(points), m_grid(tolerance), m_siteOfPoint(points.size(), kNone), m_firstAtSite(points.size(), kNone),
          m_lastAtSite(points.size(), kNone)
    {
        PositionGrid pointGrid(tolerance, points.size());
        for (const Pie3Vertex& point : points)
            pointGrid.add(positionOf(point));
        // A point that is not within the tolerance of itself (a coordinate that is not finite)
        // finds nothing and keeps kNone: no corner merges with its vertices.
        for (std::size_t p = 0; p < points.size(); ++p) {
            std::uint32_t& site = m_siteOfPoint[p];
            pointGrid.forEachNear(positionOf(points[p]), [&](std::uint32_t q) {
                if (site == kShared)
                    return;
                const Pie3Vertex& a = points[p];
                const Pie3Vertex& b = points[q];
                if (a.x == b.x && a.y == b.y && a.z == b.z)
                    site = std::min(site, q);
                else
                    site = kShared;
            });
        }
    }

    // The first vertex near the point for which accept(vertex) holds, or PositionGrid::kNone.
    template <typename Accept>
    std::uint32_t findFirst(std::size_t point, Accept accept) const
    {
        const std::uint32_t site = m_siteOfPoint[point];
        if (site == kShared) {
            const std::uint32_t entry = m_grid.findFirst(positionOf(m_points[point]),
                                                         [&](std::uint32_t i) { return accept(m_vertexOfEntry[i]); });
            return entry == kNone ? kNone : m_vertexOfEntry[entry];
        }
        if (site == kNone)
            return kNone;
        for (std::uint32_t vertex = m_firstAtSite[site]; vertex != kNone; vertex = m_nextAtSite[vertex]) {
            if (accept(vertex))
                return vertex;
        }
        return kNone;
    }

    // Records the next vertex, made for a corner at the point.
    void add(std::size_t point)
    {
        const auto vertex = static_cast<std::uint32_t>(m_nextAtSite.size());
        m_nextAtSite.push_back(kNone);
        const std::uint32_t site = m_siteOfPoint[point];
        if (site == kShared) {
            m_grid.add(positionOf(m_points[point]));
            m_vertexOfEntry.push_back(vertex);
        } else if (site != kNone) {
            std::uint32_t& last = m_lastAtSite[site];
            (last == kNone ? m_firstAtSite[site] : m_nextAtSite[last]) = vertex;
            last = vertex;
        }
    }

private:
    static constexpr std::uint32_t kNone = PositionGrid::kNone;
    // The site of a point that is not alone.
    static constexpr std::uint32_t kShared = PositionGrid::kNone - 1;

    static Vertex<float> positionOf(const Pie3Vertex& point) { return {point.x, point.y, point.z}; }

    const std::vector<Pie3Vertex>& m_points;
    PositionGrid m_grid;
    // Grid entries are made in vertex order, so the first entry found is the first vertex.
    std::vector<std::uint32_t> m_vertexOfEntry;
    // For each point: kShared, kNone, or its site, the first point of its coordinates.
    std::vector<std::uint32_t> m_siteOfPoint;
    // The vertices of each site in the order they were made, as a list through m_nextAtSite.
    std::vector<std::uint32_t> m_firstAtSite;
    std::vector<std::uint32_t> m_lastAtSite;
    std::vector<std::uint32_t> m_nextAtSite;
};

} // namespace

Mesh::Mesh(const Pie3Level& level, float uvTolerance, float positionTolerance) : Mesh()
{
    const float positionLimit = std::max(FLT_EPSILON, positionTolerance);
    const float uvLimit = std::max(FLT_EPSILON, uvTolerance);
    // Room for a vertex per point, which most levels need and few exceed by much: the model
    // keeps the room, so it is not made for the most there can be (one per corner).
    const std::size_t expectedVertices = std::min(level.points.size(), 3 * level.polygons.size());
    textureArrays.emplace_back().reserve(expectedVertices);
    vertices.reserve(expectedVertices);
    indices.reserve(level.polygons.size());
    // Every vertex is recorded as it is made.
    LevelVertices vertexAt(level.points, positionLimit);

    // The coordinate of the corner at hand in each of its frames; pie3PolygonProblem keeps
    // the frames within the array.
    std::array<Pie3UV, kMaxPieFrames> frameUVs;
    auto matchesEveryFrame = [this, uvLimit, &frameUVs](std::uint32_t vertex, unsigned frames) {
        for (unsigned frame = 0; frame < frames; ++frame) {
            if (!isWithin(textureArrays[frame][vertex], frameUVs[frame], uvLimit))
                return false;
        }
        return true;
    };

    // The vertex that a point's last still corner became, with that corner's coordinate. A
    // later still corner of the point with an equal coordinate becomes the same vertex
    // without a search: a vertex's first set never changes once made, so the earlier
    // vertices near the point still refuse that coordinate, and the later ones come after
    // it. Only finite values are kept, as only they are within the tolerance of themselves.
    struct LastStillCorner {
        Pie3UV uv;
        std::uint32_t vertex = PositionGrid::kNone;
    };
    std::vector<LastStillCorner> lastAtPoint(level.points.size());
    auto isFinite = [](const Pie3Vertex& point, const Pie3UV& uv) {
        return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z) && std::isfinite(uv.u)
               && std::isfinite(uv.v);
    };

    for (const Pie3Polygon& polygon : level.polygons) {
        // pieLoadProblem rejects such models before they get here; skipping keeps a direct
        // caller from reading outside the points.
        if (!isConvertiblePie3Polygon(polygon, level.points.size()))
            continue;
        const unsigned frames = frameCount(polygon);
        std::uint32_t corners[3] = {0, 0, 0};
        for (unsigned corner = 0; corner < 3; ++corner) {
            const auto pointIndex = static_cast<std::size_t>(polygon.indices[corner]);
            const Pie3Vertex& point = level.points[pointIndex];
            for (unsigned frame = 0; frame < frames; ++frame)
                frameUVs[frame] = polygon.uvAt(corner, frame);
            LastStillCorner* last = nullptr;
            if (frames == 1) {
                const Pie3UV uv = frameUVs[0];
                if (isFinite(point, uv)) {
                    last = &lastAtPoint[pointIndex];
                    if (last->vertex != PositionGrid::kNone && last->uv.u == uv.u && last->uv.v == uv.v) {
                        corners[corner] = last->vertex;
                        continue;
                    }
                    last->uv = uv;
                }
            }
            const Vertex<float> position{point.x, point.y, point.z};
            // The earlier vertices at this position are tried in the order they were made; a
            // corner merges only when the mesh already has a set for each of its frames.
            std::uint32_t found = PositionGrid::kNone;
            if (frames <= textureArrays.size()) {
                found = vertexAt.findFirst(pointIndex, [&](std::uint32_t vertex) {
                    return matchesEveryFrame(vertex, frames);
                });
            }
            if (found == PositionGrid::kNone) {
                found = static_cast<std::uint32_t>(vertices.size());
                vertexAt.add(pointIndex);
                vertices.push_back(position);
                // A polygon with more frames than the mesh has sets opens new sets, copies of
                // the last one; a polygon with fewer repeats its frames in the higher sets.
                const std::size_t setCount = textureArrays.size();
                TextureArray* sets = textureArrays.data();
                for (std::size_t set = 0, frame = 0; set < setCount; ++set, frame = frame + 1 == frames ? 0 : frame + 1)
                    sets[set].push_back({frameUVs[frame].u, frameUVs[frame].v});
                // Frames past the sets are each still unrepeated here: set and frame agree.
                for (std::size_t set = setCount; set < frames; ++set) {
                    textureArrays.emplace_back().reserve(vertices.capacity());
                    textureArrays.back() = textureArrays[set - 1];
                    textureArrays.back().back() = {frameUVs[set].u, frameUVs[set].v};
                }
            }
            if (last)
                last->vertex = found;
            corners[corner] = found;
        }
        indices.push_back({static_cast<std::uint16_t>(corners[0]), static_cast<std::uint16_t>(corners[1]),
                           static_cast<std::uint16_t>(corners[2])});
    }

    for (const Pie3Connector& connector : level.connectors)
        addConnector(KXMConnector(connector.pos.x, connector.pos.y, connector.pos.z));
    updateBounds();
}

Pie3Level Mesh::toPie3Level() const
{
    Pie3Level level;
    const std::size_t count = vertices.size();
    PositionGrid points(FLT_EPSILON, count);
    // A vertex always welds to the same point: later points come after the one it found.
    std::vector<std::int32_t> pointOfVertex(count, -1);
    const TextureArray* uvs = textureArrays.empty() ? nullptr : &textureArrays.front();

    level.polygons.reserve(indices.size());
    for (const TriangleIndices& triangle : indices) {
        // The save preflight refuses such meshes; skipping keeps a direct caller from
        // reading past the vertices.
        if (triangle.a >= count || triangle.b >= count || triangle.c >= count)
            continue;
        Pie3Polygon polygon;
        polygon.flags = PieFlagTextured;
        const std::uint16_t corners[3] = {triangle.a, triangle.b, triangle.c};
        for (unsigned i = 0; i < 3; ++i) {
            const std::uint16_t vertex = corners[i];
            std::int32_t& point = pointOfVertex[vertex];
            if (point < 0) {
                const Vertex<float>& position = vertices[vertex];
                const PositionGrid::Place place = points.placeOf(position);
                std::uint32_t found = points.findFirst(place, position, [](std::uint32_t) { return true; });
                if (found == PositionGrid::kNone) {
                    found = points.add(place, position);
                    level.points.emplace_back(position.x, position.y, position.z);
                }
                point = static_cast<std::int32_t>(found);
            }
            polygon.indices[i] = static_cast<std::int16_t>(point);
            if (uvs && vertex < uvs->size())
                polygon.uvs[i] = {(*uvs)[vertex].u, (*uvs)[vertex].v};
        }
        level.polygons.push_back(polygon);
    }

    for (const KXMConnector& connector : connectors)
        level.connectors.emplace_back(Pie3Vertex(connector.x, connector.y, connector.z));
    return level;
}

KXM::KXM(const Pie3Model& pie) : KXM()
{
    setTexture(TexDiffuse, pie.textureName);
    setTexture(TexNormalMap, pie.normalMapName);
    setTexture(TexTCMask, pie.tcMaskName);
    meshes.reserve(pie.levels.size());
    for (const Pie3Level& level : pie.levels) {
        meshes.emplace_back(level, 0.0001f, -1.0f);
        meshes.back().setName(std::to_string(meshes.size()));
    }
}

Pie3Model KXM::toPie3Model() const
{
    Pie3Model pie;
    pie.textureName = getTexture(TexDiffuse);
    pie.normalMapName = getTexture(TexNormalMap);
    pie.tcMaskName = getTexture(TexTCMask);
    pie.levels.reserve(meshes.size());
    for (const Mesh& mesh : meshes)
        pie.levels.push_back(mesh.toPie3Level());
    return pie;
}
