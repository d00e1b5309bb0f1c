/*
 * Finds out what a path or an open descriptor refers to, and whether a path lies inside a folder.
 * fileKind and openFileKind differ only in the system call; both pass its result to kindOf, so
 * their answers can be compared field by field. liesInFolder resolves both paths first and then
 * compares them part by part.
 */
#include "io/filekind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace {

const char* specialFileName(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Reads errno, so it must be called directly after the stat or fstat whose result it gets.
FileKind kindOf(int statResult, const struct stat& status)
{
    FileKind kind;
    if (statResult != 0) {
        // As stat follows links, a link to a target that does not exist counts as Missing too.
        kind.type = errno == ENOENT ? FileKind::Type::Missing : FileKind::Type::Unreachable;
        kind.error = errno;
        return kind;
    }
    kind.device = status.st_dev;
    kind.inode = status.st_ino;
    kind.size = static_cast<std::uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode)) {
        kind.type = FileKind::Type::Regular;
    } else if (S_ISDIR(status.st_mode)) {
        kind.type = FileKind::Type::Folder;
    } else {
        kind.type = FileKind::Type::Special;
        kind.specialName = specialFileName(status.st_mode);
        kind.isFifo = S_ISFIFO(status.st_mode);
    }
    return kind;
}

} // namespace

FileKind fileKind(const std::string& path)
{
    struct stat status {};
    const int result = stat(path.c_str(), &status);
    return kindOf(result, status);
}

FileKind openFileKind(int descriptor)
{
    struct stat status {};
    const int result = fstat(descriptor, &status);
    return kindOf(result, status);
}

std::string systemErrorText(int error)
{
    // Copied into a string at once, as a later strerror call may overwrite the text.
    return std::strerror(error);
}

bool liesInFolder(const std::string& path, const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path resolvedFolder = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    if (error)
        return false;
    // Unlike canonical, this accepts a path whose last parts do not exist yet.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    // Whole path components are compared, not characters: /a/bc does not lie in /a/b. The folder
    // itself does not count as inside, since something must remain after the folder's parts.
    const auto [folderEnd, pathAt] = std::mismatch(resolvedFolder.begin(), resolvedFolder.end(), resolved.begin(), resolved.end());
    return folderEnd == resolvedFolder.end() && pathAt != resolved.end();
}
