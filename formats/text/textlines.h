#pragma once

#include <cstring>
#include <istream>
#include <string>

// Lines of text as every editor writes them: ended by a line feed (Unix), a carriage return
// and a line feed (Windows) or a carriage return alone (old Mac files), mixed in one file too.

// Reads the next line into line without its end, as std::getline does; false at the end of
// the input with nothing read.
inline bool readTextLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf& buffer = *in.rdbuf();
    for (;;) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (line.empty())
                in.setstate(std::ios_base::eofbit | std::ios_base::failbit);
            else
                in.setstate(std::ios_base::eofbit);
            return !line.empty();
        }
        if (c == '\n')
            return true;
        if (c == '\r') {
            if (buffer.sgetc() == '\n')
                buffer.sbumpc();
            return true;
        }
        line += static_cast<char>(c);
    }
}

// Finds the ends of the lines of a text in memory, each byte looked at about once however
// long the lines are: the next line feed is searched for once and kept, and a carriage return
// only up to it.
class LineEnds {
public:
    explicit LineEnds(const char* end) : m_end(end), m_nextFeed(nullptr) {}

    // The end of the line that starts at begin (before end), or nullptr when no line end
    // follows; next is then where the next line starts. A carriage return that is the last
    // byte may be the first half of a CR LF pair that the text does not hold yet: with
    // mayContinue, it ends no line.
    const char* lineEnd(const char* begin, const char*& next, bool mayContinue = false)
    {
        if (m_nextFeed < begin) {
            const void* feed = std::memchr(begin, '\n', static_cast<std::size_t>(m_end - begin));
            m_nextFeed = feed ? static_cast<const char*>(feed) : m_end;
        }
        const void* found = std::memchr(begin, '\r', static_cast<std::size_t>(m_nextFeed - begin));
        if (!found) {
            if (m_nextFeed == m_end)
                return nullptr;
            next = m_nextFeed + 1;
            return m_nextFeed;
        }
        const char* const carriageReturn = static_cast<const char*>(found);
        if (carriageReturn + 1 == m_end && mayContinue)
            return nullptr;
        next = carriageReturn + 1 != m_end && carriageReturn[1] == '\n' ? carriageReturn + 2 : carriageReturn + 1;
        return carriageReturn;
    }

private:
    const char* m_end;
    // The first line feed at or after the last search's start, or m_end for none.
    const char* m_nextFeed;
};
