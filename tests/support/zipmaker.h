#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Zip archives made by hand for the tests, byte by byte, so that a test can make one as no
// archiver would: an entry that claims another size than it unpacks to, a damaged checksum,
// a name that leads out of the archive, a link, an encrypted entry.
struct ZipEntry {
    std::string name;
    std::string bytes;
    bool deflated = false;
    // Written into the headers instead of the true sizes when set.
    std::int64_t claimedSize = -1;
    bool wrongChecksum = false;
    bool isLink = false;
    // The general-purpose flag of traditional zip encryption (the bytes are not encrypted).
    bool isEncrypted = false;
};

namespace zipmaker {

inline void put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

inline void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// The raw deflate stream of bytes, as a zip entry holds it.
inline std::string deflate(const std::string& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    ::deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace zipmaker

// The archive of the entries, in their order.
inline std::string makeZip(const std::vector<ZipEntry>& entries)
{
    using zipmaker::put16;
    using zipmaker::put32;
    std::string archive;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        const std::string data = entry.deflated ? zipmaker::deflate(entry.bytes) : entry.bytes;
        std::uint32_t checksum = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), static_cast<uInt>(entry.bytes.size())));
        if (entry.wrongChecksum)
            checksum ^= 0x5a5a5a5a;
        const std::uint64_t claimed =
            static_cast<std::uint64_t>(entry.claimedSize >= 0 ? entry.claimedSize : static_cast<std::int64_t>(entry.bytes.size()));
        // A size beyond 32 bits goes into the zip64 extra field, both sizes marked in the header.
        const bool isZip64 = claimed >= 0xffffffffu;
        std::string extra;
        if (isZip64) {
            put16(extra, 0x0001);
            put16(extra, 16);
            put32(extra, static_cast<std::uint32_t>(claimed));
            put32(extra, static_cast<std::uint32_t>(claimed >> 32));
            put32(extra, static_cast<std::uint32_t>(data.size()));
            put32(extra, 0);
        }
        const std::uint32_t size = isZip64 ? 0xffffffffu : static_cast<std::uint32_t>(claimed);
        const std::uint32_t packedSize = isZip64 ? 0xffffffffu : static_cast<std::uint32_t>(data.size());
        const std::uint32_t flags = entry.isEncrypted ? 1 : 0;
        const std::uint32_t method = entry.deflated ? 8 : 0;
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        auto common = [&](std::string& out) {
            put16(out, 20);
            put16(out, flags);
            put16(out, method);
            put16(out, 0);
            put16(out, 0x21);
            put32(out, checksum);
            put32(out, packedSize);
            put32(out, size);
            put16(out, static_cast<std::uint32_t>(entry.name.size()));
            put16(out, static_cast<std::uint32_t>(extra.size()));
        };
        put32(archive, 0x04034b50);
        common(archive);
        archive += entry.name;
        archive += extra;
        archive += data;

        put32(directory, 0x02014b50);
        put16(directory, 0x0300 | 20); // made on Unix
        common(directory);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        const std::uint32_t mode = entry.isLink ? 0120777 : 0100644;
        put32(directory, mode << 16);
        put32(directory, offset);
        directory += entry.name;
        directory += extra;
    }
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // More entries than the end record counts need the zip64 end record and its locator.
    const bool isZip64 = entries.size() >= 0xffff;
    if (isZip64) {
        const std::uint32_t recordOffset = static_cast<std::uint32_t>(archive.size());
        put32(archive, 0x06064b50);
        put32(archive, 44);
        put32(archive, 0);
        put16(archive, 0x0300 | 45);
        put16(archive, 45);
        put32(archive, 0);
        put32(archive, 0);
        for (int twice = 0; twice < 2; ++twice) {
            put32(archive, static_cast<std::uint32_t>(entries.size()));
            put32(archive, 0);
        }
        put32(archive, static_cast<std::uint32_t>(directory.size()));
        put32(archive, 0);
        put32(archive, directoryOffset);
        put32(archive, 0);
        put32(archive, 0x07064b50);
        put32(archive, 0);
        put32(archive, recordOffset);
        put32(archive, 0);
        put32(archive, 1);
    }
    const std::uint32_t shownCount = isZip64 ? 0xffff : static_cast<std::uint32_t>(entries.size());
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, shownCount);
    put16(archive, shownCount);
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}
