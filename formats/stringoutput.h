#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// The stream buffer behind StringOutput: every character written is appended to the text.
class StringAppendBuffer : public std::streambuf {
public:
    explicit StringAppendBuffer(std::string& text) : m_text(text) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        m_text.append(data, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string& m_text;
};

// An output stream that appends to a std::string: a file's bytes are built once, in the
// string that is written out, and not copied out of a std::ostringstream afterwards.
class StringOutput : private StringAppendBuffer, public std::ostream {
public:
    explicit StringOutput(std::string& text) : StringAppendBuffer(text), std::ostream(static_cast<StringAppendBuffer*>(this)) {}
    StringOutput(const StringOutput&) = delete;
    StringOutput& operator=(const StringOutput&) = delete;
};
