#pragma once

#include <cstdio>
#include <cstdlib>

// A property that every input must keep: a broken one aborts, so libFuzzer keeps the input.
inline void check (bool condition, const char* property)
{
    if (condition)
        return;

    std::fprintf (stderr, "property broken: %s\n", property);
    std::abort();
}
