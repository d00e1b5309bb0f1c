#pragma once

#include <cstdint>
#include <string>

// What a path names, as stat(2) sees it after following symbolic links. Saving and reading
// decide by it: only a regular file is read, only a regular file is replaced through a
// temporary file, and a device or FIFO is written into as it is.
struct FileKind {
    enum class Type { Missing, Regular, Folder, Special, Unreachable };
    Type type = Type::Missing;
    // For Unreachable: the errno of stat (a name too long, a loop of links, no permission).
    int error = 0;
    // The file itself, to tell two names of one file apart from two files.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    // For Special: "a FIFO", "a character device", "a block device", "a socket".
    const char* specialName = "";
    bool isFifo = false;

    bool isSameFileAs(const FileKind& other) const
    {
        return type != Type::Missing && type != Type::Unreachable && other.type == type && device == other.device
               && inode == other.inode;
    }
};

FileKind fileKind(const std::string& path);
// The same for a file already open, as fstat(2) sees it.
FileKind openFileKind(int descriptor);

// Whether path, with every symbolic link on the way followed, lies inside folder (also
// resolved): what a model refers to beside itself is read only from its own folder.
bool liesInFolder(const std::string& path, const std::string& folder);

// The system's text for an errno value: "No space left on device".
std::string systemErrorText(int error);
