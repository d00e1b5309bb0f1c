#pragma once

#include "io/inputfile.h"

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

// The bytes of a model file to read: a file on disk, opened as io/inputfile.h opens one, or a
// file inside an archive (archivepath.h), read into memory within the archive's bounds.
class ModelSource {
public:
    // False with the reason when the file cannot be read; the reason is empty when there is
    // no such file on disk.
    bool open(const std::string& path, std::string& problem);

    // Valid after a successful open.
    std::istream& stream() { return m_isArchived ? static_cast<std::istream&>(m_memory) : m_file.stream(); }
    std::uint64_t size() const { return m_isArchived ? m_bytes.size() : m_file.size(); }
    // Up to count bytes from the start; the stream stays where it was.
    std::string head(std::size_t count);
    // Whether the file lies inside an archive, and so has no folder on disk beside it.
    bool isArchived() const { return m_isArchived; }

private:
    // Reads and seeks within bytes held elsewhere.
    class MemoryBuffer : public std::streambuf {
    public:
        void attach(const std::string& bytes);

    protected:
        pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override;
        pos_type seekpos(pos_type target, std::ios_base::openmode mode) override;
    };

    InputFile m_file;
    std::string m_bytes;
    MemoryBuffer m_buffer;
    std::istream m_memory{nullptr};
    bool m_isArchived = false;
};
