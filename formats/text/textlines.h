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
// long the lines are: the next line feed and the next carriage return are each searched for
// once and kept, so that a text without carriage returns is searched for them once, not once
// a line.
class LineEnds {
public:
    explicit LineEnds(const char* end) : m_end(end), m_nextFeed(nullptr), m_nextReturn(nullptr) {}

    // The end of the line that starts at begin (before end), or nullptr when no line end
    // follows; next is then where the next line starts. A carriage return that is the last
    // byte may be the first half of a CR LF pair that the text does not hold yet: with
    // mayContinue, it ends no line.
    const char* lineEnd(const char* begin, const char*& next, bool mayContinue = false)
    {
        if (m_nextFeed < begin)
            m_nextFeed = find(begin, '\n');
        if (m_nextReturn < begin)
            m_nextReturn = find(begin, '\r');
        if (m_nextFeed < m_nextReturn) {
            next = m_nextFeed + 1;
            return m_nextFeed;
        }
        if (m_nextReturn == m_end)
            return nullptr;
        const char* const carriageReturn = m_nextReturn;
        if (carriageReturn + 1 == m_end && mayContinue)
            return nullptr;
        next = carriageReturn + 1 != m_end && carriageReturn[1] == '\n' ? carriageReturn + 2 : carriageReturn + 1;
        return carriageReturn;
    }

private:
    // The first byte at or after begin, or m_end for none.
    const char* find(const char* begin, char byte) const
    {
        const void* found = std::memchr(begin, byte, static_cast<std::size_t>(m_end - begin));
        return found ? static_cast<const char*>(found) : m_end;
    }

    const char* m_end;
    // The first line feed and carriage return at or after the last search's start, or m_end
    // for none.
    const char* m_nextFeed;
    const char* m_nextReturn;
};
