#include "obj/objpieces.h"

#include "text/textlines.h"
#include "text/tokenreader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPieceBytes = 1 << 16;
// With the threads that number the objects' vertices (objmeshwelding.cpp) and the one that
// uses the pieces, more would mostly compete with them for the processors.
constexpr unsigned kMostParsers = 3;

// A piece of the text, cut at a line end, with what parsing it needs to know of the text
// before it.
struct Piece {
    std::vector<char> text;
    std::size_t length = 0;
    std::size_t linesBefore = 0;
    ObjListCounts listsBefore;
    ObjParsedText parsed;
    bool parsedAll = false;
};

// Cuts the stream's text into pieces in order. Only the lines' keywords are looked at here,
// for the line numbers and list counts at the start of the next piece, so that the pieces
// themselves can be parsed in any order.
class PieceCutter {
public:
    explicit PieceCutter(std::istream& in) : m_in(in) {}
    // False, leaving piece as it is, once the text has ended.
    bool cut(Piece& piece);

private:
    std::istream& m_in;
    // The start of a line that the previous piece did not finish.
    std::vector<char> m_held;
    std::size_t m_lines = 0;
    ObjListCounts m_lists;
    bool m_ended = false;
};

bool PieceCutter::cut(Piece& piece)
{
    if (m_ended)
        return false;
    // A line longer than a piece makes the next piece larger.
    piece.text.resize(std::max(kPieceBytes, 2 * m_held.size()));
    std::copy(m_held.begin(), m_held.end(), piece.text.begin());
    const std::size_t room = piece.text.size() - m_held.size();
    m_in.read(piece.text.data() + m_held.size(), static_cast<std::streamsize>(room));
    m_ended = !m_in;
    const char* const end = piece.text.data() + m_held.size() + static_cast<std::size_t>(m_in.gcount());
    piece.linesBefore = m_lines;
    piece.listsBefore = m_lists;

    const char* begin = piece.text.data();
    LineEnds lineEnds(end);
    for (;;) {
        const char* next = end;
        const char* found = lineEnds.lineEnd(begin, next, !m_ended);
        // The text after the last line end is a line of its own only at the end.
        if (!found && (!m_ended || begin == end))
            break;
        const char* const lineEnd = found ? found : end;
        ++m_lines;
        switch (objListEntryAt(findObjKeyword(begin, lineEnd), lineEnd)) {
        case ObjListEntry::Position:
            ++m_lists.positions;
            break;
        case ObjListEntry::TextureCoordinate:
            ++m_lists.textureCoordinates;
            break;
        case ObjListEntry::None:
            break;
        }
        begin = found ? next : end;
    }
    piece.length = static_cast<std::size_t>(begin - piece.text.data());
    m_held.assign(begin, end);
    return true;
}

void parsePiece(Piece& piece)
{
    piece.parsed.clear();
    std::size_t number = piece.linesBefore;
    ObjListCounts lists = piece.listsBefore;
    const char* begin = piece.text.data();
    const char* const end = begin + piece.length;
    LineEnds lineEnds(end);
    while (begin != end) {
        const char* next = end;
        const char* found = lineEnds.lineEnd(begin, next);
        const char* const lineEnd = found ? found : end;
        parseObjLine<MemoryTokenReader>(begin, lineEnd, ++number, lists, piece.parsed);
        begin = found ? next : end;
    }
}

bool useInTurn(PieceCutter& cutter, const std::function<bool(const ObjParsedText&)>& use)
{
    Piece piece;
    while (cutter.cut(piece)) {
        parsePiece(piece);
        if (!use(piece.parsed))
            return false;
    }
    return true;
}

// The pieces between the parsing threads and the one that uses them: each parser cuts the
// next piece (one at a time, in order) and parses it while the others parse theirs; the
// pieces are used in the order they were cut.
class PieceQueue {
public:
    explicit PieceQueue(unsigned parsers) : m_pieces(parsers + 2)
    {
        for (Piece& piece : m_pieces)
            m_free.push_back(&piece);
    }

    void parse(PieceCutter& cutter)
    {
        try {
            while (Piece* piece = cutNext(cutter)) {
                parsePiece(*piece);
                const std::lock_guard<std::mutex> lock(m_mutex);
                piece->parsedAll = true;
                m_changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
            m_changed.notify_all();
        }
    }

    // The pieces in order, until use returns false; false then.
    bool use(const std::function<bool(const ObjParsedText&)>& useParsed)
    {
        while (Piece* piece = takeParsed()) {
            const bool used = useParsed(piece->parsed);
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_inOrder.pop_front();
            m_free.push_back(piece);
            m_changed.notify_all();
            if (!used)
                return false;
        }
        return true;
    }

    // Tells the parsers to end, also when using stops early or throws.
    void stop()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    void rethrowParsingError()
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    Piece* cutNext(PieceCutter& cutter)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_cutAll || m_error || !m_free.empty(); });
        if (m_stopped || m_cutAll || m_error)
            return nullptr;
        Piece* piece = m_free.back();
        // Cutting reads the stream, so it happens under the lock, piece after piece.
        if (!cutter.cut(*piece)) {
            m_cutAll = true;
            m_changed.notify_all();
            return nullptr;
        }
        m_free.pop_back();
        piece->parsedAll = false;
        m_inOrder.push_back(piece);
        return piece;
    }

    // The next piece in order once it is parsed; null when all are used or a parser failed.
    Piece* takeParsed()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] {
            return m_error || (m_inOrder.empty() ? m_cutAll : m_inOrder.front()->parsedAll);
        });
        return m_error || m_inOrder.empty() ? nullptr : m_inOrder.front();
    }

    std::vector<Piece> m_pieces;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Piece*> m_free;
    std::deque<Piece*> m_inOrder;
    bool m_cutAll = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

class StopAndJoin {
public:
    StopAndJoin(PieceQueue& queue, std::vector<std::thread>& threads) : m_queue(queue), m_threads(threads) {}
    StopAndJoin(const StopAndJoin&) = delete;
    StopAndJoin& operator=(const StopAndJoin&) = delete;
    ~StopAndJoin()
    {
        m_queue.stop();
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    PieceQueue& m_queue;
    std::vector<std::thread>& m_threads;
};

bool useWhileParsing(PieceCutter& cutter, const std::function<bool(const ObjParsedText&)>& use)
{
    const unsigned processors = std::thread::hardware_concurrency();
    const unsigned parsers = std::clamp(processors > 1 ? processors - 1 : 1, 1u, kMostParsers);
    PieceQueue queue(parsers);
    std::vector<std::thread> threads;
    bool used = false;
    {
        const StopAndJoin whenDone(queue, threads);
        try {
            while (threads.size() < parsers)
                threads.emplace_back([&queue, &cutter] { queue.parse(cutter); });
        } catch (const std::system_error&) {
            // Fewer parsers do the same work, only later; with none, it is done in turn.
        }
        if (threads.empty())
            return useInTurn(cutter, use);
        used = queue.use(use);
    }
    queue.rethrowParsingError();
    return used;
}

} // namespace

bool forEachParsedObjPiece(std::istream& in, const std::function<bool(const ObjParsedText&)>& use)
{
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return true;
    }
    PieceCutter cutter(in);
    const bool used = useWhileParsing(cutter, use);
    in.ignore(std::numeric_limits<std::streamsize>::max());
    in.setstate(std::ios::failbit | std::ios::eofbit);
    return used;
}
