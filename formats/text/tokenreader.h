#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <streambuf>
#include <type_traits>

#include "text/streamwindow.h"

class MemoryBuffer;
class StreamWindow;

// Formatted extraction without the per-call cost of std::istream: reads from a buffer (a
// std::streambuf, or MemoryBuffer below) and accepts, rejects and converts exactly as
// operator>> of std::istream does with the classic locale and default flags (skipws, decimal,
// noboolalpha). The grammar and the failure values follow libstdc++'s num_get: a number is
// taken as far as its characters fit ([+-] digits [. digits] [e [+-] digits]), and fails when
// that text is not a whole number of the type; overflow fails with the type's limit as value.
//
// Buffer needs int sgetc() (the next character, or EOF) and int sbumpc() (take it); a buffer
// in memory also position(), end(), setPosition() and refill() (bring the text after end(),
// false at the end of the text).
//
// The bodies: text/tokenreaderimpl.h holds the general extraction, character by character
// through the buffer; text/tokenfastpaths.h the shortcuts over memory and what they must match.

template <typename Buffer>
class BasicTokenReader {
    // Over characters in memory, all of them or a window of them.
    static constexpr bool kInMemory = std::is_same_v<Buffer, MemoryBuffer> || std::is_same_v<Buffer, StreamWindow>;

public:
    explicit BasicTokenReader(Buffer& buffer, bool startsFailed = false) : m_buffer(buffer), m_fail(startsFailed) {}

    // The state as std::istream reports and takes it; badbit is kept as failbit.
    explicit operator bool() const { return !m_fail; }
    bool operator!() const { return m_fail; }
    bool fail() const { return m_fail; }
    bool eof() const { return m_eof; }
    bool good() const { return !m_fail && !m_eof; }
    void clear(std::ios_base::iostate state = std::ios_base::goodbit);
    void setstate(std::ios_base::iostate state) { clear(rdstate() | state); }
    std::ios_base::iostate rdstate() const;

    BasicTokenReader& operator>>(std::string& word);
    // A word as operator>>(std::string&) takes it, seen in place (readers over memory only).
    bool readWord(std::string_view& word);

    BasicTokenReader& operator>>(float& value);
    // int and short read as long and are then narrowed, as std::istream does.
    BasicTokenReader& operator>>(int& value) { return extractNarrowed(value); }
    BasicTokenReader& operator>>(short& value) { return extractNarrowed(value); }
    BasicTokenReader& operator>>(unsigned int& value);
    BasicTokenReader& operator>>(unsigned short& value);
    // An unsigned number in base 16, as a stream set to std::hex reads it: an optional sign,
    // an optional "0x" or "0X" after a first zero, hexadecimal digits of either case.
    BasicTokenReader& readHex(unsigned int& value);
    // Only the digits 0 and 1, as a stream without boolalpha reads them.
    BasicTokenReader& operator>>(bool& value);

    // A record of numbers read in one pass over memory, for text of the common shape: all of
    // it on one line, each number after white space, followed by white space, and in the short
    // form that the extractions above convert in place. A read gives what the extraction into
    // the same type gives and leaves the reader as it would (neither failed nor at the end of
    // the input). At text of any other shape the fields fail and stay failed; the reader is
    // untouched, and the caller reads the record again by extraction, which then writes each
    // field the failed fields wrote with the same value, as it reads the same text.
    //
    // Reads: int, short, unsigned int and unsigned short by >>, readHex(unsigned int&), and
    // float by >>; explicit operator bool tells whether every read so far succeeded.
    class Fields;
    // The fields of the line ahead, after white space: failed ones on a reader that is not
    // good or not over memory, at a last line without its line end ('\n' or '\r'), and at a
    // line that a window of the text ends in. The line end ahead is found once for all the
    // records before it, so that the time stays linear on a file of one line.
    Fields fieldsAhead();
    // Takes the text that good fields read.
    void take(const Fields& fields);

    // The common short decimal at first (no white space before it), scanned and converted in
    // one pass as the extraction of a float over memory reads it first: its end, or nullptr,
    // value unchanged, for text of any other shape, which only the extraction reads. For a
    // caller that reads many such numbers from its own lines and extracts only the others.
    static const char* readShortDecimal(const char* first, const char* end, float& value);

    // Positions as std::istream's tellg and seekg give and take them: -1 (and failed) on a
    // reader that is not good; seeking clears the end-of-input flag first and fails when the
    // buffer cannot.
    std::streampos tellg();
    BasicTokenReader& seekg(std::streampos position);
    BasicTokenReader& seekg(std::streamoff offset, std::ios_base::seekdir direction);

private:
    static constexpr int kEof = std::char_traits<char>::eof();

    static bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    // The general extraction (text/tokenreaderimpl.h).

    // The istream sentry: fails on a stream that is not good, else skips white space and
    // fails at the end of the input.
    bool sentry();
    template <typename T>
    bool extractInteger(T& value);
    template <typename Narrow>
    BasicTokenReader& extractNarrowed(Narrow& value);
    static int digitValue(int c, int base);
    // num_get's integer scan: an optional sign, in base 16 an optional "0x" after a first
    // zero (which then no longer counts as a digit), digits; unsigned types take a minus
    // sign and negate modulo 2^n.
    template <int base, typename T>
    void parseInteger(T& value);
    // num_get's float scan: takes characters while they fit the number's shape and hands
    // the number's text to keep.
    template <typename Keep>
    void scanFloatText(Keep keep);
    // strtof's verdict on the whole text, as num_get applies it: no full conversion fails
    // with 0, an infinite result fails with the largest float of that sign.
    void convertFloat(float& value);

    // The shortcuts over memory (text/tokenfastpaths.h).

    // The most digits in the base of which every number fits in T.
    template <typename T>
    static constexpr int safeDigits(int base);
    // The common short integer, scanned and converted in one pass; its end, or nullptr,
    // value unchanged, for text of any other shape.
    template <int base, typename T>
    static const char* readShortInteger(const char* first, const char* end, T& value);

    // Where a byte lies ahead in the window, found once for the many records before it.
    class ByteAhead {
    public:
        // The first byte in [at, end), or nullptr when there is none.
        const char* find(const char* at, const char* end, char byte);

    private:
        const char* m_found = nullptr;
        const char* m_searchedFrom = nullptr;
        const char* m_end = nullptr;
    };

    Buffer& m_buffer;
    bool m_fail = false;
    bool m_eof = false;
    ByteAhead m_lineFeedAhead;
    ByteAhead m_carriageReturnAhead;
    // The number text being scanned; kept to reuse its storage.
    std::string m_text;
};

// A buffer over characters in memory. Positions count from its beginning.
class MemoryBuffer {
public:
    MemoryBuffer(const char* begin, const char* end) : m_begin(begin), m_next(begin), m_end(end) {}
    int sgetc() const { return m_next < m_end ? static_cast<unsigned char>(*m_next) : std::char_traits<char>::eof(); }
    int sbumpc() { return m_next < m_end ? static_cast<unsigned char>(*m_next++) : std::char_traits<char>::eof(); }
    const char* position() const { return m_next; }
    const char* end() const { return m_end; }
    void setPosition(const char* next) { m_next = next; }
    // All the text is here: nothing comes after its end.
    static constexpr bool refill() { return false; }

    // As std::streambuf seeks: -1, the position unchanged, for a target outside the buffer.
    std::streampos pubseekoff(std::streamoff offset, std::ios_base::seekdir direction, std::ios_base::openmode)
    {
        const char* base = direction == std::ios_base::beg ? m_begin : direction == std::ios_base::cur ? m_next : m_end;
        const std::streamoff target = (base - m_begin) + offset;
        if (target < 0 || target > m_end - m_begin)
            return std::streampos(-1);
        m_next = m_begin + target;
        return std::streampos(target);
    }
    std::streampos pubseekpos(std::streampos position, std::ios_base::openmode mode)
    {
        return pubseekoff(std::streamoff(position), std::ios_base::beg, mode);
    }

private:
    const char* m_begin;
    const char* m_next;
    const char* m_end;
};

// Reads from an std::istream's buffer, so the stream is left exactly where the same
// extractions on the stream itself would have left it; the state is handed back to the
// stream when the reader goes.
class StreamTokenReader : public BasicTokenReader<std::streambuf> {
public:
    explicit StreamTokenReader(std::istream& in)
        : BasicTokenReader<std::streambuf>(*in.rdbuf(), !in.good()), m_stream(in)
    {
    }
    ~StreamTokenReader()
    {
        std::ios_base::iostate state = std::ios_base::goodbit;
        if (fail())
            state |= std::ios_base::failbit;
        if (eof())
            state |= std::ios_base::eofbit;
        m_stream.setstate(state);
    }
    StreamTokenReader(const StreamTokenReader&) = delete;
    StreamTokenReader& operator=(const StreamTokenReader&) = delete;

private:
    std::istream& m_stream;
};

// A token reader over characters in memory that holds its own buffer.
class MemoryTokenReader : private MemoryBuffer, public BasicTokenReader<MemoryBuffer> {
public:
    MemoryTokenReader(const char* begin, const char* end)
        : MemoryBuffer(begin, end), BasicTokenReader<MemoryBuffer>(static_cast<MemoryBuffer&>(*this))
    {
    }
    MemoryTokenReader(const MemoryTokenReader&) = delete;
    MemoryTokenReader& operator=(const MemoryTokenReader&) = delete;
};

// Hands read a token reader over the stream's text through a window in memory where the
// stream can seek, else over the stream itself, and leaves the stream as the same
// extractions on it would have. read is called with either reader type (a generic lambda).
template <typename Read>
bool readThroughTokens(std::istream& in, Read read, std::size_t windowBytes = StreamWindow::kDefaultBytes)
{
    StreamWindow window;
    if (!window.open(in, windowBytes)) {
        StreamTokenReader tokens(in);
        return read(tokens);
    }
    BasicTokenReader<StreamWindow> tokens(window);
    const bool result = read(tokens);
    const std::ios_base::iostate state = tokens.rdstate();
    tokens.clear();
    window.handBack(in, std::streamoff(tokens.tellg()), state);
    return result;
}

#include "text/tokenfastpaths.h"
#include "text/tokenreaderimpl.h"
