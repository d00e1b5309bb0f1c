#pragma once

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// An advisory lock on a folder for as long as it lives: saves of the same files into it commit
// one after the other, so that a model file and its side files always come from the same save.
// Without the lock (a file system that has none) the save goes ahead unlocked.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) : m_descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_descriptor >= 0)
            flock(m_descriptor, LOCK_EX);
    }
    ~FolderLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_descriptor;
};
