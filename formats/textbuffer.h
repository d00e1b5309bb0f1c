#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>

// Builds text output in memory with the number forms of a standard stream's default
// formatting, without its per-call cost: floats as "%g" with 6 significant digits (0.5,
// 1.23457e+06, 1e-07), integers in plain decimal. Writers fill one and hand it to their
// stream in large pieces.
class TextBuffer {
public:
    TextBuffer& operator<<(char c)
    {
        m_text.push_back(c);
        return *this;
    }

    TextBuffer& operator<<(const char* text)
    {
        m_text.append(text);
        return *this;
    }

    TextBuffer& operator<<(const std::string& text)
    {
        m_text.append(text);
        return *this;
    }

    // A float as an ostream with default flags and precision prints it (the float widened
    // to double and formatted "%.6g", which to_chars' general form with precision 6 is).
    TextBuffer& operator<<(float value)
    {
        if (appendShortFixed(value))
            return *this;
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
        appendRange(digits, result.ptr);
        return *this;
    }

    template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, char>
                                                            && !std::is_same_v<Integer, bool>>>
    TextBuffer& operator<<(Integer value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        appendRange(digits, result.ptr);
        return *this;
    }

    // In lower-case hexadecimal without prefix, as a stream set to std::hex prints it.
    void appendHex(std::uint32_t value)
    {
        char digits[8];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
        appendRange(digits, result.ptr);
    }

    void reserve(std::size_t bytes) { m_text.reserve(bytes); }

    // Hands the text to out once it has grown large; call flush at the end.
    void flushIfLarge(std::ostream& out)
    {
        if (m_text.size() >= kFlushSize)
            flush(out);
    }

    void flush(std::ostream& out)
    {
        out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        m_text.clear();
    }

    const std::string& text() const { return m_text; }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;

    // The common case of "%.6g" by integer arithmetic: a value whose six significant digits
    // print without exponent (magnitude from 1e-4 up to just below 1e6). Scaled by 10^k
    // (k <= 9) into [1e5, 1e6) the float is exact in double (24 + 21 bits), so rounding
    // that to an integer (ties to even, as printf rounds) gives printf's six digits. False,
    // writing nothing, for the values left to to_chars: zero, not finite, out of that
    // range, or rounding up into the next power of ten.
    bool appendShortFixed(float value)
    {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        const double magnitude = std::fabs(static_cast<double>(value));
        int decimals = 0;
        double scaled = magnitude;
        while (scaled < 1e5 && decimals < 9)
            scaled = magnitude * kPowers[++decimals];
        if (!(scaled >= 1e5 && scaled < 1e6))
            return false;
        const auto rounded = static_cast<std::uint32_t>(std::nearbyint(scaled));
        if (rounded >= 1000000)
            return false;
        char digits[16];
        char* last = digits + sizeof digits;
        char* first = last;
        std::uint32_t rest = rounded;
        // The fraction's digits from the last, trailing zeros dropped, then the point.
        bool anyFraction = false;
        for (int i = 0; i < decimals; ++i) {
            const char digit = static_cast<char>('0' + rest % 10);
            rest /= 10;
            if (anyFraction || digit != '0') {
                *--first = digit;
                anyFraction = true;
            }
        }
        if (anyFraction)
            *--first = '.';
        do {
            *--first = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (std::signbit(value))
            *--first = '-';
        appendRange(first, last);
        return true;
    }

    // By pointer and length: the iterator form of append goes through the general replace.
    void appendRange(const char* first, const char* last) { m_text.append(first, static_cast<std::size_t>(last - first)); }

    std::string m_text;
};
