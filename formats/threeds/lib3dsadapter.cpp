#include "threeds/lib3dsadapter.h"

#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <ostream>
#include <streambuf>

namespace {

// The Lib3dsIo callbacks for reading: bytes in memory, never read past their end.
struct InputBytes {
    const std::string& bytes;
    long position = 0;
    bool failed = false;

    long size() const { return static_cast<long>(bytes.size()); }
};

// Hands each mesh record its lists just in time. lib3ds writes a mesh's name straight from
// its record, right before the mesh's lists: that write is the signal. By then lib3ds has
// finished the mesh before, whose lists go back to the room. A mesh whose name never comes
// this way is never fed, and the write fails rather than leave the mesh empty.
class MeshFeeder {
public:
    MeshFeeder(Lib3dsFile& file, const ThreeDsMeshLists& makeLists) : m_makeLists(makeLists)
    {
        for (Lib3dsMesh* mesh = file.meshes; mesh; mesh = mesh->next)
            m_meshes.push_back(mesh);
        m_nextName = m_meshes.empty() ? nullptr : m_meshes.front()->name;
    }
    MeshFeeder(const MeshFeeder&) = delete;
    MeshFeeder& operator=(const MeshFeeder&) = delete;
    // The records never free the room's lists.
    ~MeshFeeder() { giveBack(); }

    // The address lib3ds writes the next mesh's name from; null once every mesh is fed.
    const void* nextName() const { return m_nextName; }
    bool fedAll() const { return m_fed == m_meshes.size(); }

    bool feedNext()
    {
        giveBack();
        if (!m_makeLists(m_fed, m_room))
            return false;
        m_room.lendTo(*m_meshes[m_fed]);
        ++m_fed;
        m_nextName = m_fed < m_meshes.size() ? m_meshes[m_fed]->name : nullptr;
        return true;
    }

private:
    void giveBack()
    {
        if (m_fed > 0) {
            Lib3dsMesh& lent = *m_meshes[m_fed - 1];
            lent.points = lent.texels = lent.faces = 0;
            lent.pointL = nullptr;
            lent.texelL = nullptr;
            lent.faceL = nullptr;
        }
    }

    const ThreeDsMeshLists& m_makeLists;
    std::vector<Lib3dsMesh*> m_meshes;
    std::size_t m_fed = 0;
    const void* m_nextName = nullptr;
    ThreeDsListRoom m_room;
};

// The Lib3dsIo callbacks for writing: the bytes gather in a window of the file, which goes to
// the target whenever a write falls outside it. With a target that can seek, the window is
// small, as lib3ds seeks back only to fill in chunk lengths; otherwise it grows to hold the
// whole file and goes out at the end.
struct OutputWindow {
    static constexpr std::size_t kSeekingBytes = 1 << 16;

    OutputWindow(std::streambuf& into, MeshFeeder& feeder) : target(into), meshes(feeder)
    {
        origin = target.pubseekoff(0, std::ios_base::cur, std::ios_base::out);
        canSeek = origin != std::streampos(-1);
        bytes.resize(kSeekingBytes);
    }

    std::streambuf& target;
    MeshFeeder& meshes;
    std::streampos origin;
    bool canSeek = false;
    // Sized ahead of the writes, which are mostly of 2 or 4 bytes; length counts the bytes
    // written from start on.
    std::string bytes;
    long start = 0;
    std::size_t length = 0;
    long position = 0;
    // How far the windows that went out reached; size() takes in the one held now.
    long end = 0;
    bool failed = false;
    bool targetFailed = false;

    long size() const { return std::max(end, start + static_cast<long>(length)); }

    bool flush()
    {
        const auto count = static_cast<std::streamsize>(length);
        end = size();
        length = 0;
        if ((canSeek && !seekTarget(start)) || target.sputn(bytes.data(), count) != count)
            targetFailed = true;
        return !targetFailed;
    }

    // Leaves the target just after the file, as writing it front to back would.
    bool finish()
    {
        if (flush() && canSeek && !seekTarget(end))
            targetFailed = true;
        return !targetFailed;
    }

private:
    bool seekTarget(long offset)
    {
        return target.pubseekpos(origin + std::streamoff(offset), std::ios_base::out) != std::streampos(-1);
    }
};

template <class Stream>
Stream& streamOf(void* self)
{
    return *static_cast<Stream*>(self);
}

template <class Stream>
Lib3dsBool streamError(void* self)
{
    return streamOf<Stream>(self).failed ? LIB3DS_TRUE : LIB3DS_FALSE;
}

template <class Stream>
long streamSeek(void* self, long offset, Lib3dsIoSeek origin)
{
    Stream& stream = streamOf<Stream>(self);
    const long base = origin == LIB3DS_SEEK_SET ? 0 : origin == LIB3DS_SEEK_CUR ? stream.position : stream.size();
    if ((offset > 0 && base > std::numeric_limits<long>::max() - offset) || base + offset < 0) {
        stream.failed = true;
        return -1;
    }
    stream.position = base + offset;
    return 0;
}

template <class Stream>
long streamTell(void* self)
{
    return streamOf<Stream>(self).position;
}

std::size_t streamRead(void* self, void* buffer, std::size_t size)
{
    InputBytes& stream = streamOf<InputBytes>(self);
    if (stream.position >= stream.size()) {
        stream.failed = true;
        return 0;
    }
    const std::size_t available = stream.bytes.size() - static_cast<std::size_t>(stream.position);
    const std::size_t count = std::min(size, available);
    std::memcpy(buffer, stream.bytes.data() + stream.position, count);
    stream.position += static_cast<long>(count);
    if (count < size)
        stream.failed = true;
    return count;
}

template <class Stream>
std::size_t refuseRead(void* self, void*, std::size_t)
{
    streamOf<Stream>(self).failed = true;
    return 0;
}

template <class Stream>
std::size_t refuseWrite(void* self, const void*, std::size_t)
{
    streamOf<Stream>(self).failed = true;
    return 0;
}

// Any write: feeds the next mesh, grows or moves the window as needed. Kept out of
// streamWrite, so that its frequent small copies need no stack frame.
[[gnu::noinline]] std::size_t writeMoving(OutputWindow& stream, const void* buffer, std::size_t size)
{
    if (buffer == stream.meshes.nextName() && !stream.meshes.feedNext()) {
        stream.failed = true;
        return 0;
    }
    // Negative when the write lies before the window: then far beyond any length.
    std::size_t at = static_cast<std::size_t>(stream.position - stream.start);
    if (!stream.canSeek) {
        if (stream.bytes.size() < at + size)
            stream.bytes.resize(std::max(at + size, 2 * stream.bytes.size()));
    } else if (at > stream.length || at + size > stream.bytes.size()) {
        if (!stream.flush()) {
            stream.failed = true;
            return 0;
        }
        stream.start = stream.position;
        at = 0;
        if (stream.bytes.size() < size)
            stream.bytes.resize(size);
    }
    std::memcpy(&stream.bytes[at], buffer, size);
    stream.length = std::max(stream.length, at + size);
    stream.position += static_cast<long>(size);
    return size;
}

std::size_t streamWrite(void* self, const void* buffer, std::size_t size)
{
    OutputWindow& stream = streamOf<OutputWindow>(self);
    // lib3ds writes numbers one by one: copies of two or four bytes into the window's room
    // stay inline.
    const std::size_t at = static_cast<std::size_t>(stream.position - stream.start);
    if ((size == 2 || size == 4) && at <= stream.length && at + size <= stream.bytes.size()
        && buffer != stream.meshes.nextName()) {
        char* target = &stream.bytes[at];
        if (size == 2)
            std::memcpy(target, buffer, 2);
        else
            std::memcpy(target, buffer, 4);
        stream.length = std::max(stream.length, at + size);
        stream.position += static_cast<long>(size);
        return size;
    }
    return writeMoving(stream, buffer, size);
}

struct IoDeleter {
    void operator()(Lib3dsIo* io) const { lib3ds_io_free(io); }
};
using IoPtr = std::unique_ptr<Lib3dsIo, IoDeleter>;

template <class Stream>
IoPtr openIo(Stream& stream, Lib3dsIoReadFunc read, Lib3dsIoWriteFunc write)
{
    return IoPtr(lib3ds_io_new(&stream, streamError<Stream>, streamSeek<Stream>, streamTell<Stream>, read, write));
}

// Copies at most 63 bytes and the terminating zero into a 64-byte record field.
void copyName(char (&field)[64], const std::string& name)
{
    const std::size_t length = std::min(std::strlen(name.c_str()), kLib3dsNameLength);
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

// A record field that lib3ds filled; bounded even if the zero were missing.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace

void Lib3dsFileDeleter::operator()(Lib3dsFile* file) const
{
    lib3ds_file_free(file);
}

void Lib3dsMeshDeleter::operator()(Lib3dsMesh* mesh) const
{
    lib3ds_mesh_free(mesh);
}

Lib3dsFilePtr readThreeDsRecords(const std::string& bytes)
{
    InputBytes stream{bytes};
    Lib3dsFilePtr file(lib3ds_file_new());
    IoPtr io = openIo(stream, streamRead, refuseWrite<InputBytes>);
    if (!file || !io)
        return nullptr;
    if (!lib3ds_file_read(file.get(), io.get()) || stream.failed)
        return nullptr;
    return file;
}

bool writeThreeDsRecords(Lib3dsFile& file, const ThreeDsMeshLists& makeLists, std::ostream& out)
{
    if (!out)
        return false;
    MeshFeeder meshes(file, makeLists);
    OutputWindow stream(*out.rdbuf(), meshes);
    IoPtr io = openIo(stream, refuseRead<OutputWindow>, streamWrite);
    const bool written = io && lib3ds_file_write(&file, io.get()) && !stream.failed && meshes.fedAll();
    if ((!written || !stream.finish()) && stream.targetFailed)
        out.setstate(std::ios_base::badbit);
    return written && !stream.targetFailed;
}

Lib3dsFilePtr newThreeDsFile()
{
    return Lib3dsFilePtr(lib3ds_file_new());
}

void addThreeDsMaterial(Lib3dsFile& file, const std::string& name, const std::string& textureName)
{
    Lib3dsMaterial* material = lib3ds_material_new();
    copyName(material->name, name);
    copyName(material->texture1_map.name, textureName);
    lib3ds_file_insert_material(&file, material);
}

void appendThreeDsMeshes(Lib3dsFile& file, std::vector<Lib3dsMeshPtr> meshes)
{
    Lib3dsMesh** link = &file.meshes;
    while (*link)
        link = &(*link)->next;
    for (Lib3dsMeshPtr& mesh : meshes) {
        mesh->next = nullptr;
        *link = mesh.release();
        link = &(*link)->next;
    }
}

std::vector<const Lib3dsMesh*> threeDsMeshes(const Lib3dsFile& file)
{
    std::vector<const Lib3dsMesh*> meshes;
    for (const Lib3dsMesh* mesh = file.meshes; mesh; mesh = mesh->next)
        meshes.push_back(mesh);
    return meshes;
}

std::vector<ThreeDsMaterialNames> threeDsMaterials(const Lib3dsFile& file)
{
    std::vector<ThreeDsMaterialNames> materials;
    for (const Lib3dsMaterial* material = file.materials; material; material = material->next)
        materials.push_back({fieldText(material->name), fieldText(material->texture1_map.name)});
    return materials;
}

ThreeDsListRoom::ThreeDsListRoom(const std::string& name) : m_record(newThreeDsMesh(name, 0, false, 0))
{
}

bool ThreeDsListRoom::resize(std::size_t points, bool withTexels, std::size_t faces)
{
    if (!m_record)
        return false;
    const auto count = [](std::size_t n) { return static_cast<Lib3dsDword>(n); };
    // Each new list frees the one before; lib3ds zeroes it.
    if (points > m_pointRoom) {
        if (!lib3ds_mesh_new_point_list(m_record.get(), count(points)))
            return false;
        m_pointRoom = points;
    }
    const std::size_t texels = withTexels ? points : 0;
    if (texels > m_texelRoom) {
        if (!lib3ds_mesh_new_texel_list(m_record.get(), count(texels)))
            return false;
        m_texelRoom = texels;
    }
    if (faces > m_faceRoom) {
        if (!lib3ds_mesh_new_face_list(m_record.get(), count(faces)))
            return false;
        m_faceRoom = faces;
    }
    m_points = points;
    m_texels = texels;
    m_faces = faces;
    return true;
}

void ThreeDsListRoom::lendTo(Lib3dsMesh& mesh) const
{
    // Lists of no entries are lent as none, as a record without them has.
    mesh.points = static_cast<Lib3dsDword>(m_points);
    mesh.pointL = m_points > 0 ? m_record->pointL : nullptr;
    mesh.texels = static_cast<Lib3dsDword>(m_texels);
    mesh.texelL = m_texels > 0 ? m_record->texelL : nullptr;
    mesh.faces = static_cast<Lib3dsDword>(m_faces);
    mesh.faceL = m_faces > 0 ? m_record->faceL : nullptr;
}

Lib3dsMeshPtr ThreeDsListRoom::take()
{
    // A room is taken only as it was first filled: its lists are then of the sizes asked.
    assert(m_points == m_pointRoom && m_texels == m_texelRoom && m_faces == m_faceRoom);
    m_pointRoom = m_texelRoom = m_faceRoom = 0;
    m_points = m_texels = m_faces = 0;
    return std::move(m_record);
}

Lib3dsMeshPtr newThreeDsMesh(const std::string& name, std::size_t points, bool withTexels, std::size_t faces)
{
    char recordName[64];
    copyName(recordName, name);
    Lib3dsMeshPtr mesh(lib3ds_mesh_new(recordName));
    if (!mesh)
        return nullptr;
    const auto count = [](std::size_t n) { return static_cast<Lib3dsDword>(n); };
    if (points > 0 && !lib3ds_mesh_new_point_list(mesh.get(), count(points)))
        return nullptr;
    if (points > 0 && withTexels && !lib3ds_mesh_new_texel_list(mesh.get(), count(points)))
        return nullptr;
    if (faces > 0 && !lib3ds_mesh_new_face_list(mesh.get(), count(faces)))
        return nullptr;
    return mesh;
}

void setThreeDsPoint(Lib3dsMesh& mesh, std::size_t index, const std::array<float, 3>& point)
{
    std::copy(point.begin(), point.end(), mesh.pointL[index].pos);
}

void setThreeDsTexel(Lib3dsMesh& mesh, std::size_t index, const std::array<float, 2>& texel)
{
    std::copy(texel.begin(), texel.end(), mesh.texelL[index]);
}

void setThreeDsFace(Lib3dsMesh& mesh, std::size_t index, const std::array<std::uint16_t, 3>& corners)
{
    std::copy(corners.begin(), corners.end(), mesh.faceL[index].points);
}

std::string threeDsMeshName(const Lib3dsMesh& mesh)
{
    return fieldText(mesh.name);
}

std::size_t threeDsPointCount(const Lib3dsMesh& mesh)
{
    return mesh.pointL ? mesh.points : 0;
}

std::array<float, 3> threeDsPoint(const Lib3dsMesh& mesh, std::size_t index)
{
    const float* pos = mesh.pointL[index].pos;
    return {pos[0], pos[1], pos[2]};
}

std::size_t threeDsTexelCount(const Lib3dsMesh& mesh)
{
    return mesh.texelL ? mesh.texels : 0;
}

std::array<float, 2> threeDsTexel(const Lib3dsMesh& mesh, std::size_t index)
{
    return {mesh.texelL[index][0], mesh.texelL[index][1]};
}

std::size_t threeDsFaceCount(const Lib3dsMesh& mesh)
{
    return mesh.faceL ? mesh.faces : 0;
}

std::array<std::uint16_t, 3> threeDsFace(const Lib3dsMesh& mesh, std::size_t index)
{
    const Lib3dsWord* points = mesh.faceL[index].points;
    return {points[0], points[1], points[2]};
}
