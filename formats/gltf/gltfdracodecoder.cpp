#include "gltf/gltfdracodecoder.h"

#include <draco/compression/config/compression_shared.h>
#include <draco/compression/decode.h>
#include <draco/compression/point_cloud/point_cloud_decoder.h>
#include <draco/core/decoder_buffer.h>
#include <draco/core/varint_decoding.h>
#include <draco/mesh/mesh.h>
#include <draco/metadata/geometry_metadata.h>
#include <draco/metadata/metadata_decoder.h>

#include <memory>

// Format knowledge: the Draco bitstream specification (version 2.2): its header, the metadata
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

} // namespace

bool decodeDracoMesh(const unsigned char* bytes, std::size_t size, const DracoMeshClaims& claims,
    const std::vector<DracoAttributeRequest>& requests, DracoMeshValues& values, std::string& problem)
{
    if (!checkClaims(bytes, size, claims, problem))
        return false;
    draco::DecoderBuffer buffer;
    buffer.Init(reinterpret_cast<const char*>(bytes), size);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
    if (!decoded.ok())
        return fail(problem, "is damaged (" + decoded.status().error_msg_string() + ")");
    const std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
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
