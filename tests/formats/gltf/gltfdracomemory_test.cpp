// What the Draco library allocates while it decodes is held to a budget on its thread: past it,
// every form of operator new fails as the standard says it fails, and nothing else is held.
// Results are kept in plain variables while a budget is in force, because the test framework
// allocates too.

#include "gltf/gltfdracomemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
// Passed explicitly in the calls, so the align_val_t overloads are chosen whatever its value.
// Memory taken with it has to be freed with the same value.
constexpr std::align_val_t kWide { 64 };

struct Form {
    const char* name;
    // Allocates bytes in this form and frees them; false when the allocation failed.
    std::function<bool(std::size_t)> allocates;
};

// The pointer keeps the type allocate returned, so each form reaches its own matching delete. When
// allocate throws, free is not run. Only std::bad_alloc counts as a refusal; another exception
// leaves the call and fails the test.
template <typename Allocate, typename Free> std::function<bool(std::size_t)> throwing(Allocate allocate, Free free)
{
    return [allocate, free](std::size_t bytes) {
        try {
            free(allocate(bytes));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
}

// There is no try block here, since a nothrow form reports failure by a null pointer.
template <typename Allocate, typename Free> std::function<bool(std::size_t)> nothrowing(Allocate allocate, Free free)
{
    return [allocate, free](std::size_t bytes) {
        auto* memory = allocate(bytes);
        // Deleting null does nothing, so a refused allocation needs no branch of its own.
        free(memory);
        return memory != nullptr;
    };
}

std::vector<Form> everyForm()
{
    // The vector<bool> row asks for n * 8 flags because they are packed one to a bit: 64 KiB
    // becomes 524288 flags, which take 65536 bytes again.
    return {
        { "new", throwing([](std::size_t n) { return ::operator new(n); }, [](void* p) { ::operator delete(p); }) },
        { "new[]", throwing([](std::size_t n) { return new char[n]; }, [](char* p) { delete[] p; }) },
        { "nothrow new",
            nothrowing([](std::size_t n) { return ::operator new(n, std::nothrow); },
                [](void* p) { ::operator delete(p, std::nothrow); }) },
        { "nothrow new[]",
            nothrowing([](std::size_t n) { return new (std::nothrow) char[n]; }, [](char* p) { delete[] p; }) },
        { "aligned new",
            throwing(
                [](std::size_t n) { return ::operator new(n, kWide); }, [](void* p) { ::operator delete(p, kWide); }) },
        { "aligned new[]",
            throwing([](std::size_t n) { return ::operator new[](n, kWide); },
                [](void* p) { ::operator delete[](p, kWide); }) },
        { "aligned nothrow new",
            nothrowing([](std::size_t n) { return ::operator new(n, kWide, std::nothrow); },
                [](void* p) { ::operator delete(p, kWide, std::nothrow); }) },
        { "aligned nothrow new[]",
            nothrowing([](std::size_t n) { return ::operator new[](n, kWide, std::nothrow); },
                [](void* p) { ::operator delete[](p, kWide, std::nothrow); }) },
        // The library's own case: a table of flags sized from the stream.
        { "vector<bool>",
            throwing(
                [](std::size_t n) { return new std::vector<bool>(n * 8); }, [](std::vector<bool>* p) { delete p; }) },
    };
}

} // namespace

TEST(DracoMemoryBudget, EveryFormOfNewIsHeldToIt)
{
    for (const Form& form : everyForm()) {
        SCOPED_TRACE(form.name);
        // Both start as the opposite of what is expected, so a result that was not written cannot
        // pass.
        bool small = false;
        bool large = true;
        {
            const DracoMemoryBudget budget(1 * kMiB);
            small = form.allocates(64 * kKiB);
            // 2 MiB is over the 1 MiB budget by itself, so the refusal does not depend on the
            // small block having been given back.
            large = form.allocates(2 * kMiB);
        }
        EXPECT_TRUE(small);
        EXPECT_FALSE(large);
        // The same size succeeding here shows that the budget refused it above, not a lack of
        // memory.
        EXPECT_TRUE(form.allocates(2 * kMiB)) << "after the budget ended";
    }
}

TEST(DracoMemoryBudget, WhatIsFreedCanBeTakenAgain)
{
    constexpr std::size_t kPart = 600 * kKiB;
    bool again = false;
    bool second = true;
    std::size_t peak = 0;
    {
        const DracoMemoryBudget budget(1 * kMiB);
        // Three rounds take 1800 KiB in total but hold 600 KiB at a time, so they fit in 1024 KiB
        // only if each delete is credited.
        for (int i = 0; i < 3; ++i)
            delete[] new char[kPart];
        // Held at once, two parts are more than the budget.
        char* held = new char[kPart];
        again = true;
        try {
            delete[] new char[kPart];
        } catch (const std::bad_alloc&) {
            second = false;
        }
        delete[] held;
        peak = budget.peakBytes();
    }
    EXPECT_TRUE(again);
    EXPECT_FALSE(second);
    EXPECT_GE(peak, kPart);
    // The peak stays below 1200 KiB: neither the refused second part nor the sum of the earlier
    // rounds counts toward it.
    EXPECT_LT(peak, 2 * kPart);
}

TEST(DracoMemoryBudget, AnInnerBudgetGivesTheOuterOneBack)
{
    bool innerLarge = false;
    bool outerLarge = true;
    {
        const DracoMemoryBudget outer(1 * kMiB);
        {
            const DracoMemoryBudget inner(8 * kMiB);
            try {
                // 4 MiB lies between the two budgets: it succeeds here only if the inner one
                // replaces the outer, and is refused below only if the outer is in force again.
                delete[] new char[4 * kMiB];
                innerLarge = true;
            } catch (const std::bad_alloc&) {
            }
        }
        try {
            delete[] new char[4 * kMiB];
        } catch (const std::bad_alloc&) {
            outerLarge = false;
        }
    }
    EXPECT_TRUE(innerLarge);
    EXPECT_FALSE(outerLarge);
}

TEST(DracoMemoryBudget, OtherThreadsAreNotHeld)
{
    bool otherThread = false;
    {
        const DracoMemoryBudget budget(1 * kMiB);
        std::thread other([&otherThread] {
            // An exception leaving a thread's function would end the whole program, so it is
            // caught inside.
            try {
                delete[] new char[8 * kMiB];
                otherThread = true;
            } catch (const std::bad_alloc&) {
            }
        });
        // Joining before the scope closes keeps the budget in force while the other thread
        // allocates, and makes its plain bool safe to read afterwards.
        other.join();
    }
    EXPECT_TRUE(otherThread);
}
