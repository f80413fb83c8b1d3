// The largest single heap block asked for while the scope lives, as AddressSanitizer's
// allocation hook sees it (the engine's global new hands its blocks to the sanitizer's heap).
// Without the sanitizer nothing is seen: tests skip when Available() is false.
#pragma once

#include <cstddef>

class LargestAllocationScope
{
public:
    LargestAllocationScope();
    ~LargestAllocationScope();
    LargestAllocationScope(const LargestAllocationScope&) = delete;
    LargestAllocationScope& operator=(const LargestAllocationScope&) = delete;

    size_t Largest() const;
    static bool Available();
};
