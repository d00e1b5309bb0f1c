#include "gltf/gltfdracodecoder.h"

#include "gltf/gltfdracomemory.h"

#include <draco/compression/config/compression_shared.h>
#include <draco/compression/decode.h>
#include <draco/compression/point_cloud/point_cloud_decoder.h>
#include <draco/core/decoder_buffer.h>
#include <draco/core/varint_decoding.h>
#include <draco/mesh/mesh.h>
#include <draco/metadata/geometry_metadata.h>
#include <draco/metadata/metadata_decoder.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <type_traits>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Format knowledge: the Draco bitstream as its version 2.2 lays it out: its header, the metadata
// that may follow it, and the counts that open the sequential and the edgebreaker connectivity.

namespace {

// The version whose opening counts checkClaims() knows; it is the one glTF's extension asks for.
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 2;

bool fail(std::string& problem, const std::string& reason)
{
    problem = reason;
    return false;
}

// Reads the stream's header and the counts its connectivity opens with, and compares them with
// the claims before the library decodes anything large.
bool checkClaims(const unsigned char* bytes, std::size_t size, const DracoMeshClaims& claims, std::string& problem)
{
    draco::DecoderBuffer buffer;
    buffer.Init(reinterpret_cast<const char*>(bytes), size);
    draco::DracoHeader header;
    if (!draco::PointCloudDecoder::DecodeHeader(&buffer, &header).ok())
        return fail(problem, "is not Draco data");
    if (header.encoder_type != draco::TRIANGULAR_MESH)
        return fail(problem, "holds a point cloud, not a mesh");
    if (header.version_major != kVersionMajor || header.version_minor != kVersionMinor)
        return fail(problem,
            "is of version " + std::to_string(header.version_major) + "." + std::to_string(header.version_minor)
                + "; ORVA reads version 2.2");
    buffer.set_bitstream_version(DRACO_BITSTREAM_VERSION(header.version_major, header.version_minor));
    if (header.flags & METADATA_FLAG_MASK) {
        draco::MetadataDecoder metadataDecoder;
        draco::GeometryMetadata metadata;
        if (!metadataDecoder.DecodeGeometryMetadata(&buffer, &metadata))
            return fail(problem, "holds damaged metadata");
    }
    std::uint32_t faces = 0;
    std::uint32_t points = 0;
    bool havePoints = false;
    if (header.encoder_method == draco::MESH_SEQUENTIAL_ENCODING) {
        if (!draco::DecodeVarint(&faces, &buffer) || !draco::DecodeVarint(&points, &buffer))
            return fail(problem, "ends inside its header");
        havePoints = true;
    } else if (header.encoder_method == draco::MESH_EDGEBREAKER_ENCODING) {
        // The traversal's kind, then the vertices the connectivity numbers (each point is one,
        // or a copy of one along a seam of an attribute), then the faces.
        std::uint8_t traversal = 0;
        std::uint32_t vertices = 0;
        if (!buffer.Decode(&traversal) || !draco::DecodeVarint(&vertices, &buffer)
            || !draco::DecodeVarint(&faces, &buffer))
            return fail(problem, "ends inside its header");
        if (vertices > claims.points)
            return fail(problem,
                "claims " + std::to_string(vertices) + " vertices for " + std::to_string(claims.points) + " points");
    } else {
        return fail(
            problem, "uses the encoding " + std::to_string(header.encoder_method) + ", which ORVA does not know");
    }
    if (std::uint64_t{faces} * 3 != claims.corners)
        return fail(problem,
            "claims " + std::to_string(faces) + " triangles where the index accessor counts "
                + std::to_string(claims.corners) + " corners");
    if (havePoints && points != claims.points)
        return fail(problem,
            "claims " + std::to_string(points) + " points where the attribute accessors count "
                + std::to_string(claims.points));
    return true;
}

// The decoding itself, once the claims are checked, with what the library allocates on this
// thread held to memoryBudget.
bool decodeChecked(const unsigned char* bytes, std::size_t size, const DracoMeshClaims& claims,
    const std::vector<DracoAttributeRequest>& requests, std::size_t memoryBudget, DracoMeshValues& values,
    std::string& problem)
{
    draco::DecoderBuffer buffer;
    buffer.Init(reinterpret_cast<const char*>(bytes), size);
    std::unique_ptr<draco::Mesh> mesh;
    try {
        const DracoMemoryBudget budget(memoryBudget);
        draco::Decoder decoder;
        auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
        if (!decoded.ok())
            return fail(problem, "is damaged (" + decoded.status().error_msg_string() + ")");
        mesh = std::move(decoded).value();
    } catch (const std::bad_alloc&) {
        return fail(problem,
            "is damaged (its tables would need more than the " + std::to_string(memoryBudget >> 20)
                + " MiB its counts allow)");
    }
    if (mesh->num_points() != claims.points)
        return fail(problem,
            "decodes to " + std::to_string(mesh->num_points()) + " points where the attribute accessors count "
                + std::to_string(claims.points));
    if (std::uint64_t{mesh->num_faces()} * 3 != claims.corners)
        return fail(problem,
            "decodes to " + std::to_string(mesh->num_faces()) + " triangles where the index accessor counts "
                + std::to_string(claims.corners) + " corners");

    values.attributes.clear();
    for (const DracoAttributeRequest& request : requests) {
        const draco::PointAttribute* attribute
            = request.id < 0 ? nullptr : mesh->GetAttributeByUniqueId(static_cast<std::uint32_t>(request.id));
        if (!attribute)
            return fail(problem, "has no attribute " + std::to_string(request.id));
        if (attribute->num_components() != request.components)
            return fail(problem,
                "has attribute " + std::to_string(request.id) + " of " + std::to_string(attribute->num_components())
                    + " components where its accessor has " + std::to_string(request.components));
        std::vector<float> taken(claims.points * static_cast<std::size_t>(request.components));
        for (draco::PointIndex point(0); point < mesh->num_points(); ++point) {
            if (!attribute->ConvertValue<float>(attribute->mapped_index(point),
                    static_cast<std::int8_t>(request.components),
                    taken.data() + point.value() * static_cast<std::size_t>(request.components)))
                return fail(problem, "has attribute " + std::to_string(request.id) + " of values ORVA cannot read");
        }
        values.attributes.push_back(std::move(taken));
    }
    values.indices.clear();
    values.indices.reserve(claims.corners);
    for (draco::FaceIndex face(0); face < mesh->num_faces(); ++face) {
        for (const draco::PointIndex& corner : mesh->face(face))
            values.indices.push_back(corner.value());
    }
    return true;
}

// decodeDracoMesh runs the decoding in a child process: libdraco sizes some of its tables from
// fields deep in the stream (the texture-coordinate prediction's orientations, up to 2^31
// bits), which no check before decoding reaches. The budget of decodeChecked refuses those; the
// child's address space may also grow by little more than the allowance, so that what the budget
// does not see (malloc called by the library itself), or a stream that brings the library down,
// is a refusal and not ORVA's end.

// Sanitizer builds reserve terabytes of shadow address space: a limit there says nothing, and
// the sanitizer's allocator aborts where it fails. (GCC names such a build by a macro, clang by
// a feature.)
#if defined(__SANITIZE_ADDRESS__)
#define ORVA_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVA_ADDRESS_SANITIZED 1
#endif
#endif
#ifdef ORVA_ADDRESS_SANITIZED
constexpr bool kCanLimitAddressSpace = false;
#else
constexpr bool kCanLimitAddressSpace = true;
#endif

// What the child's address space may grow by beyond the library's allowance: the values it
// converts and hands back, the heap's own overhead and the pages of code the decoding touches.
constexpr std::size_t kAddressSpaceSlack = std::size_t{64} << 20;

void limitAddressSpaceGrowth(std::size_t growth)
{
    if (!kCanLimitAddressSpace)
        return;
#ifdef __GLIBC__
    // The heap's free top (orva-convert keeps a large reserve there) is address space already
    // held, which a limit from here on would not count: it is given back first.
    malloc_trim(0);
#endif
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    const bool isRead = statm && std::fscanf(statm, "%lu", &pages) == 1;
    if (statm)
        std::fclose(statm);
    if (!isRead)
        return;
    const rlim_t allowed = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + growth;
    const rlimit limit{allowed, allowed};
    setrlimit(RLIMIT_AS, &limit);
}

// Moves size bytes at data through the pipe's end with move (read or write), on after an
// interruption or a part; false when the other end is gone.
template <typename Bytes, typename Move>
bool moveAll(int fd, Bytes* data, std::size_t size, Move move)
{
    auto* at = reinterpret_cast<std::conditional_t<std::is_const_v<Bytes>, const char, char>*>(data);
    while (size > 0) {
        const ssize_t moved = move(fd, at, size);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        at += moved;
        size -= static_cast<std::size_t>(moved);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    return moveAll(fd, data, size, ::write);
}

bool readAll(int fd, void* data, std::size_t size)
{
    return moveAll(fd, data, size, ::read);
}

// The child's answer on the pipe: a byte that tells success, then either the values (their sizes
// follow from the claims) or the length and text of the reason.
bool sendResult(int fd, bool isDecoded, const std::string& problem, const DracoMeshValues& values)
{
    const unsigned char flag = isDecoded ? 1 : 0;
    if (!writeAll(fd, &flag, 1))
        return false;
    if (!isDecoded) {
        const std::uint32_t length = static_cast<std::uint32_t>(problem.size());
        return writeAll(fd, &length, sizeof length) && writeAll(fd, problem.data(), problem.size());
    }
    for (const std::vector<float>& attribute : values.attributes) {
        if (!writeAll(fd, attribute.data(), attribute.size() * sizeof(float)))
            return false;
    }
    return writeAll(fd, values.indices.data(), values.indices.size() * sizeof(std::uint32_t));
}

bool receiveResult(int fd, const DracoMeshClaims& claims, const std::vector<DracoAttributeRequest>& requests,
    bool& isDecoded, DracoMeshValues& values, std::string& problem)
{
    unsigned char flag = 0;
    if (!readAll(fd, &flag, 1))
        return false;
    isDecoded = flag == 1;
    if (!isDecoded) {
        std::uint32_t length = 0;
        if (!readAll(fd, &length, sizeof length) || length > 4096)
            return false;
        problem.assign(length, ' ');
        return readAll(fd, problem.data(), length);
    }
    values.attributes.clear();
    for (const DracoAttributeRequest& request : requests) {
        std::vector<float> attribute(claims.points * static_cast<std::size_t>(request.components));
        if (!readAll(fd, attribute.data(), attribute.size() * sizeof(float)))
            return false;
        values.attributes.push_back(std::move(attribute));
    }
    values.indices.assign(claims.corners, 0);
    return readAll(fd, values.indices.data(), values.indices.size() * sizeof(std::uint32_t));
}

} // namespace

bool decodeDracoMesh(const unsigned char* bytes, std::size_t size, const DracoMeshClaims& claims,
    const std::vector<DracoAttributeRequest>& requests, std::size_t memoryAllowance, DracoMeshValues& values,
    std::string& problem)
{
    if (!checkClaims(bytes, size, claims, problem))
        return false;
    int ends[2];
    if (pipe(ends) != 0)
        return fail(problem, "could not be decoded: no pipe to a decoding process");
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return fail(problem, "could not be decoded: no decoding process");
    }
    if (child == 0) {
        // Nothing may leave the child but its answer and its exit: no exception, no exit
        // handler of the parent's.
        close(ends[0]);
        int status = 3;
        try {
            limitAddressSpaceGrowth(memoryAllowance + kAddressSpaceSlack);
            DracoMeshValues decoded;
            std::string reason;
            const bool isDecoded = decodeChecked(bytes, size, claims, requests, memoryAllowance, decoded, reason);
            status = sendResult(ends[1], isDecoded, reason, decoded) ? 0 : 2;
        } catch (...) {
        }
        _exit(status);
    }
    close(ends[1]);
    bool isDecoded = false;
    const bool isAnswered = receiveResult(ends[0], claims, requests, isDecoded, values, problem);
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!isAnswered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        values = DracoMeshValues();
        return fail(problem,
            "could not be decoded within the " + std::to_string(memoryAllowance >> 20)
                + " MiB ORVA gives it, or is damaged past decoding");
    }
    return isDecoded;
}
