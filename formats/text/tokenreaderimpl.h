/*
 * Turns characters from the buffer into words and numbers and keeps the reader's two state flags.
 * An extraction starts with sentry, which skips white space and refuses a reader that has failed
 * or ended. The general scans then peek with sgetc and take with sbumpc, so the first character
 * that does not fit stays in the buffer for the next read. Integers are converted while they are
 * scanned; float text is gathered in m_text and converted afterwards. A scan that meets the end
 * sets m_eof even when it succeeds, and the next extraction then fails.
 */
#pragma once

// Part of text/tokenreader.h, which includes it at its end: the token reader's general
// extraction, character by character through the buffer, as libstdc++'s num_get reads. Over
// memory the extractions first try the shortcuts of text/tokenfastpaths.h, in the blocks
// marked "Over memory", which must give what the general path gives.

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

template <typename Buffer>
inline void BasicTokenReader<Buffer>::clear(std::ios_base::iostate state)
{
    m_fail = (state & (std::ios_base::failbit | std::ios_base::badbit)) != 0;
    m_eof = (state & std::ios_base::eofbit) != 0;
}

template <typename Buffer>
inline std::ios_base::iostate BasicTokenReader<Buffer>::rdstate() const
{
    return (m_fail ? std::ios_base::failbit : std::ios_base::goodbit)
           | (m_eof ? std::ios_base::eofbit : std::ios_base::goodbit);
}

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::operator>>(std::string& word)
{
    // Over memory: the word seen in place.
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

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::operator>>(float& value)
{
    if (!sentry())
        return *this;
    // Over memory: the number text is converted where it stands; a leading '+' and leading
    // zeros do not change the value. Whatever from_chars does not take whole is read again by
    // the general path below.
    if constexpr (kInMemory) {
        const char* first = m_buffer.position();
        if (const char* last = readShortDecimal(first, m_buffer.end(), value)) {
            m_buffer.setPosition(last);
            m_eof = last == m_buffer.end();
            return *this;
        }
        // Keeps nothing: this scan only moves the position past the number and sets m_eof at the
        // end, so the number's text is what lies between first and last.
        scanFloatText([](char) {});
        const char* last = m_buffer.position();
        const char* digits = first != last && *first == '+' ? first + 1 : first;
        const auto [end, error] = std::from_chars(digits, last, value);
        if (error == std::errc() && end == last && digits != last)
            return *this;
        // The general path scans the same text again, so both the position and the end flag of the
        // first scan are undone. value may already be written: for "1e" from_chars stores 1 and
        // stops before the 'e'. convertFloat then overwrites it with 0 and fails.
        m_buffer.setPosition(first);
        m_eof = false;
    }
    m_text.clear();
    scanFloatText([this](char c) { m_text.push_back(c); });
    convertFloat(value);
    return *this;
}

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::operator>>(unsigned int& value)
{
    extractInteger(value);
    return *this;
}

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::operator>>(unsigned short& value)
{
    extractInteger(value);
    return *this;
}

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::readHex(unsigned int& value)
{
    if (sentry())
        parseInteger<16>(value);
    return *this;
}

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::operator>>(bool& value)
{
    long number = 0;
    // extractInteger is false only when sentry refuses, so a failed scan still gets past this
    // test. Without digits number is 0 and value becomes false; on overflow number is a limit of
    // long and value becomes true. m_fail is already set in both cases.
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

template <typename Buffer>
inline std::streampos BasicTokenReader<Buffer>::tellg()
{
    // A number that ends the input sets m_eof, so calling tellg right after it gives -1 and fails
    // the reader, although the number was read well. Call clear first to get the position.
    if (m_fail || m_eof) {
        m_fail = true;
        return std::streampos(-1);
    }
    return m_buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::seekg(std::streampos position)
{
    m_eof = false;
    // A failed reader does not move; m_fail has to be cleared before a seek can work.
    if (!m_fail && m_buffer.pubseekpos(position, std::ios_base::in) == std::streampos(-1))
        m_fail = true;
    return *this;
}

template <typename Buffer>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::seekg(std::streamoff offset, std::ios_base::seekdir direction)
{
    m_eof = false;
    if (!m_fail && m_buffer.pubseekoff(offset, direction, std::ios_base::in) == std::streampos(-1))
        m_fail = true;
    return *this;
}

template <typename Buffer>
inline bool BasicTokenReader<Buffer>::sentry()
{
    if (m_fail || m_eof) {
        m_fail = true;
        return false;
    }
    // Over memory: the white space is skipped by pointer. A window of the text ends only
    // after white space, so this is the one place that meets its end and moves it on.
    if constexpr (kInMemory) {
        const char* at = m_buffer.position();
        const char* end = m_buffer.end();
        for (;;) {
            while (at != end && isSpace(static_cast<unsigned char>(*at)))
                ++at;
            // The position is stored before refill is called, and both pointers are fetched again
            // after it, as the window may have changed. The loop repeats because the new text may
            // be white space to its end as well.
            m_buffer.setPosition(at);
            if (at != end || !m_buffer.refill())
                break;
            at = m_buffer.position();
            end = m_buffer.end();
        }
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

template <typename Buffer>
template <typename T>
inline bool BasicTokenReader<Buffer>::extractInteger(T& value)
{
    if (!sentry())
        return false;
    parseInteger<10>(value);
    return true;
}

template <typename Buffer>
template <typename Narrow>
inline BasicTokenReader<Buffer>& BasicTokenReader<Buffer>::extractNarrowed(Narrow& value)
{
    long wide = 0;
    if (!extractInteger(wide))
        return *this;
    // A scan that failed also comes through here with m_fail set: no digits give 0, and an
    // overflowed long is clamped to the limit of the narrow type. For a 16-bit short, 70000 fits
    // in long and ends here as 32767 with m_fail set.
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

template <typename Buffer>
inline int BasicTokenReader<Buffer>::digitValue(int c, int base)
{
    if (isDigit(c))
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <typename Buffer>
template <int base, typename T>
inline void BasicTokenReader<Buffer>::parseInteger(T& value)
{
    using Unsigned = std::make_unsigned_t<T>;
    // Over memory: the common short integer first.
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
    // The largest magnitude allowed. A signed type has one more below zero: with 8 bits it would
    // be 127, or 128 after a minus. It is computed unsigned because the negated minimum does not
    // fit in T. Unsigned types keep their maximum with either sign.
    const Unsigned limit = (negative && std::is_signed_v<T>)
                               ? static_cast<Unsigned>(-static_cast<Unsigned>(std::numeric_limits<T>::min()))
                               : static_cast<Unsigned>(std::numeric_limits<T>::max());
    const auto unsignedBase = static_cast<Unsigned>(base);
    const Unsigned limitByBase = static_cast<Unsigned>(limit / unsignedBase);
    Unsigned result = 0;
    bool foundDigit = false;
    bool overflow = false;
    // The zero counts as a digit until an 'x' follows: "0" gives 0, "0x1F" gives 31, and "0x"
    // alone fails with 0 after both characters are taken.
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
        // Checks before each step that it stays within limit. For a 16-bit unsigned type limit is
        // 65535 and limitByBase 6553: at the last digit of "65536" result becomes 65530, which is
        // above 65535 - 6, so overflow is set; "65535" just passes. The flag is never reset, and
        // the remaining digits are still taken, so the reader stops after the whole number.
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
        // Negating in the unsigned type avoids signed overflow at the minimum, and makes "-1" read
        // as 65535 in a 16-bit unsigned type.
        value = negative ? static_cast<T>(static_cast<Unsigned>(0) - result) : static_cast<T>(result);
    }
    if (c == kEof)
        m_eof = true;
}

template <typename Buffer>
template <typename Keep>
inline void BasicTokenReader<Buffer>::scanFloatText(Keep keep)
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
            // Without a sign, c has not been judged yet and goes back to the top of the loop;
            // falling through would take it unseen.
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

template <typename Buffer>
inline void BasicTokenReader<Buffer>::convertFloat(float& value)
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
    // Text that strtof cannot take whole, such as "1e" or a lone sign, fails with 0. The scan lets
    // no letter but 'e' through, so an infinite result below means a number too large, such as
    // "1e50", and not the word for infinity.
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
