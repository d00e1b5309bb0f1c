/*
 * Serves the text from one buffer whose first m_cut bytes are visible to the reader; the bytes
 * from there to m_filled are the start of a word still to be completed. Reading runs to m_end,
 * then refill() carries that rest to the front and fill() appends more from the stream. A call to
 * open() must come first and handBack() last, and between them the stream's own position belongs
 * to this class, since fill() reads on from wherever it stands.
 */
#include "text/streamwindow.h"

#include <algorithm>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

bool StreamWindow::open(std::istream& in, std::size_t windowBytes)
{
    if (!in.good())
        return false;
    std::streambuf& buffer = *in.rdbuf();
    const std::streampos start = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (start == std::streampos(-1))
        return false;
    const std::streampos end = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // Finding the length moved the stream to its end, so getting back to the start is tested as
    // well. The members are set only after this.
    if (end == std::streampos(-1) || end < start || buffer.pubseekpos(start, std::ios_base::in) != start) {
        buffer.pubseekpos(start, std::ios_base::in);
        return false;
    }
    m_source = &buffer;
    m_start = start;
    m_length = end - start;
    // A small file takes only its own size.
    m_capacity = static_cast<std::size_t>(std::clamp<std::streamoff>(m_length, 1, static_cast<std::streamoff>(std::max<std::size_t>(windowBytes, 1))));
    m_storage.reset(new char[m_capacity]);
    m_heldFrom = 0;
    m_filled = 0;
    m_cut = 0;
    // An empty window at offset 0, so that the first read goes through refill().
    m_next = m_end = m_storage.get();
    m_pending = -1;
    return true;
}

bool StreamWindow::refill()
{
    const std::streamoff windowEnd = m_heldFrom + static_cast<std::streamoff>(m_cut);
    const std::streamoff from = m_pending >= 0 ? m_pending : windowEnd;
    if (from >= m_length)
        return false;
    // With 10 bytes held and a cut at 7, the 3 bytes left move to the front, m_heldFrom grows by 7
    // and the stream already stands behind them. The ranges can overlap, hence memmove.
    if (from == windowEnd) {
        // The text after the window was read already.
        const std::size_t kept = m_filled - m_cut;
        std::memmove(m_storage.get(), m_storage.get() + m_cut, kept);
        m_filled = kept;
    } else {
        const std::streampos target = m_start + from;
        if (m_source->pubseekpos(target, std::ios_base::in) != target)
            return false;
        m_filled = 0;
    }
    m_heldFrom = from;
    m_pending = -1;
    fill();
    m_next = m_storage.get();
    m_end = m_next + m_cut;
    return m_cut > 0;
}

void StreamWindow::fill()
{
    for (;;) {
        const std::streamoff left = m_length - (m_heldFrom + static_cast<std::streamoff>(m_filled));
        // Full and still no white space: without more room nothing could be read and the loop
        // would not end.
        if (m_filled == m_capacity && left > 0) {
            const std::size_t larger = 2 * m_capacity;
            std::unique_ptr<char[]> moved(new char[larger]);
            std::memcpy(moved.get(), m_storage.get(), m_filled);
            m_storage = std::move(moved);
            m_capacity = larger;
        }
        const auto wanted = static_cast<std::streamsize>(
            std::min<std::streamoff>(static_cast<std::streamoff>(m_capacity - m_filled), left));
        const std::streamsize got = wanted > 0 ? m_source->sgetn(m_storage.get() + m_filled, wanted) : 0;
        m_filled += static_cast<std::size_t>(std::max<std::streamsize>(got, 0));
        // A stream that ends early ends the text there.
        if (got < wanted)
            m_length = m_heldFrom + static_cast<std::streamoff>(m_filled);
        if (m_heldFrom + static_cast<std::streamoff>(m_filled) >= m_length) {
            m_cut = m_filled;
            return;
        }
        const char* first = m_storage.get();
        // Searches backwards for the last white space: "ab cd" with more text to come is cut at 3,
        // and "cd" waits for the next refill.
        for (const char* last = first + m_filled; last != first; --last) {
            if (isSpace(last[-1])) {
                m_cut = static_cast<std::size_t>(last - first);
                return;
            }
        }
    }
}

std::streamoff StreamWindow::offsetOfNext() const
{
    return m_pending >= 0 ? m_pending : m_heldFrom + (m_next - m_storage.get());
}

std::streampos StreamWindow::pubseekoff(std::streamoff offset, std::ios_base::seekdir direction, std::ios_base::openmode)
{
    const std::streamoff base = direction == std::ios_base::beg ? 0 : direction == std::ios_base::cur ? offsetOfNext() : m_length;
    const std::streamoff target = base + offset;
    if (target < 0 || target > m_length)
        return std::streampos(-1);
    char* const windowBegin = m_storage.get();
    // The window's end counts as inside: the next read then refills from there without a seek.
    if (target >= m_heldFrom && target <= m_heldFrom + static_cast<std::streamoff>(m_cut)) {
        m_pending = -1;
        m_next = windowBegin + (target - m_heldFrom);
        m_end = windowBegin + m_cut;
    } else {
        // An empty view, so that the next read refills from the target.
        m_pending = target;
        m_next = m_end = windowBegin + m_cut;
    }
    return std::streampos(target);
}

void StreamWindow::handBack(std::istream& in, std::streamoff reached, std::ios_base::iostate state) const
{
    // seekg does nothing on a failed stream, so the state is cleared before it and set only after
    // it.
    in.clear();
    in.seekg(m_start + reached);
    in.setstate(state);
}
