#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <string>
#include <string_view>
#include <streambuf>
#include <type_traits>

class MemoryBuffer;

// Formatted extraction without the per-call cost of std::istream: reads from a buffer (a
// std::streambuf, or MemoryBuffer below) and accepts, rejects and converts exactly as
// operator>> of std::istream does with the classic locale and default flags (skipws, decimal,
// noboolalpha). The grammar and the failure values follow libstdc++'s num_get: a number is
// taken as far as its characters fit ([+-] digits [. digits] [e [+-] digits]), and fails when
// that text is not a whole number of the type; overflow fails with the type's limit as value.
//
// Buffer needs int sgetc() (the next character, or EOF) and int sbumpc() (take it).

template <typename Buffer>
class BasicTokenReader {
    static constexpr bool kInMemory = std::is_same_v<Buffer, MemoryBuffer>;

public:
    explicit BasicTokenReader(Buffer& buffer, bool startsFailed = false) : m_buffer(buffer), m_fail(startsFailed) {}

    explicit operator bool() const { return !m_fail; }
    bool operator!() const { return m_fail; }
    bool fail() const { return m_fail; }
    bool eof() const { return m_eof; }
    bool good() const { return !m_fail && !m_eof; }
    void clear(std::ios_base::iostate state = std::ios_base::goodbit)
    {
        m_fail = (state & (std::ios_base::failbit | std::ios_base::badbit)) != 0;
        m_eof = (state & std::ios_base::eofbit) != 0;
    }
    void setstate(std::ios_base::iostate state) { clear(rdstate() | state); }
    std::ios_base::iostate rdstate() const
    {
        return (m_fail ? std::ios_base::failbit : std::ios_base::goodbit)
               | (m_eof ? std::ios_base::eofbit : std::ios_base::goodbit);
    }

    BasicTokenReader& operator>>(std::string& word)
    {
        if constexpr (kInMemory) {
            std::string_view view;
            if (readWord(view))
                word.assign(view.data(), view.size());
            return *this;
        }
        if (!sentry())
            return *this;
        word.clear();
        int c = m_buffer.sgetc();
        while (c != kEof && !isSpace(c)) {
            word.push_back(static_cast<char>(c));
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
        }
        if (c == kEof)
            m_eof = true;
        if (word.empty())
            m_fail = true;
        return *this;
    }

    // A word as operator>>(std::string&) takes it, seen in place (readers over memory only).
    bool readWord(std::string_view& word)
    {
        if (!sentry())
            return false;
        const char* first = m_buffer.position();
        const char* last = first;
        while (last != m_buffer.end() && !isSpace(static_cast<unsigned char>(*last)))
            ++last;
        m_buffer.setPosition(last);
        m_eof = last == m_buffer.end();
        word = std::string_view(first, static_cast<std::size_t>(last - first));
        return true;
    }

    BasicTokenReader& operator>>(float& value)
    {
        if (!sentry())
            return *this;
        if constexpr (kInMemory) {
            // In memory the number text is converted where it stands; a leading '+' and
            // leading zeros do not change the value. Whatever from_chars does not take whole
            // is read again by the exact path below.
            const char* first = m_buffer.position();
            if (const char* last = readShortDecimal(first, m_buffer.end(), value)) {
                m_buffer.setPosition(last);
                m_eof = last == m_buffer.end();
                return *this;
            }
            scanFloatText([](char) {});
            const char* last = m_buffer.position();
            const char* digits = first != last && *first == '+' ? first + 1 : first;
            const auto [end, error] = std::from_chars(digits, last, value);
            if (error == std::errc() && end == last && digits != last)
                return *this;
            m_buffer.setPosition(first);
            m_eof = false;
        }
        m_text.clear();
        scanFloatText([this](char c) { m_text.push_back(c); });
        convertFloat(value);
        return *this;
    }

    // int and short read as long and are then narrowed, as std::istream does.
    BasicTokenReader& operator>>(int& value) { return extractNarrowed(value); }
    BasicTokenReader& operator>>(short& value) { return extractNarrowed(value); }

    BasicTokenReader& operator>>(unsigned int& value)
    {
        extractInteger(value);
        return *this;
    }

    BasicTokenReader& operator>>(unsigned short& value)
    {
        extractInteger(value);
        return *this;
    }

    // An unsigned number in base 16, as a stream set to std::hex reads it: an optional sign,
    // an optional "0x" or "0X" after a first zero, hexadecimal digits of either case.
    BasicTokenReader& readHex(unsigned int& value)
    {
        if (sentry())
            parseInteger<16>(value);
        return *this;
    }

    // Only the digits 0 and 1, as a stream without boolalpha reads them.
    BasicTokenReader& operator>>(bool& value)
    {
        long number = 0;
        if (!extractInteger(number))
            return *this;
        if (number == 0 || number == 1) {
            value = number == 1;
        } else {
            value = true;
            m_fail = true;
        }
        return *this;
    }

    // A record of numbers read in one pass over memory, for text of the common shape: all of
    // it on one line, each number after white space, followed by white space, and in the short
    // form that the extractions above convert in place. A read gives what the extraction into
    // the same type gives and leaves the reader as it would (neither failed nor at the end of
    // the input). At text of any other shape the fields fail and stay failed; the reader is
    // untouched, and the caller reads the record again by extraction, which then writes each
    // field the failed fields wrote with the same value, as it reads the same text.
    //
    // The line's '\n' ends every scan, so that no character is compared with the end of the
    // input: it is white space and no digit, and no number continues past it.
    class Fields {
    public:
        explicit operator bool() const { return m_at != nullptr; }

        // int and short take only digits too few to leave the type, so that their reading
        // as long and narrowing is the identity.
        [[gnu::always_inline]] Fields& operator>>(int& value) { return readInteger<10>(value); }
        [[gnu::always_inline]] Fields& operator>>(short& value) { return readInteger<10>(value); }
        [[gnu::always_inline]] Fields& operator>>(unsigned int& value) { return readInteger<10>(value); }
        [[gnu::always_inline]] Fields& operator>>(unsigned short& value) { return readInteger<10>(value); }
        [[gnu::always_inline]] Fields& readHex(unsigned int& value) { return readInteger<16>(value); }
        Fields& operator>>(float& value)
        {
            if (startNumber()) {
                const char* last = readShortDecimal(m_at, m_lineEnd, value);
                m_at = last && endsNumber(static_cast<unsigned char>(*last)) ? last : nullptr;
            }
            return *this;
        }

    private:
        friend class BasicTokenReader;
        Fields() = default;
        Fields(const char* at, const char* lineEnd) : m_at(at), m_lineEnd(lineEnd) {}

        // White space but the '\n': bits 9, 11, 12, 13 and 32 of the mask.
        static bool isLineSpace(unsigned char c) { return c <= ' ' && ((0x100003A00ull >> c) & 1u) != 0; }

        static unsigned digitOf(unsigned char c, int base)
        {
            const unsigned decimal = static_cast<unsigned>(c) - '0';
            if (base == 10 || decimal <= 9)
                return decimal;
            const unsigned letter = static_cast<unsigned>(c | 0x20) - 'a';
            return letter <= 5 ? letter + 10 : 16;
        }

        // As readShortInteger: a sign, then at most safeDigits digits. Base 16 needs no test
        // for "0x": the 'x' ends the digits and is no white space. No digit at all is also
        // where the line ends.
        template <int base, typename T>
        [[gnu::always_inline]] Fields& readInteger(T& value)
        {
            using Unsigned = std::make_unsigned_t<T>;
            constexpr std::ptrdiff_t kMaxDigits = safeDigits<T>(base);
            static_assert(kMaxDigits <= 9, "the digits must fit in 32 bits");
            if (!startNumber())
                return *this;
            const char* at = m_at;
            const bool negative = *at == '-';
            if (negative || *at == '+')
                ++at;
            const char* digits = at;
            std::uint32_t result = 0;
            for (unsigned digit; (digit = digitOf(static_cast<unsigned char>(*at), base)) < static_cast<unsigned>(base); ++at)
                result = result * static_cast<std::uint32_t>(base) + digit;
            const std::ptrdiff_t count = at - digits;
            if (count == 0 || count > kMaxDigits || !endsNumber(static_cast<unsigned char>(*at))) {
                m_at = nullptr;
                return *this;
            }
            const auto magnitude = static_cast<Unsigned>(result);
            value = negative ? static_cast<T>(static_cast<Unsigned>(0) - magnitude) : static_cast<T>(magnitude);
            m_at = at;
            return *this;
        }
        // Skips the white space before a number, which ends at the line's end.
        [[gnu::always_inline]] bool startNumber()
        {
            if (!m_at)
                return false;
            while (isLineSpace(static_cast<unsigned char>(*m_at)))
                ++m_at;
            return true;
        }
        // Any white space, the line's '\n' included, as no scan passes it.
        static bool endsNumber(unsigned char c) { return c <= ' ' && ((0x100003E00ull >> c) & 1u) != 0; }

        const char* m_at = nullptr;
        const char* m_lineEnd = nullptr;
    };

    // The fields of the line ahead, after white space: failed ones on a reader that is not
    // good or not over memory, and at a last line without its '\n'.
    Fields fieldsAhead()
    {
        if constexpr (kInMemory) {
            if (m_fail || m_eof)
                return Fields();
            const char* at = m_buffer.position();
            const char* end = m_buffer.end();
            while (at != end && isSpace(static_cast<unsigned char>(*at)))
                ++at;
            if (const void* lineEnd = std::memchr(at, '\n', static_cast<std::size_t>(end - at)))
                return Fields(at, static_cast<const char*>(lineEnd));
        }
        return Fields();
    }
    // Takes the text that good fields read.
    void take(const Fields& fields)
    {
        if constexpr (kInMemory)
            m_buffer.setPosition(fields.m_at);
    }

    // Positions as std::istream's tellg and seekg give and take them: -1 (and failed) on a
    // reader that is not good; seeking clears the end-of-input flag first and fails when the
    // buffer cannot.
    std::streampos tellg()
    {
        if (m_fail || m_eof) {
            m_fail = true;
            return std::streampos(-1);
        }
        return m_buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    }
    BasicTokenReader& seekg(std::streampos position)
    {
        m_eof = false;
        if (!m_fail && m_buffer.pubseekpos(position, std::ios_base::in) == std::streampos(-1))
            m_fail = true;
        return *this;
    }
    BasicTokenReader& seekg(std::streamoff offset, std::ios_base::seekdir direction)
    {
        m_eof = false;
        if (!m_fail && m_buffer.pubseekoff(offset, direction, std::ios_base::in) == std::streampos(-1))
            m_fail = true;
        return *this;
    }

private:
    static constexpr int kEof = std::char_traits<char>::eof();

    static bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    // The istream sentry: fails on a stream that is not good, else skips white space and
    // fails at the end of the input.
    bool sentry()
    {
        if (m_fail || m_eof) {
            m_fail = true;
            return false;
        }
        if constexpr (kInMemory) {
            const char* at = m_buffer.position();
            const char* end = m_buffer.end();
            while (at != end && isSpace(static_cast<unsigned char>(*at)))
                ++at;
            m_buffer.setPosition(at);
            m_fail = m_eof = at == end;
            return !m_fail;
        }
        int c = m_buffer.sgetc();
        while (c != kEof && isSpace(c)) {
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
        }
        if (c == kEof) {
            m_fail = true;
            m_eof = true;
            return false;
        }
        return true;
    }

    template <typename T>
    bool extractInteger(T& value)
    {
        if (!sentry())
            return false;
        parseInteger<10>(value);
        return true;
    }

    template <typename Narrow>
    BasicTokenReader& extractNarrowed(Narrow& value)
    {
        long wide = 0;
        if (!extractInteger(wide))
            return *this;
        if (wide < std::numeric_limits<Narrow>::min()) {
            m_fail = true;
            value = std::numeric_limits<Narrow>::min();
        } else if (wide > std::numeric_limits<Narrow>::max()) {
            m_fail = true;
            value = std::numeric_limits<Narrow>::max();
        } else {
            value = static_cast<Narrow>(wide);
        }
        return *this;
    }

    static int digitValue(int c, int base)
    {
        if (isDigit(c))
            return c - '0';
        if (base == 16 && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // num_get's integer scan: an optional sign, in base 16 an optional "0x" after a first
    // zero (which then no longer counts as a digit), digits; unsigned types take a minus
    // sign and negate modulo 2^n.
    template <int base, typename T>
    void parseInteger(T& value)
    {
        using Unsigned = std::make_unsigned_t<T>;
        if constexpr (kInMemory) {
            if (const char* last = readShortInteger<base>(m_buffer.position(), m_buffer.end(), value)) {
                m_buffer.setPosition(last);
                m_eof = last == m_buffer.end();
                return;
            }
        }
        int c = m_buffer.sgetc();
        bool negative = false;
        if (c == '-' || c == '+') {
            negative = c == '-';
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
        }
        const Unsigned limit = (negative && std::is_signed_v<T>)
                                   ? static_cast<Unsigned>(-static_cast<Unsigned>(std::numeric_limits<T>::min()))
                                   : static_cast<Unsigned>(std::numeric_limits<T>::max());
        const auto unsignedBase = static_cast<Unsigned>(base);
        const Unsigned limitByBase = static_cast<Unsigned>(limit / unsignedBase);
        Unsigned result = 0;
        bool foundDigit = false;
        bool overflow = false;
        if (base == 16 && c == '0') {
            foundDigit = true;
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
            if (c == 'x' || c == 'X') {
                foundDigit = false;
                m_buffer.sbumpc();
                c = m_buffer.sgetc();
            }
        }
        for (int digitOf = digitValue(c, base); c != kEof && digitOf >= 0; digitOf = digitValue(c, base)) {
            const auto digit = static_cast<Unsigned>(digitOf);
            foundDigit = true;
            if (result > limitByBase) {
                overflow = true;
            } else {
                result = static_cast<Unsigned>(result * unsignedBase);
                overflow |= result > static_cast<Unsigned>(limit - digit);
                result = static_cast<Unsigned>(result + digit);
            }
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
        }
        if (!foundDigit) {
            value = 0;
            m_fail = true;
        } else if (overflow) {
            value = (negative && std::is_signed_v<T>) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
            m_fail = true;
        } else {
            value = negative ? static_cast<T>(static_cast<Unsigned>(0) - result) : static_cast<T>(result);
        }
        if (c == kEof)
            m_eof = true;
    }

    // The most digits in the base of which every number fits in T.
    template <typename T>
    static constexpr int safeDigits(int base)
    {
        int digits = 0;
        for (auto rest = std::numeric_limits<T>::max(); rest >= static_cast<T>(base); rest = static_cast<T>(rest / base))
            ++digits;
        return digits;
    }

    // The common short integer, scanned and converted in one pass: a sign, then digits too few
    // to overflow T, not starting with the "0x" that base 16 takes. It takes the text that the
    // integer scan would take, and returns its end; nullptr, value unchanged, for text of any
    // other shape, which the general path scans and converts.
    template <int base, typename T>
    static const char* readShortInteger(const char* first, const char* end, T& value)
    {
        using Unsigned = std::make_unsigned_t<T>;
        constexpr int kMaxDigits = safeDigits<T>(base);
        const char* at = first;
        const bool negative = at != end && *at == '-';
        if (at != end && (*at == '-' || *at == '+'))
            ++at;
        if (base == 16 && at != end && *at == '0' && end - at > 1 && (at[1] == 'x' || at[1] == 'X'))
            return nullptr;
        const char* digits = at;
        const char* last = end - at > kMaxDigits ? at + kMaxDigits : end;
        Unsigned result = 0;
        for (int digit = 0; at != last && (digit = digitValue(static_cast<unsigned char>(*at), base)) >= 0; ++at)
            result = static_cast<Unsigned>(result * static_cast<Unsigned>(base) + static_cast<Unsigned>(digit));
        if (at == digits || (at != end && digitValue(static_cast<unsigned char>(*at), base) >= 0))
            return nullptr;
        value = negative ? static_cast<T>(static_cast<Unsigned>(0) - result) : static_cast<T>(result);
        return at;
    }

    // num_get's float scan: takes characters while they fit the number's shape and hands
    // the number's text to keep.
    template <typename Keep>
    void scanFloatText(Keep keep)
    {
        int c = m_buffer.sgetc();
        if (c == '+' || c == '-') {
            keep(static_cast<char>(c));
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
        }
        bool foundMantissa = false;
        // Leading zeros collapse into one.
        while (c == '0') {
            if (!foundMantissa) {
                keep('0');
                foundMantissa = true;
            }
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
        }
        bool foundPoint = false;
        bool foundExponent = false;
        while (c != kEof) {
            if (isDigit(c)) {
                keep(static_cast<char>(c));
                foundMantissa = true;
            } else if (c == '.' && !foundPoint && !foundExponent) {
                keep('.');
                foundPoint = true;
            } else if ((c == 'e' || c == 'E') && !foundExponent && foundMantissa) {
                keep('e');
                foundExponent = true;
                m_buffer.sbumpc();
                c = m_buffer.sgetc();
                if (c != '+' && c != '-')
                    continue;
                keep(static_cast<char>(c));
            } else {
                break;
            }
            m_buffer.sbumpc();
            c = m_buffer.sgetc();
        }
        if (c == kEof)
            m_eof = true;
    }

    // The common short number, scanned and converted in one pass without a call: a
    // mantissa of at most 8 digits that fits in 24 bits, scaled by at most 10^10. Both
    // factors are exact floats, so the one float multiplication or division rounds
    // correctly, giving what from_chars and strtof give. It takes the text that the float
    // scan would take, and returns its end; nullptr, value unchanged, for text of any other
    // shape, which the general paths scan and convert.
    static const char* readShortDecimal(const char* first, const char* end, float& value)
    {
        static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        constexpr int kMaxDigits = 8;
        constexpr std::uint32_t kMaxExact = 1u << 24;
        constexpr int kMaxScale = 10;
        const char* at = first;
        const bool negative = at != end && *at == '-';
        if (at != end && (*at == '-' || *at == '+'))
            ++at;
        std::uint32_t mantissa = 0;
        int digits = 0;
        int scale = 0;
        bool anyDigit = false;
        for (; at != end && isDigit(*at); ++at) {
            anyDigit = true;
            if (mantissa == 0 && *at == '0')
                continue;
            if (++digits > kMaxDigits)
                return nullptr;
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(*at - '0');
        }
        if (at != end && *at == '.') {
            for (++at; at != end && isDigit(*at); ++at) {
                anyDigit = true;
                --scale;
                if (mantissa == 0 && *at == '0')
                    continue;
                if (++digits > kMaxDigits)
                    return nullptr;
                mantissa = mantissa * 10 + static_cast<std::uint32_t>(*at - '0');
            }
        }
        if (!anyDigit)
            return nullptr;
        if (at != end && (*at == 'e' || *at == 'E')) {
            ++at;
            const bool negativeExponent = at != end && *at == '-';
            if (at != end && (*at == '-' || *at == '+'))
                ++at;
            const char* exponentDigits = at;
            int exponent = 0;
            for (; at != end && isDigit(*at) && at - exponentDigits < 2; ++at)
                exponent = exponent * 10 + (*at - '0');
            // No digit (the scan's text then fails) or more than two: the general paths.
            if (at == exponentDigits || (at != end && isDigit(*at)))
                return nullptr;
            scale += negativeExponent ? -exponent : exponent;
        }
        if (mantissa > kMaxExact || scale < -kMaxScale || scale > kMaxScale)
            return nullptr;
        const float magnitude = scale < 0 ? static_cast<float>(mantissa) / kPowers[-scale]
                                          : static_cast<float>(mantissa) * kPowers[scale];
        value = negative ? -magnitude : magnitude;
        return at;
    }

    // strtof's verdict on the whole text, as num_get applies it: no full conversion fails
    // with 0, an infinite result fails with the largest float of that sign.
    void convertFloat(float& value)
    {
        const char* first = m_text.data();
        const char* last = first + m_text.size();
        // The fast path: from_chars rounds correctly, as strtof does; whatever it does not
        // take whole (a leading '+', values out of range, malformed text) goes to strtof.
        const auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc() && end == last && !m_text.empty())
            return;
        char* converted = nullptr;
        const float result = std::strtof(m_text.c_str(), &converted);
        if (converted == m_text.c_str() || *converted != '\0') {
            value = 0.0f;
            m_fail = true;
        } else if (result == std::numeric_limits<float>::infinity()) {
            value = std::numeric_limits<float>::max();
            m_fail = true;
        } else if (result == -std::numeric_limits<float>::infinity()) {
            value = -std::numeric_limits<float>::max();
            m_fail = true;
        } else {
            value = result;
        }
    }

    Buffer& m_buffer;
    bool m_fail = false;
    bool m_eof = false;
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

// The rest of a stream read into memory, for readers that look ahead and come back: there
// a token reader works without the stream buffer's per-character calls. When it is done,
// handBack leaves the stream as the same extractions on the stream itself would have: at
// the position reached, with the failure and end flags.
class StreamText {
public:
    // False, the stream untouched, for a stream that is not good or cannot seek.
    bool take(std::istream& in)
    {
        if (!in.good())
            return false;
        std::streambuf& buffer = *in.rdbuf();
        m_start = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        if (m_start == std::streampos(-1))
            return false;
        const std::streampos end = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
        if (end == std::streampos(-1) || end < m_start || buffer.pubseekpos(m_start, std::ios_base::in) != m_start) {
            buffer.pubseekpos(m_start, std::ios_base::in);
            return false;
        }
        m_text.resize(static_cast<std::size_t>(end - m_start));
        const std::streamsize got = buffer.sgetn(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        m_text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
        return true;
    }

    const char* begin() const { return m_text.data(); }
    const char* end() const { return m_text.data() + m_text.size(); }

    void handBack(std::istream& in, MemoryTokenReader& tokens) const
    {
        const std::ios_base::iostate state = tokens.rdstate();
        tokens.clear();
        const std::streamoff reached = tokens.tellg();
        in.clear();
        in.seekg(m_start + reached);
        in.setstate(state);
    }

private:
    std::string m_text;
    std::streampos m_start = std::streampos(-1);
};

// Hands read a token reader over the stream's text in memory where the stream can seek, else
// over the stream itself, and leaves the stream as the same extractions on it would have.
// read is called with either reader type (a generic lambda).
template <typename Read>
bool readThroughTokens(std::istream& in, Read read)
{
    StreamText text;
    if (!text.take(in)) {
        StreamTokenReader tokens(in);
        return read(tokens);
    }
    MemoryTokenReader tokens(text.begin(), text.end());
    const bool result = read(tokens);
    text.handBack(in, tokens);
    return result;
}
