#pragma once

#include <cstddef>
#include <ios>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

// The text of a seekable stream from its position to its end, seen through a window that
// moves along as it is read, so that a large file is never held whole: the buffer of a token
// reader (text/tokenreader.h) for readers that look ahead and come back. It has the buffer
// interface of MemoryBuffer, with positions counted from where the text starts.
//
// The window ends just after white space, unless it reaches the end of the text, so that no
// word or number runs past its end: the reader's scans over memory stop inside it, and only
// the skipping of white space meets its end, where refill() moves it on. A word longer than
// the window makes the window larger. A seek inside the window moves within it; one outside
// it is read from the stream when the text there is first wanted, so that a look at the end
// and back costs nothing.
class StreamWindow {
public:
    static constexpr std::size_t kDefaultBytes = std::size_t(1) << 20;

    // False, the stream untouched, for a stream that is not good or cannot seek. The stream
    // is read through its buffer until handBack.
    bool open(std::istream& in, std::size_t windowBytes = kDefaultBytes);

    int sgetc()
    {
        if (m_next == m_end && !refill())
            return std::char_traits<char>::eof();
        return static_cast<unsigned char>(*m_next);
    }
    int sbumpc()
    {
        if (m_next == m_end && !refill())
            return std::char_traits<char>::eof();
        return static_cast<unsigned char>(*m_next++);
    }
    const char* position() const { return m_next; }
    const char* end() const { return m_end; }
    void setPosition(const char* next) { m_next = next; }
    // At the window's end: the text after it in the window, or the text at the place a seek
    // went to. False, nothing changed, at the end of the text.
    bool refill();

    // As std::streambuf seeks: -1, the position unchanged, for a target outside the text.
    std::streampos pubseekoff(std::streamoff offset, std::ios_base::seekdir direction, std::ios_base::openmode mode);
    std::streampos pubseekpos(std::streampos position, std::ios_base::openmode mode)
    {
        return pubseekoff(std::streamoff(position), std::ios_base::beg, mode);
    }

    // Leaves the stream as the same extractions on it would have: at the offset reached,
    // with state.
    void handBack(std::istream& in, std::streamoff reached, std::ios_base::iostate state) const;

private:
    std::streamoff offsetOfNext() const;
    // Reads on from the stream until the window holds white space or the end of the text.
    void fill();

    std::streambuf* m_source = nullptr;
    std::streampos m_start = std::streampos(-1);
    // The bytes from the start to the end of the text.
    std::streamoff m_length = 0;
    std::unique_ptr<char[]> m_storage;
    std::size_t m_capacity = 0;
    // The text held: m_filled bytes from offset m_heldFrom; the window is its first m_cut.
    std::streamoff m_heldFrom = 0;
    std::size_t m_filled = 0;
    std::size_t m_cut = 0;
    const char* m_next = nullptr;
    const char* m_end = nullptr;
    // Where a seek outside the window went, until the text there is read; -1 for none.
    std::streamoff m_pending = -1;
};
