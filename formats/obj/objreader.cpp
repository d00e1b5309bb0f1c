// The OBJ reader: positions, texture coordinates, faces, object names and the material files
// and first material used, one line at a time, numbers read by formatted stream extraction.
// Everything else an OBJ file may hold (normals, groups, smoothing groups, free-form data) is
// skipped; lines, points and faces of fewer than three corners are warned about once each. Every
// object becomes one mesh, or several parts when it needs more vertices than a mesh holds; the
// materials its faces use give their texture animation when their names spell one.
//
// The lines are parsed first (objlines.h), then used here in file order: indices are resolved
// against the lists read so far, and each face goes on to be numbered into its object's mesh
// (objmeshwelding.h), mostly on another thread while the lines after it are used.

#include "kxm.h"
#include "loadreport.h"
#include "materialname.h"
#include "names.h"
#include "obj/objlines.h"
#include "obj/objmaterials.h"
#include "obj/objmeshwelding.h"
#include "obj/objpieces.h"
#include "obj/objreading.h"
#include "obj/objstablelist.h"
#include "text/textlines.h"
#include "texturename.h"
#include "textureframes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kLineWarning = "Warning! Lines are not supported and will be ignored!";
constexpr const char* kPointWarning = "Warning! Points are not supported and will be ignored!";
constexpr const char* kOrigin = "KXM::importFromOBJ";
constexpr const char* kShortFaceWarning =
    "Warning! Faces of fewer than three corners make no triangle and will be ignored!";

const std::string kTooManyObjectsProblem =
    "The file has more than " + std::to_string(kMaxModelMeshes) + " objects with faces";
const std::string kTooManyPartsProblem = "The file's objects make more than " + std::to_string(kMaxModelMeshes) +
                                         " meshes, counting the parts of those too large for one";

// The material a run of an object's faces uses, from its first face (counted in the object) on.
struct MaterialRun {
    std::size_t firstFace = 0;
    std::string material;
};

// The mesh with its triangles' texture animations and the frames they show: animations has one
// for each triangle.
void animate(Mesh& mesh, std::vector<std::optional<TextureAnimation>> animations)
{
    std::vector<Mesh::TextureArray> sets = mesh.getTextureArrays();
    rebuildAnimationFrames(sets, mesh.getIndices(), animations);
    Mesh animated;
    animated.setName(mesh.getName());
    for (const Vertex<float>& vertex : mesh.getVertices())
        animated.addVertex(vertex);
    for (Mesh::TextureArray& set : sets)
        animated.addTextureArray(std::move(set));
    for (const TriangleIndices& triangle : mesh.getIndices())
        animated.addTriangle(triangle);
    animated.gameData().triangleAnimations = std::move(animations);
    animated.updateBounds();
    mesh = std::move(animated);
}

// The parts of one object hold its faces in order, one triangle each.
void animateByMaterials(std::vector<Mesh>& parts, const std::vector<MaterialRun>& runs)
{
    std::vector<std::optional<TextureAnimation>> runAnimations;
    for (const MaterialRun& run : runs)
        runAnimations.push_back(materialNameMeaning(run.material).animation);
    if (std::none_of(runAnimations.begin(), runAnimations.end(), [](const auto& a) { return a.has_value(); }))
        return;
    std::size_t face = 0;
    std::size_t run = 0;
    for (Mesh& part : parts) {
        std::vector<std::optional<TextureAnimation>> animations;
        for (std::size_t t = 0; t < part.faceCount(); ++t, ++face) {
            while (run + 1 < runs.size() && runs[run + 1].firstFace <= face)
                ++run;
            animations.push_back(runs.empty() || runs[run].firstFace > face ? std::nullopt : runAnimations[run]);
        }
        if (std::any_of(animations.begin(), animations.end(), [](const auto& a) { return a.has_value(); }))
            animate(part, std::move(animations));
    }
}

// One import: the shared lists, the current object and the meshes finished so far.
class ObjImport {
public:
    explicit ObjImport(LoadReport& report) : m_welding(m_positions, m_textureCoordinates), m_report(report) {}
    // Uses the parsed lines in order; false at the first that fails the import.
    bool useLines(const ObjParsedText& text);
    // Ends the current object: its faces, if any, are to become a mesh named after it.
    // isLast: no line follows.
    bool finishObject(bool isLast = false);
    // Waits for the meshes of the objects finished so far; false, failing the import, when
    // one of them needs too many vertices.
    bool collectMeshes();
    std::vector<Mesh> takeMeshes() { return std::move(m_meshes); }
    ObjMaterialUse takeMaterials() { return std::move(m_materials); }

private:
    bool useLine(const ObjLine& line, const ObjParsedText& text);
    void addFace(const ObjFace& face);
    // The corners of a polygon of at least three, by the general rules.
    bool readCorners(const CornerText* corners, std::size_t count);
    bool readCorner(const CornerText& corner, std::uint32_t& position, std::uint32_t& textureCoordinate);
    bool failAtCorner(std::string_view word, std::size_t count, const char* listName);
    // Fails the import at the current line, unless an object before it fails first.
    bool fail(const std::string& text);
    std::size_t expectedObjectVertices() const;
    void warnOnce(bool& warned, const char* warning, const char* origin = kOrigin);

    ObjStableList<Vertex<float>> m_positions;
    ObjStableList<UV<float>> m_textureCoordinates;
    std::string m_name = "Default";
    ObjMeshWelding m_welding;
    // Whether the current object has had a face, and how many.
    bool m_hasFaces = false;
    std::size_t m_objectFaces = 0;
    // The material of the usemtl line last read, and the runs of the current object.
    std::optional<std::string> m_material;
    std::vector<MaterialRun> m_materialRuns;
    // The positions read when the last object ended.
    std::size_t m_positionsBeforeObject = 0;
    // The objects with faces that have ended, and of those not yet collected, each one's name
    // and the warnings raised before its end: an object that fails fails the import there.
    std::size_t m_objectCount = 0;
    struct Ended {
        std::string name;
        std::size_t warnings;
        std::vector<MaterialRun> materials;
    };
    std::vector<Ended> m_ended;
    std::vector<Mesh> m_meshes;
    std::size_t m_collectedObjects = 0;
    ObjMaterialUse m_materials;
    LoadReport& m_report;
    std::size_t m_lineNumber = 0;
    bool m_warnedLines = false;
    bool m_warnedPoints = false;
    bool m_warnedShortFaces = false;
};

bool ObjImport::useLines(const ObjParsedText& text)
{
    for (const ObjLine& line : text.lines) {
        if (!useLine(line, text))
            return false;
    }
    return true;
}

bool ObjImport::useLine(const ObjLine& line, const ObjParsedText& text)
{
    m_lineNumber = line.number;
    switch (line.kind) {
    case ObjLine::Kind::Position:
        m_positions.push_back({line.values[0], line.values[1], line.values[2]});
        return true;
    case ObjLine::Kind::TextureCoordinate:
        m_textureCoordinates.push_back({line.values[0], 1.0f - line.values[1]});
        return true;
    case ObjLine::Kind::Face:
        for (std::uint32_t i = 0; i < line.count; ++i)
            addFace(text.faces[line.first + i]);
        return true;
    case ObjLine::Kind::FaceToResolve:
        return readCorners(text.corners.data() + line.first, line.count);
    case ObjLine::Kind::Object: {
        if (!finishObject())
            return false;
        const std::string& name = text.names[line.first];
        m_name = isValidName(name) ? name : std::to_string(m_objectCount);
        return true;
    }
    case ObjLine::Kind::MaterialLibrary:
        m_materials.libraryLines.push_back(text.names[line.first]);
        return true;
    case ObjLine::Kind::UseMaterial:
        if (!m_materials.firstMaterial)
            m_materials.firstMaterial = text.names[line.first];
        m_material = text.names[line.first];
        if (m_hasFaces)
            m_materialRuns.push_back({m_objectFaces, *m_material});
        return true;
    case ObjLine::Kind::LineElement:
        warnOnce(m_warnedLines, kLineWarning);
        return true;
    case ObjLine::Kind::PointElement:
        warnOnce(m_warnedPoints, kPointWarning, "Model::importFromOBJ");
        return true;
    case ObjLine::Kind::ShortFace:
        warnOnce(m_warnedShortFaces, kShortFaceWarning);
        return true;
    case ObjLine::Kind::Unreadable:
        return fail("Line " + std::to_string(m_lineNumber) + ": expected " + (line.count == 2 ? "two" : "three")
                    + " numbers in '" + printableName(text.names[line.first]) + "'");
    }
    return false;
}

void ObjImport::addFace(const ObjFace& face)
{
    if (!m_hasFaces) {
        m_welding.startObject(expectedObjectVertices());
        m_hasFaces = true;
        if (m_material)
            m_materialRuns.push_back({0, *m_material});
    }
    ++m_objectFaces;
    m_welding.addFace(face);
}

bool ObjImport::readCorners(const CornerText* corners, std::size_t count)
{
    return forEachObjFanTriangle(
        count,
        [this, corners](std::size_t i, std::uint32_t& position, std::uint32_t& textureCoordinate) {
            return readCorner(corners[i], position, textureCoordinate);
        },
        [this](const ObjFace& face) { addFace(face); });
}

bool ObjImport::readCorner(const CornerText& corner, std::uint32_t& position, std::uint32_t& textureCoordinate)
{
    if (corner.plain) {
        position = resolveObjIndex(corner.position, m_positions.size());
        textureCoordinate =
            corner.textureCoordinate == 0 ? 0 : resolveObjIndex(corner.textureCoordinate, m_textureCoordinates.size());
        if (position != 0 && (corner.textureCoordinate == 0 || textureCoordinate != 0))
            return true;
    }
    // A corner is position[/texture[/normal]]; the normal is not used.
    const std::string_view word = corner.word;
    const std::size_t firstSlash = word.find('/');
    long long index = 0;
    position = readObjIndex(word.substr(0, firstSlash), index) ? resolveObjIndex(index, m_positions.size()) : 0;
    if (position == 0)
        return failAtCorner(word, m_positions.size(), "positions");

    textureCoordinate = 0;
    if (firstSlash == std::string_view::npos)
        return true;
    const std::size_t secondSlash = word.find('/', firstSlash + 1);
    const std::string_view part = word.substr(firstSlash + 1, secondSlash - firstSlash - 1);
    if (!readObjIndex(part, index) || index == 0)
        return true;
    textureCoordinate = resolveObjIndex(index, m_textureCoordinates.size());
    if (textureCoordinate == 0)
        return failAtCorner(word, m_textureCoordinates.size(), "texture coordinates");
    return true;
}

bool ObjImport::failAtCorner(std::string_view word, std::size_t count, const char* listName)
{
    return fail("Line " + std::to_string(m_lineNumber) + ": the corner " + std::string(word) + " refers to none of the "
                + std::to_string(count) + ' ' + listName + " read so far");
}

bool ObjImport::fail(const std::string& text)
{
    if (!collectMeshes())
        return false;
    return m_report.fail(text, kOrigin);
}

// Most files list an object's positions just before its faces; for those that list all
// positions first, the object's first faces tell (0: unknown here).
std::size_t ObjImport::expectedObjectVertices() const
{
    return std::min(m_positions.size() - m_positionsBeforeObject, kMaxMeshVertices);
}

bool ObjImport::finishObject(bool isLast)
{
    if (!m_hasFaces)
        return true;
    m_welding.finishObject(m_name, isLast);
    m_hasFaces = false;
    m_objectFaces = 0;
    m_positionsBeforeObject = m_positions.size();
    m_ended.push_back({m_name, m_report.warnings.size(), std::move(m_materialRuns)});
    m_materialRuns.clear();
    if (++m_objectCount > kMaxModelMeshes)
        return fail(kTooManyObjectsProblem);
    return true;
}

bool ObjImport::collectMeshes()
{
    std::vector<ObjMeshWelding::Built> built = m_welding.takeBuilt();
    for (std::size_t i = 0; i < built.size(); ++i) {
        std::vector<Mesh>& parts = built[i].meshes;
        if (m_meshes.size() + parts.size() > kMaxModelMeshes) {
            // The import ends with this object: what came after it was never read.
            m_report.warnings.resize(m_ended[i].warnings);
            const bool isSplit = m_meshes.size() + parts.size() > ++m_collectedObjects;
            return m_report.fail(isSplit ? kTooManyPartsProblem : kTooManyObjectsProblem, kOrigin);
        }
        ++m_collectedObjects;
        animateByMaterials(parts, m_ended[i].materials);
        for (Mesh& part : parts)
            m_meshes.push_back(std::move(part));
    }
    m_ended.clear();
    return true;
}

void ObjImport::warnOnce(bool& warned, const char* warning, const char* origin)
{
    if (warned)
        return;
    m_report.warn(warning, origin);
    warned = true;
}

// Ends the last object and hands over what the import made.
bool finishImport(ObjImport& import, std::vector<Mesh>& meshes, ObjMaterialUse* materials)
{
    if (!import.finishObject(true) || !import.collectMeshes())
        return false;
    meshes = import.takeMeshes();
    if (materials)
        *materials = import.takeMaterials();
    return true;
}

} // namespace

bool readObjMeshesByStreams(std::istream& in, std::vector<Mesh>& meshes, LoadReport& report, ObjMaterialUse* materials)
{
    ObjImport import(report);
    ObjParsedText text;
    ObjListCounts lists;
    std::string line;
    std::size_t number = 0;
    while (readTextLine(in, line)) {
        text.clear();
        parseObjLine<StreamFields>(line.data(), line.data() + line.size(), ++number, lists, text);
        if (!import.useLines(text))
            return false;
    }
    return finishImport(import, meshes, materials);
}

bool readObjMeshes(std::istream& in, std::vector<Mesh>& meshes, LoadReport& report, ObjMaterialUse* materials)
{
    ObjImport import(report);
    if (!forEachParsedObjPiece(in, [&import](const ObjParsedText& text) { return import.useLines(text); }))
        return false;
    return finishImport(import, meshes, materials);
}

bool readObj(std::istream& in, const std::string& materialFolder, KXM& model, LoadReport& report)
{
    model.clear();
    std::vector<Mesh> read;
    ObjMaterialUse used;
    if (!readObjMeshes(in, read, report, &used))
        return false;
    if (read.empty())
        report.warn("Warning! The file has no faces: the model is empty", kOrigin);
    model.setMeshes(std::move(read));
    ObjMaterialTextures found;
    if (!materialFolder.empty() && used.firstMaterial)
        readObjMaterialFiles(used, materialFolder, found, report);
    // An editor names the material after the page and writes no file name for a page it holds
    // itself ("map_Kd ." or none): the name is the best guess at the page.
    if (found.diffuse.empty() && used.firstMaterial) {
        const std::string page = bareTextureName(materialNameMeaning(*used.firstMaterial).texture);
        if (isPageName(page)) {
            found.diffuse = page;
            report.warn("Warning! The material " + printableName(*used.firstMaterial)
                            + " names no texture file; the Diffuse texture is taken to be its name, " + page,
                        kOrigin);
        }
    }
    if (!found.diffuse.empty())
        model.setTexture(TexDiffuse, found.diffuse);
    if (!found.normalMap.empty())
        model.setTexture(TexNormalMap, found.normalMap);
    return true;
}

bool KXM::importFromOBJ(std::istream& in)
{
    return importFromOBJ(in, std::string());
}

bool KXM::importFromOBJ(std::istream& in, const std::string& materialFolder)
{
    LoadReport report;
    const bool read = readObj(in, materialFolder, *this, report);
    printReport(report, true, "");
    return read;
}
