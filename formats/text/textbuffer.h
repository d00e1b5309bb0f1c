#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

// Builds text output in memory with the number forms of a standard stream's default
// formatting, without its per-call cost: floats as "%g" with 6 significant digits (0.5,
// 1.23457e+06, 1e-07), integers in plain decimal. Writers fill one and hand it to their
// stream in large pieces.
class NumberSpellings;

class TextBuffer {
public:
    // While one lives, the text buffers made on its thread print each float whose spelling
    // spellings holds as spelled there (a save in the layout of the file read).
    class SpellingScope {
    public:
        explicit SpellingScope(const NumberSpellings* spellings) : m_previous(current()) { current() = spellings; }
        ~SpellingScope() { current() = m_previous; }
        SpellingScope(const SpellingScope&) = delete;
        SpellingScope& operator=(const SpellingScope&) = delete;

    private:
        const NumberSpellings* m_previous;
    };

    TextBuffer() : m_spellings(current()) {}

    TextBuffer& operator<<(char c)
    {
        *room(1) = c;
        ++m_size;
        return *this;
    }

    TextBuffer& operator<<(const char* text)
    {
        appendRange(text, text + std::strlen(text));
        return *this;
    }

    TextBuffer& operator<<(const std::string& text)
    {
        appendRange(text.data(), text.data() + text.size());
        return *this;
    }

    void appendView(std::string_view text) { appendRange(text.data(), text.data() + text.size()); }

    // The first length bytes of a small array, copied as the whole array so that the copy
    // stays inline.
    template <std::size_t N>
    void appendFirst(const char (&text)[N], std::size_t length)
    {
        std::memcpy(room(N), text, N);
        m_size += length;
    }

    // A float as an ostream with default flags and precision prints it (the float widened
    // to double and formatted "%.6g", which to_chars' general form with precision 6 is).
    TextBuffer& operator<<(float value)
    {
        if (m_spellings && appendSpelling(value))
            return *this;
        if (appendShortFixed(value))
            return *this;
        constexpr std::size_t kLongest = 32;
        char* at = room(kLongest);
        m_size += static_cast<std::size_t>(
            std::to_chars(at, at + kLongest, value, std::chars_format::general, 6).ptr - at);
        return *this;
    }

    template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, char>
                                                            && !std::is_same_v<Integer, bool>>>
    TextBuffer& operator<<(Integer value)
    {
        constexpr std::size_t kLongest = 24;
        char* at = room(kLongest);
        m_size += static_cast<std::size_t>(std::to_chars(at, at + kLongest, value).ptr - at);
        return *this;
    }

    // In lower-case hexadecimal without prefix, as a stream set to std::hex prints it.
    void appendHex(std::uint32_t value)
    {
        constexpr std::size_t kLongest = 8;
        char* at = room(kLongest);
        m_size += static_cast<std::size_t>(std::to_chars(at, at + kLongest, value, 16).ptr - at);
    }

    // Room that is never written costs no memory.
    void reserve(std::size_t bytes)
    {
        if (bytes > m_capacity)
            moveTo(bytes);
    }

    // Hands the text to out once it has grown large; call flush at the end.
    void flushIfLarge(std::ostream& out)
    {
        if (m_size >= kFlushSize)
            flush(out);
    }

    void flush(std::ostream& out)
    {
        out.write(m_data.get(), static_cast<std::streamsize>(m_size));
        m_size = 0;
    }

    std::string text() const { return std::string(m_data.get(), m_size); }
    // The text so far, valid until the next change.
    std::string_view view() const { return std::string_view(m_data.get(), m_size); }
    // Empty again, keeping its room.
    void clear() { m_size = 0; }

private:
    static const NumberSpellings*& current()
    {
        thread_local const NumberSpellings* spellings = nullptr;
        return spellings;
    }
    // The value as m_spellings spells it; false, writing nothing, when it has no spelling.
    // (text/numberspellings.cpp)
    bool appendSpelling(float value);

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

    void appendRange(const char* first, const char* last)
    {
        const auto length = static_cast<std::size_t>(last - first);
        std::memcpy(room(length), first, length);
        m_size += length;
    }

    // Where the next bytes go, with room for at least bytes of them. The storage is left
    // uninitialised (a std::string would clear it on every resize) and doubles as it fills.
    char* room(std::size_t bytes)
    {
        if (m_capacity - m_size < bytes)
            moveTo(std::max({2 * m_capacity, m_size + bytes, kFlushSize}));
        return m_data.get() + m_size;
    }

    void moveTo(std::size_t capacity)
    {
        std::unique_ptr<char[]> moved(new char[capacity]);
        if (m_size > 0)
            std::memcpy(moved.get(), m_data.get(), m_size);
        m_data = std::move(moved);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    const NumberSpellings* m_spellings = nullptr;
    std::size_t m_capacity = 0;
};
