/*
 * Serves a model's bytes through one stream, whether they come from disk or from an archive entry.
 * open() asks archivePathOf() first: an archived file is read whole into m_bytes and streamed
 * through MemoryBuffer, anything else goes to m_file. m_isArchived then decides which of the two
 * the other methods use.
 */
#include "archive/modelsource.h"

#include "archive/archivepath.h"
#include "io/inputlimits.h"

#include <optional>

bool ModelSource::open(const std::string& path, std::string& problem)
{
    m_isArchived = false;
    if (const std::optional<ArchivePath> archived = archivePathOf(path)) {
        if (!readArchivedFile(*archived, kMaxInputBytes, m_bytes, problem))
            return false;
        m_isArchived = true;
        m_buffer.attach(m_bytes);
        // m_memory is built on a null buffer and can read nothing until it is given this one.
        m_memory.rdbuf(&m_buffer);
        m_memory.clear();
        return true;
    }
    return m_file.open(path, problem);
}

std::string ModelSource::head(std::size_t count)
{
    if (!m_isArchived)
        return m_file.head(count);
    return m_bytes.substr(0, count);
}

void ModelSource::MemoryBuffer::attach(const std::string& bytes)
{
    char* start = const_cast<char*>(bytes.data());
    setg(start, start, start + bytes.size());
}

ModelSource::MemoryBuffer::pos_type ModelSource::MemoryBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                                        std::ios_base::openmode mode)
{
    const off_type base = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? gptr() - eback()
                                                            : egptr() - eback();
    return seekpos(pos_type(base + offset), mode);
}

ModelSource::MemoryBuffer::pos_type ModelSource::MemoryBuffer::seekpos(pos_type target, std::ios_base::openmode)
{
    const off_type at = off_type(target);
    // The end itself is a valid target: in 100 bytes, 100 is accepted and 101 fails with -1.
    if (at < 0 || at > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + at, egptr());
    return target;
}
