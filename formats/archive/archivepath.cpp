#include "archive/archivepath.h"

#include "archive/ziparchive.h"
#include "io/filekind.h"
#include "io/inputfile.h"

#include <sys/stat.h>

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

namespace {

// The archive read last, kept open while its file stays the same, so that reading the models
// of an archive one after another (-r, a browser of its models) opens and checks it once
// rather than once per model.
struct OpenArchive {
    std::string path;
    FileKind file;
    std::int64_t modified = 0;
    ZipArchive archive;
};

std::int64_t modificationTime(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return -1;
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

const ZipArchive* openedArchive(const std::string& path, std::string& problem)
{
    thread_local OpenArchive last;
    const FileKind file = fileKind(path);
    const std::int64_t modified = modificationTime(path);
    if (last.path == path && file.isSameFileAs(last.file) && file.size == last.file.size && modified == last.modified)
        return &last.archive;
    last.path.clear();
    if (!last.archive.open(path, problem)) {
        if (problem.empty())
            problem = "no such archive";
        return nullptr;
    }
    last.path = path;
    last.file = file;
    last.modified = modified;
    return &last.archive;
}

} // namespace

bool isInArchive(const ArchivePath& path)
{
    std::string problem;
    const ZipArchive* archive = openedArchive(path.archive, problem);
    return archive && archive->find(path.entry);
}

bool readArchivedFile(const ArchivePath& path, std::uint64_t maxBytes, std::string& bytes, std::string& problem)
{
    const ZipArchive* archive = openedArchive(path.archive, problem);
    return archive && archive->read(path.entry, maxBytes, bytes, problem);
}
