/*
 * Opens a regular file of bounded size and serves it as a seekable stream. InputFile::open checks
 * the path, opens it, checks the descriptor again and hands it to a Buffer, which owns it from
 * then on. The Buffer reads by absolute offset, and its place in the file follows from m_start and
 * the get pointer, so whatever changes one must keep the other in step. The size is fixed at
 * opening: bytes appended later are not seen.
 */
#include "io/inputfile.h"

#include "io/filekind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

// "is a folder", "is a FIFO, not a regular file": why a file of that kind is not read.
std::string kindProblem(const FileKind& kind)
{
    // An empty answer means either a readable file or a missing one, so callers must look at the
    // type as well.
    switch (kind.type) {
    case FileKind::Type::Missing:
        return {};
    case FileKind::Type::Unreachable:
        return systemErrorText(kind.error);
    case FileKind::Type::Folder:
        return "is a folder";
    case FileKind::Type::Special:
        return std::string("is ") + kind.specialName + ", not a regular file";
    case FileKind::Type::Regular:
        // A file of exactly kMaxInputBytes is still accepted.
        if (kind.size > kMaxInputBytes)
            return kInputTooLargeProblem;
        return {};
    }
    return {};
}

} // namespace

// Reads the descriptor from a fixed size on, through one buffer; seeks anywhere within the
// size, which is all the stream holds.
class InputFile::Buffer : public std::streambuf {
public:
    ~Buffer() override
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }

    // Takes over the descriptor, which the destructor closes. The get area starts empty, so the
    // first read goes to underflow or xsgetn.
    void attach(int descriptor, std::uint64_t size)
    {
        m_descriptor = descriptor;
        m_size = size;
        m_bytes.resize(kBufferBytes);
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data());
    }
    std::uint64_t size() const { return m_size; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // Must be taken before setg, because position() is computed from the old get area.
        m_start = position();
        const std::size_t got = readAt(m_start, m_bytes.data(), m_bytes.size());
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + got);
        return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

    // Large reads (a reader taking the whole text at once) skip the buffer.
    std::streamsize xsgetn(char* target, std::streamsize count) override
    {
        // First hands out what is already buffered, then reads the rest straight into the target.
        // With 100 bytes left of a first full buffer, a read of 1000 copies 100 and fetches 900
        // from offset 65536.
        std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
        std::memcpy(target, gptr(), static_cast<std::size_t>(done));
        gbump(static_cast<int>(done));
        if (done == count)
            return done;
        const std::uint64_t from = position();
        const std::size_t got = readAt(from, target + done, static_cast<std::size_t>(count - done));
        // With the get area empty, m_start alone is the position, so it must move past the bytes
        // just delivered: to 66436 in that example.
        m_start = from + got;
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data());
        return done + static_cast<std::streamsize>(got);
    }

    // Asking for the position also comes through here, as an offset of 0 from the current place,
    // and so drops the buffered bytes through seekpos.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override
    {
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? static_cast<off_type>(position())
                                                                : static_cast<off_type>(m_size);
        return seekpos(pos_type(base + offset), mode);
    }

    pos_type seekpos(pos_type target, std::ios_base::openmode) override
    {
        const off_type at = off_type(target);
        // The end itself is a valid target, where the next read finds nothing. A refused seek
        // leaves the position as it was.
        if (at < 0 || static_cast<std::uint64_t>(at) > m_size)
            return pos_type(off_type(-1));
        m_start = static_cast<std::uint64_t>(at);
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data());
        return target;
    }

private:
    // The file offset of the next byte to be read, not of the end of what is buffered.
    std::uint64_t position() const { return m_start + static_cast<std::uint64_t>(gptr() - eback()); }

    // Reads what there is of count bytes at offset, never past the size.
    std::size_t readAt(std::uint64_t offset, char* target, std::size_t count) const
    {
        if (offset >= m_size)
            return 0;
        // With a size of 100, an offset of 90 and a count of 65536, this leaves 10.
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - offset));
        std::size_t done = 0;
        while (done < count) {
            // pread may deliver less than asked, hence the loop. It leaves the descriptor's own
            // offset alone, so m_start stays the only record of the position.
            const ssize_t got = pread(m_descriptor, target + done, count - done, static_cast<off_t>(offset + done));
            // Interrupted by a signal before any byte was read: the same read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    int m_descriptor = -1;
    std::uint64_t m_size = 0;
    std::vector<char> m_bytes;
    // The file offset of the buffer's first byte.
    std::uint64_t m_start = 0;
};

InputFile::InputFile() : m_buffer(std::make_unique<Buffer>()), m_stream(nullptr) {}

// Defined here because destroying the unique_ptr needs the complete Buffer type.
InputFile::~InputFile() = default;

// A missing file gives false with an empty problem; other failures give a reason.
bool InputFile::open(const std::string& path, std::string& problem)
{
    // Detached first, so that the stream never points to a Buffer that is replaced below, and has
    // none if opening fails.
    m_stream.rdbuf(nullptr);
    const FileKind named = fileKind(path);
    problem = kindProblem(named);
    if (named.type != FileKind::Type::Regular || !problem.empty())
        return false;
    // O_NONBLOCK keeps open from waiting for a writer if a FIFO has taken the path's place since
    // the check. O_NOCTTY and O_CLOEXEC keep a terminal from becoming the controlling one and the
    // descriptor from passing to executed programs.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        // A file removed since the check above counts as missing, like one that was never there.
        problem = errno == ENOENT ? std::string() : systemErrorText(errno);
        return false;
    }
    // The path may name another file by now, so what counts is the kind and size of the file
    // actually open.
    const FileKind opened = openFileKind(descriptor);
    problem = kindProblem(opened);
    if (opened.type != FileKind::Type::Regular || !problem.empty()) {
        if (problem.empty())
            problem = "the file changed while it was opened";
        // No Buffer owns the descriptor yet, so it has to be closed here.
        close(descriptor);
        return false;
    }
    // Replacing the old Buffer closes the descriptor of a file opened before.
    m_buffer = std::make_unique<Buffer>();
    m_buffer->attach(descriptor, opened.size);
    m_stream.rdbuf(m_buffer.get());
    m_stream.clear();
    return true;
}

std::uint64_t InputFile::size() const
{
    return m_buffer->size();
}

// Peeks at the file's start and puts the position back. It works on the buffer directly, so the
// stream's state flags do not change.
std::string InputFile::head(std::size_t count)
{
    std::streambuf& buffer = *m_buffer;
    const std::streampos here = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    // Bounded by the file's size, so a large count on a 12-byte file allocates 12 bytes.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(count, size())), '\0');
    buffer.pubseekpos(0, std::ios_base::in);
    // Cut to what was really read, which is less if the file has shrunk since it was opened.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, buffer.sgetn(bytes.data(), static_cast<std::streamsize>(bytes.size())))));
    buffer.pubseekpos(here, std::ios_base::in);
    return bytes;
}
