#pragma once

#include <charconv>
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
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
        m_text.append(digits, result.ptr);
        return *this;
    }

    template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, char>
                                                            && !std::is_same_v<Integer, bool>>>
    TextBuffer& operator<<(Integer value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        m_text.append(digits, result.ptr);
        return *this;
    }

    // In lower-case hexadecimal without prefix, as a stream set to std::hex prints it.
    void appendHex(std::uint32_t value)
    {
        char digits[8];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
        m_text.append(digits, result.ptr);
    }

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
    std::string m_text;
};
