// The names of the 134 muscle-curve slots of a clip (motion and root transforms, the four goals,
// the body muscles and the finger values), and their CRC-32 hashes sorted for lookup.
#pragma once

#include <cstdint>

namespace vavizav
{
namespace animation
{
    enum
    {
        kMuscleCurveSlotCount = 134,
        kMuscleCurveNameSize = 128
    };

    struct MuscleCurveHash
    {
        int32_t slot;
        uint32_t hash;
    };

    // Builds both tables once; later calls do nothing.
    void InitializeMuscleCurveNames();
    // The zero-terminated name of a slot (null outside 0..133).
    const char* GetMuscleCurveName(int32_t slot);
    // 134 entries in ascending hash order.
    const MuscleCurveHash* GetMuscleCurveHashTable();
    // The slot of a curve name's hash, -1 for none.
    int32_t FindMuscleCurveSlot(uint32_t hash);
}
}
