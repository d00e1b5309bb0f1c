#include "obj/objmeshwelding.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// With the parsing threads and the reader's own, more would mostly wait for the text.
constexpr unsigned kMostThreads = 2;

// A run of one object's faces, with the lists as they stood when it was handed on.
struct Run {
    std::size_t object = 0;
    bool startsObject = false;
    bool endsObject = false;
    std::size_t expectedVertices = 0;
    std::string name;
    std::vector<ObjFace> faces;
    ObjPositions positions;
    ObjTextureCoordinates textureCoordinates;
};

// Builds the objects of one thread, run after run.
class ObjectBuilder {
public:
    // True when the run ends its object, which is then in built.
    bool use(const Run& run, ObjMeshWelding::Built& built)
    {
        if (run.startsObject) {
            const std::size_t expected =
                run.expectedVertices > 0
                    ? run.expectedVertices
                    : std::min(m_lastCorners.countPositions(run.faces, run.positions.size()), kMaxMeshVertices);
            m_object.emplace(expected, m_lastCorners);
        }
        for (const ObjFace& face : run.faces)
            m_object->addFace(face, run.positions, run.textureCoordinates);
        if (!run.endsObject)
            return false;
        built.meshes = m_object->takeMeshes(run.name);
        m_object.reset();
        return true;
    }

private:
    ObjLastCorners m_lastCorners;
    std::optional<ObjMeshBuilder> m_object;
};

} // namespace

// The threads and the runs waiting for them, in order. A thread takes the next run of the
// object it is building, or else the first run of an object no thread has taken: an object
// stays on one thread, and a slow one holds up no other. Without threads,
// the runs are built as they come.
class ObjMeshWelding::Workers {
public:
    explicit Workers(unsigned threads)
    {
        try {
            while (m_threads.size() < threads) {
                m_threads.emplace_back([this] { work(); });
            }
        } catch (const std::system_error&) {
            // Fewer threads do the same work; with none, it is done on the caller's thread.
        }
    }

    ~Workers()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
            m_changed.notify_all();
        }
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void add(Run run)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (run.startsObject)
            ++m_startedObjects;
        run.object = m_startedObjects - 1;
        if (run.endsObject)
            m_built.emplace_back();
        if (m_threads.empty()) {
            lock.unlock();
            Built built;
            if (m_inline.use(run, built)) {
                m_built.back() = std::move(built);
                ++m_builtCount;
            }
            return;
        }
        m_changed.wait(lock, [this] { return m_error || m_heldRuns < kMostHeldRuns; });
        if (m_error)
            std::rethrow_exception(m_error);
        m_waiting.push_back(std::move(run));
        ++m_heldRuns;
        m_changed.notify_all();
    }

    std::vector<Built> take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_error || m_builtCount == m_built.size(); });
        if (m_error)
            std::rethrow_exception(m_error);
        std::vector<Built> built;
        built.reserve(m_built.size());
        for (std::optional<Built>& object : m_built)
            built.push_back(std::move(*object));
        m_firstObject += m_built.size();
        m_built.clear();
        m_builtCount = 0;
        return built;
    }

private:
    // Each run held, waiting or being built, has up to kFacesPerRun faces.
    static constexpr std::size_t kMostHeldRuns = 2 * kMostThreads + 2;
    static constexpr std::size_t kNoObject = SIZE_MAX;

    // The next run for a thread building object (kNoObject when none: the first run of an
    // object no thread has), or end.
    std::deque<Run>::iterator nextRunFor(std::size_t object)
    {
        return std::find_if(m_waiting.begin(), m_waiting.end(), [object](const Run& run) {
            return object == kNoObject ? run.startsObject : run.object == object;
        });
    }

    void work()
    {
        ObjectBuilder builder;
        std::size_t object = kNoObject;
        for (;;) {
            Run run;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                auto next = m_waiting.end();
                m_changed.wait(lock, [this, object, &next] {
                    next = nextRunFor(object);
                    return m_stopped || m_error || next != m_waiting.end();
                });
                if (m_stopped || m_error)
                    return;
                run = std::move(*next);
                m_waiting.erase(next);
                object = run.endsObject ? kNoObject : run.object;
            }
            try {
                Built built;
                const bool ends = builder.use(run, built);
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (ends) {
                    m_built[run.object - m_firstObject] = std::move(built);
                    ++m_builtCount;
                }
                --m_heldRuns;
                m_changed.notify_all();
            } catch (...) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
                m_changed.notify_all();
                return;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
    // The runs no thread has taken yet, in order.
    std::deque<Run> m_waiting;
    std::size_t m_heldRuns = 0;
    std::size_t m_startedObjects = 0;
    // The objects ended since the last take, by their number less m_firstObject; empty until
    // built.
    std::deque<std::optional<Built>> m_built;
    std::size_t m_firstObject = 0;
    std::size_t m_builtCount = 0;
    ObjectBuilder m_inline;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

ObjMeshWelding::ObjMeshWelding(const ObjStableList<Vertex<float>>& positions,
                               const ObjStableList<UV<float>>& textureCoordinates)
    : m_positions(positions), m_textureCoordinates(textureCoordinates)
{
}

ObjMeshWelding::~ObjMeshWelding() = default;

void ObjMeshWelding::startObject(std::size_t expectedVertices)
{
    m_expectedVertices = expectedVertices;
    m_startsObject = true;
}

void ObjMeshWelding::finishObject(const std::string& name, bool isLast)
{
    handOn(true, name, isLast);
}

void ObjMeshWelding::handOn(bool endsObject, const std::string& name, bool isLast)
{
    if (!m_workers) {
        // A file whose whole text is read by now gains nothing from threads.
        const unsigned processors = std::thread::hardware_concurrency();
        m_workers = std::make_unique<Workers>(isLast || processors < 2 ? 0 : std::min(processors - 1, kMostThreads));
    }
    Run run;
    run.startsObject = m_startsObject;
    run.endsObject = endsObject;
    run.expectedVertices = m_expectedVertices;
    run.name = name;
    run.faces.swap(m_faces);
    run.positions = m_positions.view();
    run.textureCoordinates = m_textureCoordinates.view();
    m_startsObject = false;
    m_workers->add(std::move(run));
}

std::vector<ObjMeshWelding::Built> ObjMeshWelding::takeBuilt()
{
    return m_workers ? m_workers->take() : std::vector<Built>();
}
