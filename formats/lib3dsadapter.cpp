/*
 * Keeps lib3ds behind plain functions, so that 3DS records are read from and written to strings
 * instead of files. Reading runs lib3ds over the bytes and returns a file object, whose meshes and
 * materials are then listed and queried by index. Writing goes the other way: create a file, add
 * materials, build each mesh with its lists sized up front, fill it, append it, then serialise.
 * Both directions share one set of stream callbacks, whose failure flag is checked besides
 * lib3ds's own result. Smart pointers own files and meshes until a mesh is appended, when its file
 * takes it over.
 */
#include "lib3dsadapter.h"

#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A Lib3dsIo over bytes in memory. Reading never goes past the end; writing grows the buffer,
// and lib3ds seeks back over what it wrote to fill in chunk lengths.
struct MemoryStream {
    // Set for reading, as output is for writing; the callback of the direction left null fails.
    const std::string* input = nullptr;
    // Sized ahead of the writes, which are mostly of 2 or 4 bytes; written counts the bytes
    // that belong to the file.
    std::string* output = nullptr;
    std::size_t written = 0;
    long position = 0;
    // Stays set once raised, so one check after lib3ds returns covers every callback before it.
    bool failed = false;

    // When writing, the end is what was written, not the length of output, which includes spare
    // room.
    std::size_t size() const { return input ? input->size() : written; }
};

MemoryStream& streamOf(void* self)
{
    return *static_cast<MemoryStream*>(self);
}

Lib3dsBool streamError(void* self)
{
    return streamOf(self).failed ? LIB3DS_TRUE : LIB3DS_FALSE;
}

long streamSeek(void* self, long offset, Lib3dsIoSeek origin)
{
    MemoryStream& stream = streamOf(self);
    const long base = origin == LIB3DS_SEEK_SET ? 0
                      : origin == LIB3DS_SEEK_CUR ? stream.position
                                                  : static_cast<long>(stream.size());
    // The first test keeps the sum from overflowing, the second refuses a place before the start:
    // from position 10, an offset of -12 gives -2, and the position stays 10. A place past the end
    // is accepted; a read there fails.
    if ((offset > 0 && base > std::numeric_limits<long>::max() - offset) || base + offset < 0) {
        stream.failed = true;
        return -1;
    }
    stream.position = base + offset;
    return 0;
}

long streamTell(void* self)
{
    return streamOf(self).position;
}

std::size_t streamRead(void* self, void* buffer, std::size_t size)
{
    MemoryStream& stream = streamOf(self);
    if (!stream.input || static_cast<std::size_t>(stream.position) >= stream.input->size()) {
        stream.failed = true;
        return 0;
    }
    const std::size_t available = stream.input->size() - static_cast<std::size_t>(stream.position);
    const std::size_t count = std::min(size, available);
    std::memcpy(buffer, stream.input->data() + stream.position, count);
    stream.position += static_cast<long>(count);
    // A short read hands over what there is but still counts as a failure, so a truncated file is
    // refused as a whole.
    if (count < size)
        stream.failed = true;
    return count;
}

// Any write: grows the output as needed. Kept out of streamWrite, so that its frequent small
// copies need no stack frame.
[[gnu::noinline]] std::size_t writeGrowing(MemoryStream& stream, const void* buffer, std::size_t size)
{
    if (!stream.output) {
        stream.failed = true;
        return 0;
    }
    std::string& output = *stream.output;
    const std::size_t at = static_cast<std::size_t>(stream.position);
    // At least doubling keeps the number of copies low as the output grows: 4 bytes at 4094 in a
    // string of 4096 need 4098, and the string becomes 8192 long.
    if (output.size() < at + size)
        output.resize(std::max(at + size, 2 * output.size()));
    std::memcpy(&output[at], buffer, size);
    // The maximum matters when lib3ds has gone back to fill in a length: 4 bytes written at 2 in a
    // file of 1000 leave written at 1000.
    stream.written = std::max(stream.written, at + size);
    stream.position += static_cast<long>(size);
    return size;
}

std::size_t streamWrite(void* self, const void* buffer, std::size_t size)
{
    MemoryStream& stream = streamOf(self);
    // lib3ds writes numbers one by one: copies of two or four bytes into room already there
    // stay inline.
    const std::size_t at = static_cast<std::size_t>(stream.position);
    // The room tested is the string's length, spare part included, so this path never resizes. The
    // constant sizes below let the compiler turn each memcpy into a plain store.
    if (stream.output && (size == 2 || size == 4) && at + size <= stream.output->size()) {
        char* target = &(*stream.output)[at];
        if (size == 2)
            std::memcpy(target, buffer, 2);
        else
            std::memcpy(target, buffer, 4);
        stream.written = std::max(stream.written, at + size);
        stream.position += static_cast<long>(size);
        return size;
    }
    return writeGrowing(stream, buffer, size);
}

struct IoDeleter {
    void operator()(Lib3dsIo* io) const { lib3ds_io_free(io); }
};
using IoPtr = std::unique_ptr<Lib3dsIo, IoDeleter>;

IoPtr openIo(MemoryStream& stream)
{
    // The Lib3dsIo keeps the stream's address, so the stream must outlive it; callers declare the
    // stream first.
    return IoPtr(lib3ds_io_new(&stream, streamError, streamSeek, streamTell, streamRead, streamWrite));
}

// Copies at most 63 bytes and the terminating zero into a 64-byte record field.
void copyName(char (&field)[64], const std::string& name)
{
    // Measured up to the first zero byte, so a name holding one is cut there, as a reader of the
    // field would see it.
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
    MemoryStream stream;
    stream.input = &bytes;
    Lib3dsFilePtr file(lib3ds_file_new());
    IoPtr io = openIo(stream);
    if (!file || !io)
        return nullptr;
    // The flag catches input that ended early even where lib3ds itself reports success.
    if (!lib3ds_file_read(file.get(), io.get()) || stream.failed)
        return nullptr;
    return file;
}

bool writeThreeDsRecords(Lib3dsFile& file, std::string& bytes)
{
    std::string written;
    // Room for what lib3ds writes per point (position, texture coordinate) and per face
    // (corners, flags, smoothing group), so the bytes seldom grow.
    std::size_t expected = 1 << 12;
    // For example, a mesh of 100 points and 50 faces adds 2000 + 600 + 256 = 2856 bytes to the
    // initial 4096. An estimate too low costs only a resize. The counts are widened before they
    // are multiplied.
    for (const Lib3dsMesh* mesh = file.meshes; mesh; mesh = mesh->next)
        expected += 20 * std::size_t{mesh->points} + 12 * std::size_t{mesh->faces} + (1 << 8);
    written.resize(expected);
    MemoryStream stream;
    stream.output = &written;
    IoPtr io = openIo(stream);
    if (!io || !lib3ds_file_write(&file, io.get()) || stream.failed)
        return false;
    // Cuts off the spare room. The caller's bytes are replaced only here, so a failed write leaves
    // them as they were.
    written.resize(stream.written);
    bytes = std::move(written);
    return true;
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
    // From here on the file owns the material and frees it with the rest.
    lib3ds_file_insert_material(&file, material);
}

void appendThreeDsMesh(Lib3dsFile& file, Lib3dsMeshPtr mesh)
{
    // link is the pointer to be changed: the file's list head when it has no mesh, else the last
    // mesh's next. Meshes thus keep the order in which they were appended.
    Lib3dsMesh** link = &file.meshes;
    while (*link)
        link = &(*link)->next;
    mesh->next = nullptr;
    *link = mesh.release();
}

std::vector<const Lib3dsMesh*> threeDsMeshes(const Lib3dsFile& file)
{
    // The pointers are borrowed, and hold only as long as the file and its meshes do.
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

Lib3dsMeshPtr newThreeDsMesh(const std::string& name, std::size_t points, bool withTexels, std::size_t faces)
{
    char recordName[64];
    // The name is cut to the record's size before lib3ds gets it.
    copyName(recordName, name);
    Lib3dsMeshPtr mesh(lib3ds_mesh_new(recordName));
    if (!mesh)
        return nullptr;
    const auto count = [](std::size_t n) { return static_cast<Lib3dsDword>(n); };
    // A count of zero leaves its list null, which the count functions below report as 0. If an
    // allocation fails, the smart pointer frees the mesh with the lists made so far.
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
    // The index is not checked: it must be below the point count the mesh was created with.
    std::copy(point.begin(), point.end(), mesh.pointL[index].pos);
}

void setThreeDsTexel(Lib3dsMesh& mesh, std::size_t index, const std::array<float, 2>& texel)
{
    // Needs a mesh created with texels; there are as many as points.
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
    // A missing list counts as empty whatever the record's number says, so a loop up to this count
    // never reaches a null list.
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
    // Corners are returned as stored, without a check against the point count.
    const Lib3dsWord* points = mesh.faceL[index].points;
    return {points[0], points[1], points[2]};
}
