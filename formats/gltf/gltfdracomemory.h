#pragma once

#include <cstddef>

// Holds what the Draco library allocates on this thread to a budget while it decodes. A stream's
// counts are checked before decoding, but fields deep inside it (the size of a prediction's table
// of flags, an int32) make the library allocate hundreds of megabytes before it finds the stream
// damaged. While a DracoMemoryBudget is in force, an allocation through operator new that would
// hold more than its bytes at once throws std::bad_alloc (the nothrow forms give null). The
// global operator new and delete are replaced in gltfdracomemory.cpp, which is linked wherever the
// decoder is; outside a budget they cost one thread-local test and then call malloc and free.
class DracoMemoryBudget {
public:
    explicit DracoMemoryBudget(std::size_t bytes);
    ~DracoMemoryBudget();
    DracoMemoryBudget(const DracoMemoryBudget&) = delete;
    DracoMemoryBudget& operator=(const DracoMemoryBudget&) = delete;

    // The most bytes this thread held at once, of those allocated while the budget was in force.
    std::size_t peakBytes() const;

private:
    // The budget in force before this one, if any, back in force when this one ends.
    bool m_wasActive;
    std::size_t m_outerHeld;
    std::size_t m_outerLimit;
    std::size_t m_outerPeak;
};
