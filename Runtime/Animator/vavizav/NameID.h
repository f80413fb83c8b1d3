// The 103 well-known value names of the animation runtime with their identifiers (the CRC-32
// of each name), so code asks for an identifier by index instead of hashing a literal.
#pragma once

#include <cstdint>

namespace vavizav
{
    enum
    {
        kNameIDCount = 103,
        kGravityWeightNameID = 43
    };

    struct NameID
    {
        uint32_t id;
        const char* name;
    };

    // Built on first use, once, also when first called from several threads.
    const NameID* GetNameIDTable();
    // 0 for an index outside 0..102.
    uint32_t GetNameID(int32_t index);
}
