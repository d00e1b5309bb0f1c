#include "threeds/lib3dsadapter.h"

#include <lib3ds/chunk.h>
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
#include <utility>

namespace {

// The Lib3dsIo callbacks for reading: bytes in memory, never read past their end.
struct InputBytes {
    const std::string& bytes;
    long position = 0;
    bool failed = false;

    long size() const { return static_cast<long>(bytes.size()); }
};

// Fills each mesh's lists just in time. lib3ds writes a mesh's name straight from its record,
// right before the rest of the mesh: that write is the signal. A mesh whose name never comes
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

    // The address lib3ds writes the next mesh's name from; null once every mesh is fed.
    const void* nextName() const { return m_nextName; }
    bool fedAll() const { return m_fed == m_meshes.size(); }
    // The lists of the mesh fed last.
    const ThreeDsListRoom& lists() const { return m_room; }

    bool feedNext()
    {
        if (!m_makeLists(m_fed, m_room))
            return false;
        ++m_fed;
        m_nextName = m_fed < m_meshes.size() ? m_meshes[m_fed]->name : nullptr;
        return true;
    }

private:
    const ThreeDsMeshLists& m_makeLists;
    std::vector<Lib3dsMesh*> m_meshes;
    std::size_t m_fed = 0;
    const void* m_nextName = nullptr;
    ThreeDsListRoom m_room;
};

// How far lib3ds has come in writing the triangle object of the mesh fed last. The records it
// writes have no lists, which would cost a callback per number: the lists go into the file here,
// in the chunks lib3ds gives them, at their places among the records it writes: the points and
// texels right after the object's header, the faces after its matrix, when lib3ds asks where
// the object ends. Anything else in between means a layout this writer does not know, and the
// write fails.
enum class ListStep {
    None,
    // The object's identifier is due.
    ObjectStart,
    // Its length is due; the points and texels follow it.
    ObjectLength,
    // The matrix's identifier is due.
    Matrix,
    // The matrix is written; the faces follow it.
    ObjectEnd,
};

// The bytes of a matrix chunk: its header and 4 x 3 numbers.
constexpr long kMatrixChunkBytes = 6 + 12 * 4;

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
    ListStep step = ListStep::None;
    // Where the next step of the lists is due; -1 when none is.
    long stepAt = -1;

    long size() const { return std::max(end, start + static_cast<long>(length)); }

    // Room for count bytes at position, which then moves past them; null when the window
    // cannot go out to make room.
    char* claim(std::size_t count)
    {
        // Negative when the write lies before the window: then far beyond any length.
        std::size_t at = static_cast<std::size_t>(position - start);
        if (!canSeek) {
            if (bytes.size() < at + count)
                bytes.resize(std::max(at + count, 2 * bytes.size()));
        } else if (at > length || at + count > bytes.size()) {
            if (!flush())
                return nullptr;
            start = position;
            at = 0;
            if (bytes.size() < count)
                bytes.resize(count);
        }
        length = std::max(length, at + count);
        position += static_cast<long>(count);
        return &bytes[at];
    }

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

// Numbers as the file holds them, little-endian whatever the processor.
void putWord(char* at, std::uint16_t value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

void putDword(char* at, std::uint32_t value)
{
    putWord(at, static_cast<std::uint16_t>(value & 0xFFFF));
    putWord(at + 2, static_cast<std::uint16_t>(value >> 16));
}

void putFloat(char* at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putDword(at, bits);
}

std::uint16_t wordOf(const void* buffer)
{
    const auto* byte = static_cast<const unsigned char*>(buffer);
    return static_cast<std::uint16_t>(byte[0] | byte[1] << 8);
}

// A list chunk of count entries of entryBytes each, followed by subChunkBytes of chunks of its
// own: its header and count are written, the rest is left to the caller. No chunk at all for an
// empty list, as lib3ds writes none; false when the count does not fit the file's 16 bits or the
// window fails.
bool claimList(OutputWindow& stream, Lib3dsWord id, std::size_t count, std::size_t entryBytes, char*& entries,
               std::size_t subChunkBytes = 0)
{
    entries = nullptr;
    if (count == 0)
        return true;
    if (count > std::numeric_limits<Lib3dsWord>::max())
        return false;
    const std::size_t chunkBytes = 8 + count * entryBytes + subChunkBytes;
    char* at = stream.claim(chunkBytes);
    if (!at)
        return false;
    putWord(at, id);
    putDword(at + 2, static_cast<std::uint32_t>(chunkBytes));
    putWord(at + 6, static_cast<std::uint16_t>(count));
    entries = at + 8;
    return true;
}

bool writePointsAndTexels(OutputWindow& stream)
{
    const ThreeDsListRoom& lists = stream.meshes.lists();
    const Lib3dsMesh& record = lists.record();
    char* at = nullptr;
    if (!claimList(stream, LIB3DS_POINT_ARRAY, lists.points(), 12, at))
        return false;
    for (std::size_t i = 0; i < lists.points(); ++i, at += 12) {
        const float* pos = record.pointL[i].pos;
        putFloat(at, pos[0]);
        putFloat(at + 4, pos[1]);
        putFloat(at + 8, pos[2]);
    }
    if (!claimList(stream, LIB3DS_TEX_VERTS, lists.texels(), 8, at))
        return false;
    for (std::size_t i = 0; i < lists.texels(); ++i, at += 8) {
        putFloat(at, record.texelL[i][0]);
        putFloat(at + 4, record.texelL[i][1]);
    }
    return true;
}

// The faces carry no material names or box maps; lib3ds follows them with their smoothing
// groups, one 32-bit mask a face, in a chunk of their own.
bool writeFaces(OutputWindow& stream)
{
    const ThreeDsListRoom& lists = stream.meshes.lists();
    const Lib3dsMesh& record = lists.record();
    const std::size_t count = lists.faces();
    const std::size_t smoothingBytes = 6 + 4 * count;
    char* at = nullptr;
    if (!claimList(stream, LIB3DS_FACE_ARRAY, count, 8, at, smoothingBytes))
        return false;
    if (!at)
        return true;
    for (std::size_t i = 0; i < count; ++i, at += 8) {
        const Lib3dsFace& face = record.faceL[i];
        putWord(at, face.points[0]);
        putWord(at + 2, face.points[1]);
        putWord(at + 4, face.points[2]);
        putWord(at + 6, face.flags);
    }
    putWord(at, LIB3DS_SMOOTH_GROUP);
    putDword(at + 2, static_cast<std::uint32_t>(smoothingBytes));
    at += 6;
    for (std::size_t i = 0; i < count; ++i, at += 4)
        putDword(at, record.faceL[i].smoothing);
    return true;
}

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

// lib3ds seeks only to fill in the length of a chunk it has ended, never inside a mesh's
// lists.
long outputSeek(void* self, long offset, Lib3dsIoSeek origin)
{
    OutputWindow& stream = streamOf<OutputWindow>(self);
    if (stream.step != ListStep::None) {
        stream.failed = true;
        return -1;
    }
    return streamSeek<OutputWindow>(self, offset, origin);
}

// lib3ds asks where it stands as it starts and as it ends a chunk: the end of the triangle
// object is where its faces go.
long outputTell(void* self)
{
    OutputWindow& stream = streamOf<OutputWindow>(self);
    switch (stream.step) {
    case ListStep::None:
        break;
    case ListStep::ObjectStart:
        if (stream.position == stream.stepAt)
            break;
        stream.failed = true;
        return -1;
    case ListStep::ObjectEnd:
        stream.step = ListStep::None;
        if (std::exchange(stream.stepAt, -1) == stream.position && writeFaces(stream))
            break;
        stream.failed = true;
        return -1;
    case ListStep::ObjectLength:
    case ListStep::Matrix:
        stream.failed = true;
        return -1;
    }
    return stream.position;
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

// The write at stepAt: checks that it is the record due there and moves the lists on. False
// when lib3ds writes something else.
bool takeListStep(OutputWindow& stream, const void* buffer, std::size_t size)
{
    switch (stream.step) {
    case ListStep::ObjectStart:
        if (size != 2 || wordOf(buffer) != LIB3DS_N_TRI_OBJECT)
            return false;
        stream.step = ListStep::ObjectLength;
        stream.stepAt += 2;
        return true;
    case ListStep::ObjectLength:
        return size == 4;
    case ListStep::Matrix:
        if (size != 2 || wordOf(buffer) != LIB3DS_MESH_MATRIX)
            return false;
        stream.step = ListStep::ObjectEnd;
        stream.stepAt += kMatrixChunkBytes;
        return true;
    case ListStep::None:
    case ListStep::ObjectEnd:
        break;
    }
    return false;
}

// Any write: feeds the next mesh, takes the lists' steps, grows or moves the window as needed.
// Kept out of streamWrite, so that its frequent small copies need no stack frame.
[[gnu::noinline]] std::size_t writeMoving(OutputWindow& stream, const void* buffer, std::size_t size)
{
    const bool startsMesh = buffer == stream.meshes.nextName();
    const bool endsObjectHeader = stream.position == stream.stepAt && stream.step == ListStep::ObjectLength;
    const bool stepped = stream.position == stream.stepAt && !startsMesh;
    if ((startsMesh && (stream.step != ListStep::None || !stream.meshes.feedNext()))
        || (stepped && !takeListStep(stream, buffer, size))) {
        stream.failed = true;
        return 0;
    }
    char* at = stream.claim(size);
    if (!at) {
        stream.failed = true;
        return 0;
    }
    std::memcpy(at, buffer, size);
    if (startsMesh) {
        stream.step = ListStep::ObjectStart;
        stream.stepAt = stream.position;
    } else if (endsObjectHeader) {
        if (!writePointsAndTexels(stream)) {
            stream.failed = true;
            return 0;
        }
        stream.step = ListStep::Matrix;
        stream.stepAt = stream.position;
    }
    return size;
}

std::size_t streamWrite(void* self, const void* buffer, std::size_t size)
{
    OutputWindow& stream = streamOf<OutputWindow>(self);
    // lib3ds writes numbers one by one: copies of two or four bytes into the window's room
    // stay inline.
    const std::size_t at = static_cast<std::size_t>(stream.position - stream.start);
    if ((size == 2 || size == 4) && at <= stream.length && at + size <= stream.bytes.size()
        && buffer != stream.meshes.nextName() && stream.position != stream.stepAt) {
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
IoPtr openIo(Stream& stream, Lib3dsIoSeekFunc seek, Lib3dsIoTellFunc tell, Lib3dsIoReadFunc read,
             Lib3dsIoWriteFunc write)
{
    return IoPtr(lib3ds_io_new(&stream, streamError<Stream>, seek, tell, read, write));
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
    IoPtr io = openIo(stream, streamSeek<InputBytes>, streamTell<InputBytes>, streamRead, refuseWrite<InputBytes>);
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
    IoPtr io = openIo(stream, outputSeek, outputTell, refuseRead<OutputWindow>, streamWrite);
    const bool written = io && lib3ds_file_write(&file, io.get()) && !stream.failed && meshes.fedAll()
                         && stream.step == ListStep::None;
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
