#pragma once

// Part of text/tokenreader.h, which includes it at its end: the token reader's shortcuts over
// memory, where it reads other than character by character: the word seen in place, the short
// integer and decimal scanned and converted in one pass, and the record of fields. The
// extractions of text/tokenreaderimpl.h try them first over memory, in the blocks marked
// "Over memory"; those few lines stay in the extractions' own bodies, since as functions of
// their own, even always inlined, they change what the compiler inlines into the readers
// (up to 3% more instructions for a KXM read).
//
// Each shortcut must give exactly what std::istream's extraction gives with the classic locale
// and default flags, that is what the general extraction of text/tokenreaderimpl.h gives for the
// same text: the same value (also the value written on failure), the same failure and end
// flags, the same position afterwards. Where a shortcut is unsure it leaves the reader as it
// found it and the general extraction reads the text again. The differential tests in
// tests/formats/text and tests/formats/fastreading_test.cpp hold them to std::istream.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

template <typename Buffer>
inline bool BasicTokenReader<Buffer>::readWord(std::string_view& word)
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

template <typename Buffer>
template <typename T>
inline constexpr int BasicTokenReader<Buffer>::safeDigits(int base)
{
    int digits = 0;
    for (auto rest = std::numeric_limits<T>::max(); rest >= static_cast<T>(base); rest = static_cast<T>(rest / base))
        ++digits;
    return digits;
}

// A sign, then digits too few to overflow T, not starting with the "0x" that base 16 takes:
// the text that the integer scan would take.
template <typename Buffer>
template <int base, typename T>
inline const char* BasicTokenReader<Buffer>::readShortInteger(const char* first, const char* end, T& value)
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

// Without a call: a mantissa of at most 8 digits that fits in 24 bits, scaled by at most 10^10.
// Both factors are exact floats, so the one float multiplication or division rounds correctly,
// giving what from_chars and strtof give. It takes the text that the float scan would take.
template <typename Buffer>
inline const char* BasicTokenReader<Buffer>::readShortDecimal(const char* first, const char* end, float& value)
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

// The line's end, a '\n' or a '\r', ends every scan, so that no character is compared with
// the end of the input: it is white space and no digit, no number continues past it, and no
// skipping of white space passes it.
template <typename Buffer>
class BasicTokenReader<Buffer>::Fields {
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

    // White space but the line ends '\n' and '\r': bits 9, 11, 12 and 32 of the mask.
    static bool isLineSpace(unsigned char c) { return c <= ' ' && ((0x100001A00ull >> c) & 1u) != 0; }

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
    // Any white space, the line's end included, as no scan passes it.
    static bool endsNumber(unsigned char c) { return c <= ' ' && ((0x100003E00ull >> c) & 1u) != 0; }

    const char* m_at = nullptr;
    const char* m_lineEnd = nullptr;
};

template <typename Buffer>
inline typename BasicTokenReader<Buffer>::Fields BasicTokenReader<Buffer>::fieldsAhead()
{
    if constexpr (kInMemory) {
        if (m_fail || m_eof)
            return Fields();
        const char* at = m_buffer.position();
        const char* end = m_buffer.end();
        while (at != end && isSpace(static_cast<unsigned char>(*at)))
            ++at;
        const char* feed = m_lineFeedAhead.find(at, end, '\n');
        const char* carriageReturn = m_carriageReturnAhead.find(at, end, '\r');
        const char* lineEnd = feed && carriageReturn ? std::min(feed, carriageReturn) : feed ? feed : carriageReturn;
        if (lineEnd)
            return Fields(at, lineEnd);
    }
    return Fields();
}

// The byte found last is kept while the reader is before it, so that a file of one long
// line, or of lines ended by carriage returns alone, is searched once and not from every
// record to the end of the window. What is kept is checked before it is used: a kept byte
// that is no longer there (the window moved on) is searched for again, and a stale "none"
// only sends the reader to the general extraction.
template <typename Buffer>
inline const char* BasicTokenReader<Buffer>::ByteAhead::find(const char* at, const char* end, char byte)
{
    if (m_found && m_found >= at && m_found < end && *m_found == byte)
        return m_found;
    if (!m_found && m_end == end && m_searchedFrom && m_searchedFrom <= at)
        return nullptr;
    const void* found = std::memchr(at, byte, static_cast<std::size_t>(end - at));
    m_found = static_cast<const char*>(found);
    m_searchedFrom = at;
    m_end = end;
    return m_found;
}

template <typename Buffer>
inline void BasicTokenReader<Buffer>::take(const Fields& fields)
{
    if constexpr (kInMemory)
        m_buffer.setPosition(fields.m_at);
}
