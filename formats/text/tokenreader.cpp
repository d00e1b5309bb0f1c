/*
 * Copies the rest of a seekable stream into memory, and later moves the stream to where a reader
 * over that copy stopped. The position saved by take is the base for handBack, so a successful
 * take must come first.
 */
#include "text/tokenreader.h"

bool StreamText::take(std::istream& in)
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

void StreamText::handBack(std::istream& in, MemoryTokenReader& tokens) const
{
    const std::ios_base::iostate state = tokens.rdstate();
    // tellg gives -1 on a failed or ended reader, so the flags are saved and cleared first.
    tokens.clear();
    const std::streamoff reached = tokens.tellg();
    in.clear();
    in.seekg(m_start + reached);
    in.setstate(state);
}
