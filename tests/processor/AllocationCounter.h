#pragma once

#include <cstddef>

// Counts the heap allocations and frees that the current thread makes while a
// ScopedAllocationCount is alive. AllocationCounter.cpp replaces the global allocation functions
// of the test program, and so also those of the modules that the program loads.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t allocations() const;
    std::size_t frees() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    std::size_t countBefore;
    std::size_t freesBefore;
};
