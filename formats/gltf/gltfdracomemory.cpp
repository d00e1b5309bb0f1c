/*
 * Replaces the global operator new and delete and counts, per thread, the bytes allocated while a
 * budget is active. The throwing forms go through allocate, the nothrow forms through
 * allocateOrNull, and the deletes through release, so that release can subtract what take added.
 * DracoMemoryBudget swaps the thread's t_budget for a fresh one and restores the former when it
 * ends; allocations on other threads are not counted.
 */
#include "gltf/gltfdracomemory.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <malloc.h>

// The replacement forwards to malloc, posix_memalign and free, so every form of new and delete is
// replaced together: a sanitizer's own operator new (a weak symbol) is then never used, and what
// it sees is only malloc and free, which always match.

namespace {

// held and peak count usable block sizes, which may be larger than the sizes asked for.
struct ThreadBudget {
    bool active = false;
    std::size_t held = 0;
    std::size_t limit = 0;
    std::size_t peak = 0;
};

// Constant-initialised, so that reaching it costs no guard on any thread.
thread_local ThreadBudget t_budget;

// The first comparison keeps the subtraction from wrapping. With a limit of 100 and nothing held,
// a request for 100 passes; if malloc hands out a block of 104, held ends above the limit and the
// next request is refused.
bool isRefused(std::size_t size)
{
    const ThreadBudget& budget = t_budget;
    return budget.active && (budget.held > budget.limit || size > budget.limit - budget.held);
}

void* take(std::size_t size, std::size_t alignment)
{
    void* memory = nullptr;
    // posix_memalign serves only alignments beyond what malloc already guarantees. A size of 0
    // becomes 1, since operator new must not return null for it.
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        memory = std::malloc(size == 0 ? 1 : size);
    } else if (posix_memalign(&memory, alignment, size == 0 ? 1 : size) != 0) {
        memory = nullptr;
    }
    ThreadBudget& budget = t_budget;
    if (memory && budget.active) {
        budget.held += malloc_usable_size(memory);
        budget.peak = std::max(budget.peak, budget.held);
    }
    return memory;
}

// A request over the budget throws at once, without calling the new-handler. When the system
// itself has no memory, the handler runs and both the budget and the allocation are tried again.
void* allocate(std::size_t size, std::size_t alignment)
{
    for (;;) {
        if (isRefused(size))
            throw std::bad_alloc();
        if (void* memory = take(size, alignment))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void release(void* memory) noexcept
{
    if (!memory)
        return;
    ThreadBudget& budget = t_budget;
    // Clamped at zero, because a block taken before the budget began may be freed during it and be
    // larger than what is held.
    if (budget.active)
        budget.held -= std::min(budget.held, malloc_usable_size(memory));
    std::free(memory);
}

// posix_memalign demands a multiple of the pointer size, so an alignment of 4 is raised to 8 on a
// 64-bit platform.
std::size_t alignmentOf(std::align_val_t alignment)
{
    return std::max(static_cast<std::size_t>(alignment), sizeof(void*));
}

} // namespace

DracoMemoryBudget::DracoMemoryBudget(std::size_t bytes)
    : m_wasActive(t_budget.active)
    , m_outerHeld(t_budget.held)
    , m_outerLimit(t_budget.limit)
    , m_outerPeak(t_budget.peak)
{
    // The initialisers have saved the former state by now. The count starts at 0, so memory
    // already held does not use up the new budget.
    t_budget = { true, 0, bytes, 0 };
}

// Budgets must end on the thread they began on, innermost first, or the wrong state comes back.
DracoMemoryBudget::~DracoMemoryBudget()
{
    t_budget = { m_wasActive, m_outerHeld, m_outerLimit, m_outerPeak };
}

// Reads the thread's current budget, so it must be called while this one is the innermost in
// force.
std::size_t DracoMemoryBudget::peakBytes() const
{
    return t_budget.peak;
}

void* operator new(std::size_t size)
{
    return allocate(size, 0);
}

void* operator new[](std::size_t size)
{
    return allocate(size, 0);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, 0);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, 0);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignmentOf(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignmentOf(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, alignmentOf(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, alignmentOf(alignment));
}

void operator delete(void* memory) noexcept
{
    release(memory);
}

void operator delete[](void* memory) noexcept
{
    release(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    release(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    release(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    release(memory);
}

// Aligned blocks need no release of their own, as free accepts what posix_memalign returns.
void operator delete(void* memory, std::align_val_t) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    release(memory);
}

void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}
