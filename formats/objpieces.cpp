#include "objpieces.h"

#include "tokenreader.h"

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
// Enough for the parser to stay ahead while one piece is in use.
constexpr std::size_t kPiecesInFlight = 3;

struct Piece {
    std::vector<char> text;
    ObjParsedText parsed;
};

// Fills pieces with the stream's text in order, each with the lines it finishes parsed.
class PieceReader {
public:
    explicit PieceReader(std::istream& in) : m_in(in) {}
    // False, leaving piece as it is, once the text has ended.
    bool fill(Piece& piece);

private:
    std::istream& m_in;
    // The start of a line that the previous piece did not finish.
    std::vector<char> m_held;
    std::size_t m_lineNumber = 0;
    ObjListCounts m_lists;
    bool m_ended = false;
};

bool PieceReader::fill(Piece& piece)
{
    if (m_ended)
        return false;
    piece.parsed.clear();
    // A line longer than a piece makes the next piece larger.
    piece.text.resize(std::max(kPieceBytes, 2 * m_held.size()));
    std::copy(m_held.begin(), m_held.end(), piece.text.begin());
    const std::size_t room = piece.text.size() - m_held.size();
    m_in.read(piece.text.data() + m_held.size(), static_cast<std::streamsize>(room));
    m_ended = !m_in;
    const char* const end = piece.text.data() + m_held.size() + static_cast<std::size_t>(m_in.gcount());

    const char* begin = piece.text.data();
    while (const void* lineEnd = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin))) {
        parseObjLine<MemoryTokenReader>(begin, static_cast<const char*>(lineEnd), ++m_lineNumber, m_lists, piece.parsed);
        begin = static_cast<const char*>(lineEnd) + 1;
    }
    if (m_ended) {
        if (begin != end)
            parseObjLine<MemoryTokenReader>(begin, end, ++m_lineNumber, m_lists, piece.parsed);
        m_held.clear();
    } else {
        m_held.assign(begin, end);
    }
    return true;
}

bool useInTurn(PieceReader& reader, const std::function<bool(const ObjParsedText&)>& use)
{
    Piece piece;
    while (reader.fill(piece)) {
        if (!use(piece.parsed))
            return false;
    }
    return true;
}

// The pieces between the parsing thread and the one that uses them.
class PieceQueue {
public:
    PieceQueue() : m_pieces(kPiecesInFlight)
    {
        for (Piece& piece : m_pieces)
            m_free.push_back(&piece);
    }

    // The parsing side: fills free pieces until the text ends or the user stops.
    void parse(PieceReader& reader)
    {
        try {
            while (Piece* piece = takeFree()) {
                const bool filled = reader.fill(*piece);
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!filled) {
                    m_free.push_back(piece);
                    break;
                }
                m_filled.push_back(piece);
                m_changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_error = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_parsed = true;
        m_changed.notify_all();
    }

    // The using side: the filled pieces in order, until use returns false.
    bool use(const std::function<bool(const ObjParsedText&)>& useParsed)
    {
        bool used = true;
        while (Piece* piece = takeFilled()) {
            used = useParsed(piece->parsed);
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_free.push_back(piece);
            m_changed.notify_all();
            if (!used)
                break;
        }
        return used;
    }

    // Tells the parsing side to end, also when using stops early or throws.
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
    Piece* takeFree()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
        if (m_stopped)
            return nullptr;
        Piece* piece = m_free.back();
        m_free.pop_back();
        return piece;
    }

    Piece* takeFilled()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_parsed || !m_filled.empty(); });
        if (m_filled.empty())
            return nullptr;
        Piece* piece = m_filled.front();
        m_filled.pop_front();
        return piece;
    }

    std::vector<Piece> m_pieces;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Piece*> m_free;
    std::deque<Piece*> m_filled;
    bool m_parsed = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

class StopAndJoin {
public:
    StopAndJoin(PieceQueue& queue, std::thread& thread) : m_queue(queue), m_thread(thread) {}
    StopAndJoin(const StopAndJoin&) = delete;
    StopAndJoin& operator=(const StopAndJoin&) = delete;
    ~StopAndJoin()
    {
        m_queue.stop();
        m_thread.join();
    }

private:
    PieceQueue& m_queue;
    std::thread& m_thread;
};

bool useWhileParsing(PieceReader& reader, const std::function<bool(const ObjParsedText&)>& use)
{
    PieceQueue queue;
    std::thread parsing;
    try {
        parsing = std::thread([&queue, &reader] { queue.parse(reader); });
    } catch (const std::system_error&) {
        return useInTurn(reader, use);
    }
    bool used = false;
    {
        const StopAndJoin whenDone(queue, parsing);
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
    PieceReader reader(in);
    const bool used = useWhileParsing(reader, use);
    in.ignore(std::numeric_limits<std::streamsize>::max());
    in.setstate(std::ios::failbit | std::ios::eofbit);
    return used;
}
