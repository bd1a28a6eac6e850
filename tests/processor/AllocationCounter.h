#pragma once

#include <cstddef>

// Counts the heap allocations that the current thread makes while a ScopedAllocationCount is
// alive. AllocationCounter.cpp replaces the global allocation functions of the test program.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t allocations() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    std::size_t countBefore;
};
