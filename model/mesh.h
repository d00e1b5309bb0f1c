#pragma once

#include "gamedata.h"
#include "geometry.h"
#include "kxmconnector.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class Pie3Level;
// lib3ds' mesh record (lib3ds/types.h); only formats/ sees inside it.
struct Lib3dsMesh;

// The axis a mirror goes across.
enum MeshAxis : int { MeshAxisX = 0, MeshAxisY = 1, MeshAxisZ = 2 };

// One indexed triangle mesh: positions, one or more texture-coordinate sets parallel to them,
// triangles, connectors, a team-colour flag and a name.
//
// Invariants a mesh handed to the renderer or a writer keeps (checkLoadedModel enforces them
// after every load, since the readers themselves do not):
// - every index of every triangle is below vertexCount(), so at most 65,536 vertices;
// - every texture-coordinate set has one entry per vertex, and there is at least one set;
// - the game data's triangle animations are none, or one entry per triangle.
// The bounds are only as fresh as the last updateBounds(), scale() or mirror operation.
class Mesh {
public:
    using TextureArray = std::vector<UV<float>>;

    Mesh();
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;
    virtual ~Mesh();

    // Conversions to and from the file formats' own records, defined in formats/.
    // One point per position (within FLT_EPSILON), one textured triangle per triangle, the
    // first texture-coordinate set, the connectors; the game data: an animated triangle with
    // its four animation numbers, the level's ANIMOBJECT block.
    virtual Pie3Level toPie3Level() const;
    // Corners that share a position (within the larger of FLT_EPSILON and
    // positionTolerance) and, in every animation frame, a texture coordinate (within the
    // larger of FLT_EPSILON and uvTolerance) share a vertex; one texture-coordinate set per
    // animation frame. Polygons that pie3PolygonProblem names are skipped. The game data
    // keeps each animated polygon's numbers, parallel to the triangles, and the level's
    // ANIMOBJECT block.
    Mesh(const Pie3Level& level, float uvTolerance, float positionTolerance);

    // 3DS: the mesh from a record that lib3ds read, and a new record for lib3ds to write,
    // owned by the caller until it is linked into a file (null when lib3ds has no memory).
    explicit Mesh(const Lib3dsMesh& record);
    virtual Lib3dsMesh* toLib3dsMesh() const;

    std::string getName() const { return name; }
    // Keeps the previous name when the new one does not pass isValidName.
    void setName(const std::string& newName);
    bool teamColours() const { return m_teamColours; }
    void setTeamColours(bool enabled) { m_teamColours = enabled; }

    std::size_t vertexCount() const { return vertices.size(); }
    std::size_t faceCount() const { return indices.size(); }
    std::size_t textureArrayCount() const { return textureArrays.size(); }
    std::size_t connectorCount() const { return connectors.size(); }

    const std::vector<Vertex<float>>& getVertices() const { return vertices; }
    const std::vector<TextureArray>& getTextureArrays() const { return textureArrays; }
    const std::vector<TriangleIndices>& getIndices() const { return indices; }
    const std::vector<KXMConnector>& getConnectors() const { return connectors; }
    Vertex<float> getBoundsMin() const { return boundsMin; }
    Vertex<float> getBoundsMax() const { return boundsMax; }

    // Building blocks for code that assembles a mesh piece by piece.
    void addVertex(const Vertex<float>& vertex) { vertices.push_back(vertex); }
    void addTriangle(const TriangleIndices& triangle) { indices.push_back(triangle); }
    void addTextureArray(TextureArray set) { textureArrays.push_back(std::move(set)); }
    // A reader that assembled the whole arrays hands them over instead of adding one by one.
    void setVertices(std::vector<Vertex<float>> list) { vertices = std::move(list); }
    void setTriangles(std::vector<TriangleIndices> list) { indices = std::move(list); }
    void addConnector(const KXMConnector& connector) { connectors.push_back(connector); }
    // In the order the game numbers them.
    void setConnectors(std::vector<KXMConnector> list) { connectors = std::move(list); }

    // What only PIE keeps of this mesh (its level's texture animation and keyframes).
    const MeshGameData& gameData() const { return m_gameData; }
    MeshGameData& gameData() { return m_gameData; }

    // Empties the mesh; the bounds keep their values.
    void clear();
    // Moves every position and connector to place(position); the bounds are made fresh and the
    // windings stay.
    template <typename Place>
    void placePositions(Place place)
    {
        for (Vertex<float>& vertex : vertices)
            vertex = place(vertex);
        for (KXMConnector& connector : connectors) {
            const Vertex<float> placed = place(Vertex<float>{connector.x, connector.y, connector.z});
            connector = {placed.x, placed.y, placed.z};
        }
        updateBounds();
    }
    // Multiplies positions, connectors and the stored bounds; windings and bounds order stay.
    void scale(float sx, float sy, float sz);
    // (a, b, c) becomes (a, c, b) in every triangle.
    void reverseWindings();
    // Mirrors through the plane through point across axis, a MeshAxis; any other value is z.
    void mirrorAbout(const Vertex<float>& point, int axis);
    void mirrorAboutCentre(int axis);
    Vertex<float> boundsCentre() const;
    void updateBounds();
    // The name is valid and every triangle index is below vertexCount().
    bool isValid() const;

    // Native format, one mesh block.
    bool read(std::istream& in);
    void write(std::ostream& out) const;

    // Completes a freshly read mesh for use: adds a (0, 0) texture-coordinate set when it has
    // none. Returns false with the reason when the mesh breaks an invariant above (every set,
    // not only the first, must match the vertices, so that the mesh saves and reads back).
    bool prepareAfterLoad(std::string& reason);

protected:
    std::string name;
    std::vector<Vertex<float>> vertices;
    std::vector<TextureArray> textureArrays;
    std::vector<TriangleIndices> indices;
    std::vector<KXMConnector> connectors;
    // The flag behind teamColours(); the accessor takes the plain name.
    bool m_teamColours = false;
    MeshGameData m_gameData;
    Vertex<float> boundsMin{0.0f, 0.0f, 0.0f};
    Vertex<float> boundsMax{0.0f, 0.0f, 0.0f};
};

// The largest vertex count 16-bit triangle indices can address.
constexpr std::size_t kMaxMeshVertices = 65536;
// The most meshes a model may have: every reader refuses more, and so does every save check,
// so that what ORVA writes it reads back.
constexpr std::size_t kMaxModelMeshes = 10000;
