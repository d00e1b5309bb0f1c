#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A zip archive read as a folder, through libzip: the one place that knows it. An archive is
// input like a model file: it is told by its content, not its suffix (a mod ships under the
// game's own suffix), and its entries are read into memory, never unpacked to disk.
//
// Nothing an archive holds can reach beyond it: an entry named with ".." or an absolute path,
// and a link, is refused and never read, so its name can never become a path on disk. An
// archive of more than kMaxArchiveEntries entries is refused whole; an entry that claims (or
// turns out) to unpack to more than maxEntryBytes(), an encrypted entry and a damaged one are
// refused with the reason when they are read.
//
//     ZipArchive archive;
//     std::string problem;
//     if (!archive.open("mod.wz", problem)) ...            // "is damaged: Not a zip archive"
//     for (const ArchiveEntry& entry : archive.files()) ... // "structs/gate.pie", ...
//     std::string bytes;
//     if (!archive.read("structs/gate.pie", bytes, problem)) ...

// The most entries an archive may have: far beyond any mod, and few enough that its listing
// takes little memory.
constexpr std::uint64_t kMaxArchiveEntries = 100000;

struct ArchiveEntry {
    // The entry's path inside the archive, folders parted by '/', without a leading '/' or
    // "./" parts: "components/bodies/body1.pie".
    std::string name;
    // What the archive says the entry unpacks to.
    std::uint64_t size = 0;
};

// An entry that is never read, with the reason: "its name leads out of the archive", "is a link".
struct RefusedEntry {
    std::string name;
    std::string reason;
};

// Whether the first bytes of a file are those of a zip archive (an empty one included).
bool looksLikeZipArchive(const std::string& head);

class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    // Opens the archive file: a regular file within the input bounds, refused with the reason
    // otherwise (empty when there is no such file), or when it is no zip archive, is damaged
    // or has too many entries. Entries are read from the file as they are asked for.
    bool open(const std::string& path, std::string& problem);
    // The same for an archive held in memory.
    bool openBytes(std::string bytes, std::string& problem);

    // The files of the archive that may be read, in the archive's order; folders are not listed.
    const std::vector<ArchiveEntry>& files() const { return m_files; }
    // The entries that are never read, each with its reason.
    const std::vector<RefusedEntry>& refused() const { return m_refused; }
    // The file of that name (as files() names it), or null.
    const ArchiveEntry* find(const std::string& name) const;

    // The most bytes an entry may unpack to: the input bound, and no more than twice the
    // archive and 16 MiB, so that a small archive cannot unpack to a huge model.
    std::uint64_t maxEntryBytes() const;
    // Reads the file's bytes, at most maxEntryBytes(); false with the reason when it is not in
    // the archive, is refused, encrypted, larger, or damaged.
    bool read(const std::string& name, std::string& bytes, std::string& problem) const;
    // The same with a lower bound of its own (a texture page's).
    bool read(const std::string& name, std::uint64_t maxBytes, std::string& bytes, std::string& problem) const;

private:
    struct Handle;
    void clear();
    // Running out of memory while listing is a refusal like any other.
    bool list(std::string& problem);
    bool listEntries(std::string& problem);

    std::unique_ptr<Handle> m_handle;
    std::uint64_t m_archiveBytes = 0;
    std::vector<ArchiveEntry> m_files;
    // Where each name is in m_files.
    std::unordered_map<std::string, std::size_t> m_byName;
    // The libzip index of each of m_files.
    std::vector<std::uint64_t> m_indices;
    std::vector<RefusedEntry> m_refused;
};
