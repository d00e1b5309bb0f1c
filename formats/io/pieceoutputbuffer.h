#pragma once

#include <cstring>
#include <streambuf>
#include <vector>

// An output buffer that gathers what is written into pieces of 64 KiB and hands each to
// writeOut, so that a file's text is never held whole and the file gets few large writes.
// Writes larger than the room left go out directly.
class PieceOutputBuffer : public std::streambuf {
public:
    PieceOutputBuffer() : m_bytes(kPieceBytes) { setp(m_bytes.data(), m_bytes.data() + m_bytes.size()); }

protected:
    static constexpr std::size_t kPieceBytes = 1 << 16;

    // Writes all count bytes, or false when the file takes no more.
    virtual bool writeOut(const char* data, std::streamsize count) = 0;

    // Hands on what is gathered; false when that failed.
    bool drain()
    {
        const bool written = pptr() == pbase() || writeOut(pbase(), pptr() - pbase());
        setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
        return written;
    }

    int_type overflow(int_type c) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        if (count <= epptr() - pptr()) {
            std::memcpy(pptr(), data, static_cast<std::size_t>(count));
            pbump(static_cast<int>(count));
            return count;
        }
        return drain() && writeOut(data, count) ? count : 0;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    std::vector<char> m_bytes;
};
