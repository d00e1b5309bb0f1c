#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Paths that run through an archive: "mods/tanks.wz/structs/gate.pie" names the entry
// structs/gate.pie of the archive mods/tanks.wz, which is a file (told a zip archive by its
// content, whatever its suffix), not a folder. Such a path is only ever read: nothing is
// written into an archive.

struct ArchivePath {
    // The archive file on disk.
    std::string archive;
    // The entry's name inside it, as ZipArchive::files() names it.
    std::string entry;
};

// The archive and entry the path names, when a part of it before its last one is a regular
// file that is a zip archive; none for a path that names something on disk, or leads through
// no archive.
std::optional<ArchivePath> archivePathOf(const std::string& path);

// Whether the file is a zip archive, by its first bytes; false when it cannot be read.
bool isZipArchiveFile(const std::string& path);

// Whether the archive has a file of the entry's name that may be read (ZipArchive::files()).
bool isInArchive(const ArchivePath& path);

// Reads the entry the path names into bytes, at most maxBytes (and the archive's own bound);
// false with the reason when the archive or its entry cannot be read. The archive read last on
// the thread stays open while its file is unchanged, so the models of one archive read one
// after another open it once.
bool readArchivedFile(const ArchivePath& path, std::uint64_t maxBytes, std::string& bytes, std::string& problem);
