#pragma once

#include "filelayout.h"
#include "gamedata.h"
#include "mesh.h"

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class Pie3Model;
struct LoadReport;

// The texture slots of a model.
enum kxm_texture_type_t {
    TexDiffuse = 0,
    TexTCMask = 1,
    TexNormalMap = 2,
    TexSpecularMap = 3,
};

// The codes of KXM::mirror: across an axis through a centre (the mesh's own, or the model's for
// every mesh), which are the mesh axes, or across an axis through the origin.
enum MirrorCode : int {
    MirrorXThroughCentre = MeshAxisX,
    MirrorYThroughCentre = MeshAxisY,
    MirrorZThroughCentre = MeshAxisZ,
    MirrorXThroughOrigin = 3,
    MirrorYThroughOrigin = 4,
    MirrorZThroughOrigin = 5,
};

// One material, applied by the renderer to the front faces.
struct KXMMaterial {
    float emission[4];
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
};

// The in-memory model: meshes in file order, the material list (one record, never changed by
// a reader) and the texture file name of each slot that has one.
//
// Mesh selectors: a negative meshIndex means every mesh, 0 .. meshCount() - 1 one mesh, and a
// larger one none. Mirror codes are those of MirrorCode.
class KXM {
public:
    KXM();
    KXM(const KXM&) = default;
    KXM& operator=(const KXM&) = default;
    KXM(KXM&&) = default;
    KXM& operator=(KXM&&) = default;
    virtual ~KXM();

    // Conversions to and from the file formats, defined in formats/: the readers are thin
    // forwarders over their folders' free functions (kxm/kxmreading.h, obj/objreading.h,
    // threeds/threedsreading.h), which report instead of printing.
    // OBJ. The import replaces the model's meshes with the file's objects, stops at the first
    // error and leaves the model without meshes on failure; warnings go to the standard output
    // stream, errors to the standard error stream, neither with a line break.
    bool importFromOBJ(std::istream& in);
    // The same, and the textures of the first material the file uses, from the material
    // files its mtllib lines name, looked up by their file names in materialFolder (none for
    // an empty folder). A material file that cannot be read is a warning, not a failure.
    bool importFromOBJ(std::istream& in, const std::string& materialFolder);
    void exportToOBJ(std::ostream& out) const;
    // The same, with an mtllib line naming materialLibrary (ORVA's material file beside the
    // OBJ file) and a usemtl line for its one material; none when it is empty.
    void exportToOBJ(std::ostream& out, const std::string& materialLibrary) const;
    // One level per mesh; the diffuse, normal-map and mask names.
    virtual Pie3Model toPie3Model() const;
    // One mesh per level, named "1", "2", ...; the three PIE texture slots, also when empty.
    explicit KXM(const Pie3Model& pie);

    // 3DS. The import reads the whole file and checks its chunk tree before lib3ds sees it;
    // a damaged file is refused with "Loading 3DS file failed." and the reason on the standard
    // error stream, the model untouched. The export is false, having written nothing, for a
    // model that threeDsSaveProblem() refuses; false too when lib3ds or the stream fails.
    bool importFrom3ds(const std::string& path);
    bool importFrom3ds(std::istream& in);
    bool exportTo3DS(std::ostream& out) const;

    int meshCount() const { return static_cast<int>(meshes.size()); }
    // Throws std::out_of_range outside 0 .. meshCount() - 1.
    const Mesh& getMesh(int index) const;
    Mesh& getMesh(int index);
    void addMesh(const Mesh& mesh);
    // Replaces the meshes, for the readers that build them apart.
    void setMeshes(std::vector<Mesh> newMeshes);
    // index == meshCount() does nothing; callers pass only 0 .. meshCount().
    void removeMesh(int index);
    // Removes meshes, texture entries and game data; the materials stay.
    void clear();

    // What only PIE keeps of the model as a whole (TYPE bits, EVENT lines).
    const ModelGameData& gameData() const { return m_gameData; }
    ModelGameData& gameData() { return m_gameData; }

    // The layout of the file the model was read from, when its reader was asked to keep it;
    // null otherwise. Shared by the copies of the model, never changed once made.
    const std::shared_ptr<const FileLayout>& fileLayout() const { return m_fileLayout; }
    void setFileLayout(std::shared_ptr<const FileLayout> layout) { m_fileLayout = std::move(layout); }

    const std::vector<KXMMaterial>& getMaterials() const { return materials; }
    const std::map<kxm_texture_type_t, std::string>& getTextures() const { return textures; }
    // The empty string when the slot has no entry.
    std::string getTexture(kxm_texture_type_t type) const;
    // Stores the name for the slot; an empty name is an entry too.
    void setTexture(kxm_texture_type_t type, const std::string& textureName);
    void clearTextures();
    // "Diffuse", "TCMask", "Normal map", "Specular map", or "Unknown!" for any other value.
    static std::string textureTypeName(kxm_texture_type_t type);

    void scale(float x, float y, float z, int meshIndex);
    void reverseWindings(int meshIndex);
    void mirror(int axis, int meshIndex);
    // The mean of the meshes' bounds centres; the origin without meshes.
    Vertex<float> boundsCentre() const;
    // The diffuse name passes isValidName and every mesh is valid.
    bool isValid() const;

    // Native format. read() empties the model first and leaves it without meshes on failure;
    // messages go to the standard error stream without line breaks (kxm/kxmreading.h reads
    // into a report instead).
    bool read(std::istream& in);
    // The same reading from any input with std::istream's extraction interface: the stream
    // itself (the reference), or a token reader over it or over its text in memory (what
    // read() uses). The messages go to report, their places as offsets plus one in the line.
    template <typename Input>
    bool readFrom(Input& in, LoadReport& report);
    void write(std::ostream& out) const;

protected:
    std::vector<Mesh> meshes;
    std::vector<KXMMaterial> materials;
    std::map<kxm_texture_type_t, std::string> textures;
    ModelGameData m_gameData;
    std::shared_ptr<const FileLayout> m_fileLayout;
};
