// Conversion between the PIE model and the model container: one mesh per level, one level
// per mesh.

#include "kxm.h"
#include "mesh.h"
#include "pie/piecheck.h"
#include "pie/pielevelmesh.h"
#include "pie/piemodel.h"
#include "geometry/positiongrid.h"
#include "geometry/vertexwelder.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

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
    // Every vertex is welded as it is made.
    VertexWelder welder({WeldMatch::kFirstWithin, positionLimit, uvLimit}, expectedVertices);

    // The coordinate of the corner at hand in each of its frames; pie3PolygonProblem keeps
    // the frames within the array.
    std::array<Pie3UV, kMaxPieFrames> frameUVs;
    // A vertex shows frame s modulo its polygon's frames in set s, so a corner may become a
    // vertex only when it agrees in every set: a still corner that met an animated vertex in
    // the first set alone would be drawn animated.
    auto matchesEveryFrame = [this, uvLimit, &frameUVs](std::uint32_t vertex, unsigned frames) {
        for (std::size_t set = 0, frame = 0; set < textureArrays.size(); ++set, frame = frame + 1 == frames ? 0 : frame + 1) {
            if (!isWithin(textureArrays[set][vertex], frameUVs[frame], uvLimit))
                return false;
        }
        return true;
    };
    // The frame count of each vertex's polygon, by which a set opened later repeats its frames.
    std::vector<std::uint32_t> framesOfVertex;
    framesOfVertex.reserve(expectedVertices);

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

    // One entry per triangle once one is animated, so that the list stays parallel to the
    // triangles; a level without texture animation keeps none.
    std::vector<std::optional<TextureAnimation>>& animations = m_gameData.triangleAnimations;
    for (const Pie3Polygon& polygon : level.polygons) {
        // pieLevelProblem rejects such levels before they get here; skipping keeps a direct
        // caller from reading outside the points.
        if (!isConvertiblePie3Polygon(polygon, level.points.size()))
            continue;
        if (polygon.flags & PieFlagTexAnim) {
            animations.resize(indices.size());
            animations.push_back(
                TextureAnimation{polygon.frames, polygon.playbackRate, polygon.frameWidth, polygon.frameHeight});
        }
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
            const VertexWelder::Weld weld =
                welder.weld({position, {frameUVs[0].u, frameUVs[0].v}}, [&](std::uint32_t vertex) {
                    return frames <= textureArrays.size() && matchesEveryFrame(vertex, frames);
                });
            const std::uint32_t found = weld.vertex;
            if (weld.isNew) {
                vertices.push_back(position);
                framesOfVertex.push_back(frames);
                // A polygon with fewer frames than the mesh has sets repeats its frames in the
                // higher sets; one with more opens new sets, in which every earlier vertex
                // repeats the frames of its own polygon.
                const std::size_t setCount = textureArrays.size();
                TextureArray* sets = textureArrays.data();
                for (std::size_t set = 0, frame = 0; set < setCount; ++set, frame = frame + 1 == frames ? 0 : frame + 1)
                    sets[set].push_back({frameUVs[frame].u, frameUVs[frame].v});
                // Frames past the sets are each still unrepeated here: set and frame agree.
                for (std::size_t set = setCount; set < frames; ++set) {
                    TextureArray& opened = textureArrays.emplace_back();
                    opened.reserve(vertices.capacity());
                    for (std::size_t vertex = 0; vertex + 1 < vertices.size(); ++vertex)
                        opened.push_back(textureArrays[set % framesOfVertex[vertex]][vertex]);
                    opened.push_back({frameUVs[set].u, frameUVs[set].v});
                }
            }
            if (last)
                last->vertex = found;
            corners[corner] = found;
        }
        indices.push_back({static_cast<std::uint16_t>(corners[0]), static_cast<std::uint16_t>(corners[1]),
                           static_cast<std::uint16_t>(corners[2])});
    }

    if (!animations.empty())
        animations.resize(indices.size());
    m_gameData.animation = level.animation;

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

    const std::vector<std::optional<TextureAnimation>>& animations = m_gameData.triangleAnimations;
    level.polygons.reserve(indices.size());
    for (std::size_t t = 0; t < indices.size(); ++t) {
        const TriangleIndices& triangle = indices[t];
        // The save preflight refuses such meshes; skipping keeps a direct caller from
        // reading past the vertices.
        if (triangle.a >= count || triangle.b >= count || triangle.c >= count)
            continue;
        Pie3Polygon polygon;
        polygon.flags = PieFlagTextured;
        // An animated triangle carries its numbers and its frame-0 coordinates (the first
        // set), from which the reader unrolls the other frames again.
        if (t < animations.size() && animations[t]) {
            const TextureAnimation& animation = *animations[t];
            polygon.flags |= PieFlagTexAnim;
            polygon.frames = animation.frames;
            polygon.playbackRate = animation.playbackRate;
            polygon.frameWidth = animation.frameWidth;
            polygon.frameHeight = animation.frameHeight;
        }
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
    level.animation = m_gameData.animation;
    return level;
}

KXM::KXM(const Pie3Model& pie) : KXM()
{
    setTexture(TexDiffuse, pie.textureName);
    setTexture(TexNormalMap, pie.normalMapName);
    setTexture(TexTCMask, pie.tcMaskName);
    m_gameData.typeBits = pie.type;
    m_gameData.events = pie.events;
    meshes.reserve(pie.levels.size());
    for (const Pie3Level& level : pie.levels)
        meshes.push_back(pieLevelMesh(level, meshes.size() + 1));
}

Mesh pieLevelMesh(const Pie3Level& level, std::size_t levelNumber)
{
    Mesh mesh(level, 0.0001f, -1.0f);
    mesh.setName(std::to_string(levelNumber));
    return mesh;
}

Pie3Model KXM::toPie3Model() const
{
    Pie3Model pie;
    pie.textureName = getTexture(TexDiffuse);
    pie.normalMapName = getTexture(TexNormalMap);
    pie.tcMaskName = getTexture(TexTCMask);
    pie.type = m_gameData.typeBits;
    pie.events = m_gameData.events;
    pie.levels.reserve(meshes.size());
    for (const Mesh& mesh : meshes)
        pie.levels.push_back(mesh.toPie3Level());
    return pie;
}
