#pragma once

#include "io/inputlimits.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

// A model file opened for reading, only when it is one: a regular file of at most
// kMaxInputBytes. A folder, device, FIFO or socket is refused before it is opened, so that
// none can feed endless input, block the reader or act on being opened; the file is opened
// without blocking and checked again once open, in case the name changed in between. It
// reads as it was when opened: bytes appended later are not seen.
class InputFile {
public:
    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False with the reason when the file cannot be read; the reason is empty when there is
    // no such file.
    bool open(const std::string& path, std::string& problem);

    // The file's bytes, seekable; valid after a successful open.
    std::istream& stream() { return m_stream; }
    std::uint64_t size() const;
    // Up to count bytes from the start of the file; the stream stays where it was.
    std::string head(std::size_t count);

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
    std::istream m_stream;
};
