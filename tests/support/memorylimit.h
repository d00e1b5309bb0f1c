#pragma once

#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

// Sanitizer builds reserve terabytes of shadow address space, so an address-space limit
// says nothing there; checks that need one run in the plain builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCanLimitAddressSpace = false;
#else
constexpr bool kCanLimitAddressSpace = true;
#endif

inline rlim_t currentAddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Lets the calling process (a forked child) grow by at most growth bytes of address space, so
// that an allocation beyond it fails.
inline void limitAddressSpaceGrowth(rlim_t growth)
{
    if (!kCanLimitAddressSpace)
        return;
    // Read once: reading it grows the heap, and a soft limit above the hard one is refused.
    const rlim_t allowed = currentAddressSpace() + growth;
    const rlimit limit{allowed, allowed};
    setrlimit(RLIMIT_AS, &limit);
}
