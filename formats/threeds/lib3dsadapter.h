#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// The one door to lib3ds 1.3: everything else in ORVA reaches the library's records through
// these functions, so no other file includes a lib3ds header. Names longer than the records'
// 64-byte fields allow are cut to 63 bytes here, never copied whole.
//
// lib3ds is not safe on damaged input: only hand readThreeDsRecords() bytes that passed
// checkThreeDsFile() (threedschunks.h).

struct Lib3dsFile;
struct Lib3dsMesh;

struct Lib3dsFileDeleter {
    void operator()(Lib3dsFile* file) const;
};
struct Lib3dsMeshDeleter {
    void operator()(Lib3dsMesh* mesh) const;
};
using Lib3dsFilePtr = std::unique_ptr<Lib3dsFile, Lib3dsFileDeleter>;
using Lib3dsMeshPtr = std::unique_ptr<Lib3dsMesh, Lib3dsMeshDeleter>;

// The longest name a lib3ds record holds, without its terminating zero.
constexpr std::size_t kLib3dsNameLength = 63;

// Parses a 3DS file held in memory; null when lib3ds reports a failure.
Lib3dsFilePtr readThreeDsRecords(const std::string& bytes);

// The lists (points, texels, faces) of one mesh record, made anew for each mesh while their room
// is kept: a mesh then needs no fresh lists, which lib3ds would zero in full (a face takes 96
// bytes there), only as much room as the largest mesh before it.
class ThreeDsListRoom {
public:
    explicit ThreeDsListRoom(const std::string& name = {});
    // Lists of the given numbers of points (each with a texel when withTexels) and faces in
    // place of the last ones, for setThreeDsPoint and the others to fill in full; false when
    // lib3ds runs out of memory. What the writer reads of a face besides its corners is zero.
    bool resize(std::size_t points, bool withTexels, std::size_t faces);
    // The record whose lists hold the room; they may be longer than the last resize asked.
    Lib3dsMesh& record() { return *m_record; }
    const Lib3dsMesh& record() const { return *m_record; }
    // The entries of the lists the last resize asked for.
    std::size_t points() const { return m_points; }
    std::size_t texels() const { return m_texels; }
    std::size_t faces() const { return m_faces; }
    // The record with the lists of its one resize, leaving the room empty.
    Lib3dsMeshPtr take();

private:
    Lib3dsMeshPtr m_record;
    // The lists' lengths, and the entries of them the last resize asked for.
    std::size_t m_pointRoom = 0;
    std::size_t m_texelRoom = 0;
    std::size_t m_faceRoom = 0;
    std::size_t m_points = 0;
    std::size_t m_texels = 0;
    std::size_t m_faces = 0;
};

// Fills the room with the lists of the file's mesh at index, in file order; false when it
// cannot.
using ThreeDsMeshLists = std::function<bool(std::size_t index, ThreeDsListRoom& room)>;

// Writes the file to out with lib3ds; false when lib3ds, makeLists or out fails (out then holds
// part of a file at most, and a failure of out's buffer sets its badbit).
// The file's meshes are records without lists (newThreeDsMesh(name, 0, false, 0)): as lib3ds
// reaches each one, makeLists fills its lists into one room, so only one mesh's lists are held
// at a time. lib3ds writes the records; the lists, the bulk of the file, are copied into it
// here in the bytes lib3ds gives them, rather than through a call per number.
// When out's buffer can seek, lib3ds writes through a small window straight into it; otherwise
// the whole file is put together in memory first.
bool writeThreeDsRecords(Lib3dsFile& file, const ThreeDsMeshLists& makeLists, std::ostream& out);

Lib3dsFilePtr newThreeDsFile();
// Adds a material named name whose first texture map is textureName.
void addThreeDsMaterial(Lib3dsFile& file, const std::string& name, const std::string& textureName);
// Links the meshes in after the file's last mesh, in their order. lib3ds' own insert sorts by
// name; the writer writes the list as it stands, so this keeps the caller's order in the file.
// One walk to the list's end for all of them, so that many meshes cost no more than their
// number.
void appendThreeDsMeshes(Lib3dsFile& file, std::vector<Lib3dsMeshPtr> meshes);

// The file's meshes and materials in the order of lib3ds' lists (sorted by name, not the
// order of the file).
std::vector<const Lib3dsMesh*> threeDsMeshes(const Lib3dsFile& file);
// Per material: its name and the name of its first texture map ("" without one).
struct ThreeDsMaterialNames {
    std::string name;
    std::string textureName;
};
std::vector<ThreeDsMaterialNames> threeDsMaterials(const Lib3dsFile& file);

// A new mesh record with the name, an identity matrix and room for the given numbers of
// points (each with a texel when withTexels) and faces. Null when lib3ds runs out of memory.
Lib3dsMeshPtr newThreeDsMesh(const std::string& name, std::size_t points, bool withTexels, std::size_t faces);
void setThreeDsPoint(Lib3dsMesh& mesh, std::size_t index, const std::array<float, 3>& point);
void setThreeDsTexel(Lib3dsMesh& mesh, std::size_t index, const std::array<float, 2>& texel);
void setThreeDsFace(Lib3dsMesh& mesh, std::size_t index, const std::array<std::uint16_t, 3>& corners);

std::string threeDsMeshName(const Lib3dsMesh& mesh);
std::size_t threeDsPointCount(const Lib3dsMesh& mesh);
std::array<float, 3> threeDsPoint(const Lib3dsMesh& mesh, std::size_t index);
std::size_t threeDsTexelCount(const Lib3dsMesh& mesh);
std::array<float, 2> threeDsTexel(const Lib3dsMesh& mesh, std::size_t index);
std::size_t threeDsFaceCount(const Lib3dsMesh& mesh);
std::array<std::uint16_t, 3> threeDsFace(const Lib3dsMesh& mesh, std::size_t index);
