#include "io/specialoutput.h"

#include "io/filekind.h"
#include "io/pieceoutputbuffer.h"

#include <cerrno>
#include <ostream>

#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Writes through to a descriptor, front to back; it cannot seek, so the 3DS writer puts its
// file together first. The errno of the first failed write is kept.
class DescriptorBuffer : public PieceOutputBuffer {
public:
    explicit DescriptorBuffer(int descriptor) : m_descriptor(descriptor) {}
    int error() const { return m_error; }

protected:
    bool writeOut(const char* data, std::streamsize count) override
    {
        const char* next = data;
        const char* end = data + count;
        while (m_error == 0 && next < end) {
            const ssize_t written = ::write(m_descriptor, next, static_cast<std::size_t>(end - next));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                m_error = written < 0 ? errno : EIO;
            else
                next += written;
        }
        return m_error == 0;
    }

private:
    int m_descriptor;
    int m_error = 0;
};

// A write into a FIFO whose reader has gone raises SIGPIPE, which would end the program; held
// back on this thread while the bytes go out, the write fails with EPIPE ("Broken pipe").
class BrokenPipeHeldBack {
public:
    BrokenPipeHeldBack()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~BrokenPipeHeldBack()
    {
        // Takes the signal the writes raised, if any, so that it is not delivered later.
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&m_pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
    BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
};

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

bool writeIntoSpecialFile(const std::string& path, const ModelWriter& writer, std::string& problem)
{
    // Without O_NONBLOCK, opening a FIFO waits for a reader; with it, there being none is ENXIO.
    const Descriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        problem = error == ENXIO && fileKind(path).isFifo ? "no program reads from the FIFO" : systemErrorText(error);
        return false;
    }
    if (openFileKind(file.get()).type != FileKind::Type::Special) {
        problem = "the file changed while it was opened";
        return false;
    }
    // Once open, writes wait for the reader as writes into a FIFO or device normally do.
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags >= 0)
        fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    const BrokenPipeHeldBack heldBack;
    DescriptorBuffer buffer(file.get());
    std::ostream out(&buffer);
    SaveReport report;
    const bool written = writer(out, report);
    problem = report.error;
    out.flush();
    if (buffer.error() != 0) {
        problem = systemErrorText(buffer.error());
        return false;
    }
    if (!written)
        return false;
    if (!out) {
        problem = "the file could not be written";
        return false;
    }
    return true;
}
