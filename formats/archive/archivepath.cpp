#include "archive/archivepath.h"

#include "archive/ziparchive.h"
#include "io/filekind.h"
#include "io/inputfile.h"

std::optional<ArchivePath> archivePathOf(const std::string& path)
{
    // A path that names something on disk is that; only one that leads nowhere, or through a
    // file as if it were a folder, may run through an archive.
    const FileKind whole = fileKind(path);
    if (whole.type != FileKind::Type::Missing && whole.type != FileKind::Type::Unreachable)
        return std::nullopt;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        const FileKind kind = fileKind(prefix);
        if (kind.type == FileKind::Type::Folder)
            continue;
        if (kind.type != FileKind::Type::Regular || !isZipArchiveFile(prefix))
            return std::nullopt;
        std::string entry = path.substr(slash + 1);
        while (!entry.empty() && entry.front() == '/')
            entry.erase(0, 1);
        if (entry.empty())
            return std::nullopt;
        return ArchivePath{prefix, entry};
    }
    return std::nullopt;
}

bool isZipArchiveFile(const std::string& path)
{
    InputFile file;
    std::string problem;
    return file.open(path, problem) && looksLikeZipArchive(file.head(4));
}

bool readArchivedFile(const ArchivePath& path, std::uint64_t maxBytes, std::string& bytes, std::string& problem)
{
    ZipArchive archive;
    if (!archive.open(path.archive, problem)) {
        if (problem.empty())
            problem = "no such archive";
        return false;
    }
    return archive.read(path.entry, maxBytes, bytes, problem);
}
