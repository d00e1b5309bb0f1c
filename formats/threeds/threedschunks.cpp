#include "threeds/threedschunks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Chunk identifiers, as lib3ds/chunk.h names them.
constexpr std::uint16_t kMain = 0x4D4D;
constexpr std::uint16_t kMeshData = 0x3D3D;
constexpr std::uint16_t kMaterialEntry = 0xAFFF;
constexpr std::uint16_t kMaterialName = 0xA000;
constexpr std::uint16_t kTextureMap = 0xA200;
constexpr std::uint16_t kMapName = 0xA300;
constexpr std::uint16_t kNamedObject = 0x4000;
constexpr std::uint16_t kTriangleObject = 0x4100;
constexpr std::uint16_t kPointArray = 0x4110;
constexpr std::uint16_t kFaceArray = 0x4120;
constexpr std::uint16_t kTexelArray = 0x4140;
constexpr std::uint16_t kLightObject = 0x4600;
constexpr std::uint16_t kCameraObject = 0x4700;

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kPointSize = 12;
constexpr std::size_t kTexelSize = 8;
// Three corner indices and a flags word.
constexpr std::size_t kFaceSize = 8;
// lib3ds reads names into 64-byte fields.
constexpr std::size_t kMaxNameLength = 63;
// lib3ds links each record into a list sorted by name, walking the list on every insert, so a
// file of many small records would keep it busy for hours. Far more than any model needs.
constexpr std::size_t kMaxRecordsPerList = 10000;

struct Chunk {
    std::uint16_t id;
    std::size_t begin;
    std::size_t dataBegin;
    std::size_t end;
};

std::string hex(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

std::string describe(const Chunk& chunk)
{
    return "chunk " + hex(chunk.id) + " at byte " + std::to_string(chunk.begin);
}

// The one chunk each chunk the walk reads belongs in. Found anywhere else, in a chunk the walk
// reads, it is a sign of damage (a length that swallowed a neighbour, nested copies), which
// would otherwise lose it silently.
std::optional<std::uint16_t> parentOf(std::uint16_t id)
{
    switch (id) {
    case kMain:
        return std::uint16_t{0};
    case kMeshData:
        return kMain;
    case kMaterialEntry:
    case kNamedObject:
        return kMeshData;
    case kMaterialName:
    case kTextureMap:
        return kMaterialEntry;
    case kMapName:
        return kTextureMap;
    case kTriangleObject:
        return kNamedObject;
    case kPointArray:
    case kFaceArray:
    case kTexelArray:
        return kTriangleObject;
    default:
        return std::nullopt;
    }
}

// One walk over one file. Every check writes m_problem and returns false; the caller stops.
class Walker {
public:
    Walker(const std::string& bytes, ThreeDsContents& contents) : m_in(bytes), m_contents(contents) {}

    std::string run()
    {
        m_contents = ThreeDsContents();
        if (m_in.size() < kHeaderSize)
            return "the file is shorter than a chunk header";
        if (word(0) != kMain)
            return "the file does not start with a 3DS main chunk";
        if (dword(2) != m_in.size())
            return "the main chunk is " + std::to_string(dword(2)) + " bytes long but the file has "
                   + std::to_string(m_in.size());
        const Chunk root{kMain, 0, kHeaderSize, m_in.size()};
        const std::size_t at = open(kMain);
        bool hasMeshData = false;
        if (!walkChildren(root, root.dataBegin, [this, &hasMeshData](const Chunk& child) {
                hasMeshData = hasMeshData || child.id == kMeshData;
                return child.id != kMeshData || walkMeshData(child);
            }))
            return m_problem;
        close(at);
        // Damage to its identifier would otherwise read as a file of no meshes.
        if (!hasMeshData)
            return "the file has no mesh data chunk (" + hex(kMeshData) + ")";
        return {};
    }

private:
    std::uint16_t word(std::size_t at) const
    {
        return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
    }
    std::uint32_t dword(std::size_t at) const
    {
        return static_cast<std::uint32_t>(word(at)) | static_cast<std::uint32_t>(word(at + 2)) << 16;
    }
    float real(std::size_t at) const
    {
        const std::uint32_t bits = dword(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    unsigned byte(std::size_t at) const { return static_cast<unsigned char>(m_in[at]); }

    bool fail(std::string problem)
    {
        m_problem = std::move(problem);
        return false;
    }

    // Walks the chunks that fill parent from offset on, checking that each has a whole header
    // and ends within parent, and hands each to visit.
    template <typename Visit>
    bool walkChildren(const Chunk& parent, std::size_t offset, Visit visit)
    {
        while (offset < parent.end) {
            if (parent.end - offset < kHeaderSize)
                return fail("the chunk at byte " + std::to_string(offset) + " is shorter than its 6-byte header");
            const std::uint32_t length = dword(offset + 2);
            const Chunk child{word(offset), offset, offset + kHeaderSize, offset + length};
            if (length < kHeaderSize)
                return fail(describe(child) + " is shorter than its 6-byte header");
            if (length > parent.end - offset)
                return fail(describe(child) + " reaches past its parent");
            const std::optional<std::uint16_t> belongsIn = parentOf(child.id);
            if (belongsIn && *belongsIn != parent.id)
                return fail(describe(child) + " does not belong in chunk " + hex(parent.id) + " at byte "
                            + std::to_string(parent.begin));
            if (!visit(child))
                return false;
            offset = child.end;
        }
        return true;
    }

    // Reads the zero-terminated name that starts at from and ends before chunk's end;
    // next is set to the byte after its zero.
    bool readName(const Chunk& chunk, std::size_t from, std::string& name, std::size_t& next)
    {
        const void* zero = std::memchr(m_in.data() + from, '\0', chunk.end - from);
        if (!zero)
            return fail(describe(chunk) + " holds a name without its terminating zero");
        const std::size_t length = static_cast<const char*>(zero) - (m_in.data() + from);
        if (length > kMaxNameLength)
            return fail(describe(chunk) + " holds a name longer than 63 bytes");
        name.assign(m_in, from, length);
        next = from + length + 1;
        return true;
    }

    // Reads the 16-bit record count at the start of chunk and checks that the records fit;
    // when nothing may follow them (isWhole), that they fill it exactly.
    bool readCount(const Chunk& chunk, std::size_t recordSize, bool isWhole, std::size_t& count)
    {
        if (chunk.end - chunk.dataBegin < 2)
            return fail(describe(chunk) + " is too short for its record count");
        count = word(chunk.dataBegin);
        const std::size_t room = chunk.end - chunk.dataBegin - 2;
        if (count * recordSize > room)
            return fail(describe(chunk) + ": its " + std::to_string(count) + " records do not fit the chunk");
        if (isWhole && count * recordSize != room)
            return fail(describe(chunk) + ": its " + std::to_string(count) + " records take "
                        + std::to_string(count * recordSize) + " bytes, but it holds " + std::to_string(room));
        return true;
    }

    bool checkFinite(const Chunk& chunk, std::size_t from, std::size_t floats)
    {
        for (std::size_t i = 0; i < floats; ++i) {
            if (!std::isfinite(real(from + 4 * i)))
                return fail(describe(chunk) + " holds a coordinate that is not a finite number");
        }
        return true;
    }

    // Output: chunks are opened and closed around their children; the length is filled in
    // on closing.
    std::size_t open(std::uint16_t id)
    {
        const std::size_t at = m_contents.checkedBytes.size();
        m_contents.checkedBytes.append(kHeaderSize, '\0');
        m_contents.checkedBytes[at] = static_cast<char>(id & 0xFF);
        m_contents.checkedBytes[at + 1] = static_cast<char>(id >> 8);
        return at;
    }
    void append(std::size_t from, std::size_t to) { m_contents.checkedBytes.append(m_in, from, to - from); }
    void close(std::size_t at)
    {
        const std::uint32_t length = static_cast<std::uint32_t>(m_contents.checkedBytes.size() - at);
        for (int i = 0; i < 4; ++i)
            m_contents.checkedBytes[at + 2 + i] = static_cast<char>(length >> (8 * i) & 0xFF);
    }
    void copy(std::uint16_t id, std::size_t from, std::size_t to)
    {
        const std::size_t at = open(id);
        append(from, to);
        close(at);
    }

    // A chunk of the mesh data that holds a name and then a mesh, light or camera chunk that
    // fills it: a named object whose identifier was damaged, which would otherwise be skipped.
    bool looksLikeNamedObject(const Chunk& chunk) const
    {
        std::size_t at = chunk.dataBegin;
        while (at < chunk.end && at - chunk.dataBegin <= kMaxNameLength && byte(at) != 0)
            ++at;
        at += 1;
        if (at - chunk.dataBegin > kMaxNameLength + 1 || at + kHeaderSize > chunk.end)
            return false;
        const std::uint16_t id = word(at);
        return (id == kTriangleObject || id == kLightObject || id == kCameraObject) && at + dword(at + 2) == chunk.end;
    }

    // A chunk of a mesh, of none of the kinds a mesh holds, that is a count and that many face
    // records, alone or followed by chunks that fill it: a face list whose identifier was
    // damaged, which would otherwise leave the mesh without its faces.
    bool looksLikeFaceList(const Chunk& chunk) const
    {
        constexpr std::uint16_t kPointFlags = 0x4111;
        constexpr std::uint16_t kMeshMatrix = 0x4160;
        constexpr std::uint16_t kMeshColour = 0x4165;
        constexpr std::uint16_t kMeshTextureInfo = 0x4170;
        const std::size_t size = chunk.end - chunk.dataBegin;
        const bool isOwnKind = (chunk.id == kPointFlags && size >= 2 && size == 2 + 2 * std::size_t{word(chunk.dataBegin)})
                               || (chunk.id == kMeshMatrix && size == 48) || (chunk.id == kMeshColour && size == 1)
                               || chunk.id == kMeshTextureInfo;
        if (parentOf(chunk.id) || isOwnKind || size < 2)
            return false;
        const std::size_t count = word(chunk.dataBegin);
        std::size_t at = chunk.dataBegin + 2 + kFaceSize * count;
        if (count == 0 || at > chunk.end)
            return false;
        while (at + kHeaderSize <= chunk.end && dword(at + 2) >= kHeaderSize && dword(at + 2) <= chunk.end - at)
            at += dword(at + 2);
        return at == chunk.end;
    }

    bool walkMeshData(const Chunk& data)
    {
        const std::size_t at = open(kMeshData);
        const bool sound = walkChildren(data, data.dataBegin, [this](const Chunk& child) {
            if (child.id == kMaterialEntry)
                return walkMaterial(child);
            if (child.id == kNamedObject)
                return walkNamedObject(child);
            if (looksLikeNamedObject(child))
                return fail(describe(child) + " holds a named object under another identifier");
            return true;
        });
        close(at);
        return sound;
    }

    // A name chunk of its own (material, map name): the name must be the whole record.
    bool walkNameChunk(const Chunk& chunk, std::optional<std::string>& name)
    {
        if (name)
            return fail(describe(chunk) + " repeats a name");
        std::string text;
        std::size_t next = 0;
        if (!readName(chunk, chunk.dataBegin, text, next))
            return false;
        if (next != chunk.end)
            return fail(describe(chunk) + " holds more than its name");
        copy(chunk.id, chunk.dataBegin, next);
        name = text;
        return true;
    }

    bool walkMaterial(const Chunk& material)
    {
        const std::size_t at = open(kMaterialEntry);
        std::optional<std::string> name;
        std::optional<std::string> textureName;
        bool hasTextureMap = false;
        const bool sound = walkChildren(material, material.dataBegin, [&](const Chunk& child) {
            if (child.id == kMaterialName)
                return walkNameChunk(child, name);
            if (child.id != kTextureMap)
                return true;
            if (hasTextureMap)
                return fail(describe(child) + " repeats the first texture map");
            hasTextureMap = true;
            return walkTextureMap(child, textureName);
        });
        close(at);
        if (!sound)
            return false;
        if (m_contents.materialNames.size() == kMaxRecordsPerList)
            return fail("the file holds more than " + std::to_string(kMaxRecordsPerList) + " materials");
        m_contents.materialNames.push_back(name.value_or(std::string()));
        m_contents.textureNames.push_back(textureName.value_or(std::string()));
        m_contents.materialChunks.push_back({at, m_contents.checkedBytes.size()});
        return true;
    }

    bool walkTextureMap(const Chunk& map, std::optional<std::string>& name)
    {
        const std::size_t at = open(kTextureMap);
        const bool sound = walkChildren(map, map.dataBegin, [&](const Chunk& child) {
            return child.id != kMapName || walkNameChunk(child, name);
        });
        close(at);
        return sound;
    }

    bool walkNamedObject(const Chunk& object)
    {
        std::string name;
        std::size_t childrenBegin = 0;
        if (!readName(object, object.dataBegin, name, childrenBegin))
            return false;
        const std::size_t at = open(kNamedObject);
        append(object.dataBegin, childrenBegin);
        bool hasMesh = false;
        bool isLightOrCamera = false;
        const bool sound = walkChildren(object, childrenBegin, [&](const Chunk& child) {
            isLightOrCamera = isLightOrCamera || child.id == kLightObject || child.id == kCameraObject;
            if (child.id != kTriangleObject)
                return true;
            if (hasMesh)
                return fail(describe(child) + " is a second mesh in one named object");
            hasMesh = true;
            return walkTriangleObject(child, name);
        });
        close(at);
        if (!sound)
            return false;
        // A named object is a mesh, a light or a camera: one that is none has lost its kind.
        if (!hasMesh && !isLightOrCamera)
            return fail(describe(object) + ": object \"" + name + "\" is no mesh, light or camera");
        if (hasMesh)
            m_contents.meshChunks.push_back({at, m_contents.checkedBytes.size()});
        return true;
    }

    // A list chunk of a mesh: a count and that many records, kept once per mesh; isWhole when
    // no sub-chunks follow the records.
    bool walkRecords(const Chunk& chunk, std::size_t recordSize, bool isWhole, std::optional<std::size_t>& count)
    {
        if (count)
            return fail(describe(chunk) + " repeats a list the mesh already has");
        std::size_t n = 0;
        if (!readCount(chunk, recordSize, isWhole, n))
            return false;
        count = n;
        return true;
    }

    bool walkTriangleObject(const Chunk& object, const std::string& name)
    {
        const std::size_t at = open(kTriangleObject);
        std::optional<std::size_t> points;
        std::optional<std::size_t> texels;
        std::optional<std::size_t> faces;
        std::size_t facesBegin = 0;
        Chunk facesChunk{};
        const bool sound = walkChildren(object, object.dataBegin, [&](const Chunk& child) {
            const std::size_t records = child.dataBegin + 2;
            switch (child.id) {
            case kPointArray:
                if (!walkRecords(child, kPointSize, true, points) || !checkFinite(child, records, 3 * *points))
                    return false;
                copy(child.id, child.dataBegin, records + kPointSize * *points);
                return true;
            case kTexelArray:
                if (!walkRecords(child, kTexelSize, true, texels) || !checkFinite(child, records, 2 * *texels))
                    return false;
                copy(child.id, child.dataBegin, records + kTexelSize * *texels);
                return true;
            case kFaceArray: {
                if (!walkRecords(child, kFaceSize, false, faces))
                    return false;
                facesChunk = child;
                // Material groups and smoothing follow the faces; ORVA uses neither, so they
                // are checked as chunks and left out.
                const std::size_t end = records + kFaceSize * *faces;
                if (!walkChildren(child, end, [](const Chunk&) { return true; }))
                    return false;
                copy(child.id, child.dataBegin, end);
                facesBegin = records;
                return true;
            }
            default:
                if (!faces && looksLikeFaceList(child))
                    return fail(describe(child) + " holds a face list under another identifier");
                // The mesh matrix is left out too: the stored points are used as they are.
                return true;
            }
        });
        close(at);
        if (!sound)
            return false;
        if (faces && !points)
            return fail(describe(facesChunk) + ": mesh \"" + name + "\" has faces but no point list");
        const std::size_t pointCount = points.value_or(0);
        if (texels && *texels != pointCount)
            return fail("mesh \"" + name + "\" has " + std::to_string(*texels) + " texture coordinates for "
                        + std::to_string(pointCount) + " points");
        for (std::size_t face = 0; face < faces.value_or(0); ++face) {
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const std::size_t index = word(facesBegin + kFaceSize * face + 2 * corner);
                if (index >= pointCount)
                    return fail("mesh \"" + name + "\": face " + std::to_string(face) + " uses point "
                                + std::to_string(index) + " of " + std::to_string(pointCount));
            }
        }
        if (m_contents.meshNames.size() == kMaxRecordsPerList)
            return fail("the file holds more than " + std::to_string(kMaxRecordsPerList) + " meshes");
        m_contents.meshNames.push_back(name);
        m_contents.meshFaceCounts.push_back(faces.value_or(0));
        return true;
    }

    const std::string& m_in;
    ThreeDsContents& m_contents;
    std::string m_problem;
};

} // namespace

std::string checkThreeDsFile(const std::string& bytes, ThreeDsContents& contents)
{
    return Walker(bytes, contents).run();
}

std::string threeDsFileOf(std::string_view meshDataChunk)
{
    auto header = [](std::uint16_t id, std::size_t length) {
        std::string bytes(kHeaderSize, '\0');
        bytes[0] = static_cast<char>(id & 0xFF);
        bytes[1] = static_cast<char>(id >> 8);
        for (int i = 0; i < 4; ++i)
            bytes[2 + i] = static_cast<char>(length >> (8 * i) & 0xFF);
        return bytes;
    };
    const std::size_t dataLength = kHeaderSize + meshDataChunk.size();
    std::string file = header(kMain, kHeaderSize + dataLength) + header(kMeshData, dataLength);
    file.append(meshDataChunk);
    return file;
}
