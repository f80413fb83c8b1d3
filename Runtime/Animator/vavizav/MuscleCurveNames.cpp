/*
 * Builds one immutable pair of tables on first use and answers lookups from it in both directions.
 * Names are stored by slot, while the hash entries are sorted and carry their slot along, so a
 * hash leads back to a name by binary search.
 */
#include "Runtime/Animator/vavizav/MuscleCurveNames.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "Runtime/Animator/vavizav/Hand.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Core/Web/CRC32.h"

namespace vavizav
{
namespace animation
{
    namespace
    {
        // The bone of each goal: the first column of the goal table.
        const int32_t kGoalBones[4] = { 5, 6, 17, 18 };

        struct MuscleCurveTables
        {
            char names[kMuscleCurveSlotCount][kMuscleCurveNameSize];
            MuscleCurveHash sorted[kMuscleCurveSlotCount];

            MuscleCurveTables()
            {
                memset(names, 0, sizeof(names));
                // A slot number is simply the position in this sequence: 14 motion and root
                // curves, 28 goal curves from slot 14, then the muscles from slot 42. The body and
                // finger names must fill exactly the remaining 92 slots, and inserting a name
                // shifts every later slot.
                int slot = 0;
                // Copies at most 127 characters, so the zeroed last byte always ends the name.
                auto add = [&](const std::string& name) { strncpy(names[slot++], name.c_str(), kMuscleCurveNameSize - 1); };
                for (const char* part : { "Motion", "Root" })
                {
                    for (const char* axis : { "T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w" })
                        add(std::string(part) + axis);
                }
                for (int32_t bone : kGoalBones)
                {
                    for (const char* axis : { "T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w" })
                        add(std::string(human::BodyBoneName(bone)) + axis);
                }
                for (int m = 0; m < human::kBodyMuscleCount; m++)
                    add(human::MuscleNames()[m]);
                for (const char* side : { "LeftHand.", "RightHand." })
                {
                    for (int finger = 0; finger < hand::kFingerCount; finger++)
                    {
                        for (int kind = 0; kind < hand::kFingerMuscleKindCount; kind++)
                            add(std::string(side) + hand::FingerName(finger) + "." + hand::FingerMuscleName(kind));
                    }
                }
                // Only the characters before the terminator are hashed, not the padding.
                for (int i = 0; i < kMuscleCurveSlotCount; i++)
                    sorted[i] = { i, CRC32Finish(CRC32(CRC32Init(), names[i], strlen(names[i]))) };
                // Must follow the hashing, and orders the entries the way FindMuscleCurveSlot
                // searches them.
                std::sort(sorted, sorted + kMuscleCurveSlotCount, [](const MuscleCurveHash& a, const MuscleCurveHash& b) { return a.hash < b.hash; });
            }
        };

        const MuscleCurveTables& Tables()
        {
            // A function-local static is constructed once, even when several threads arrive
            // together.
            static const MuscleCurveTables tables;
            return tables;
        }
    }

    void InitializeMuscleCurveNames() { Tables(); }

    // The range is checked before indexing, so -1 and 134 both give null.
    const char* GetMuscleCurveName(int32_t slot) { return slot >= 0 && slot < kMuscleCurveSlotCount ? Tables().names[slot] : nullptr; }

    const MuscleCurveHash* GetMuscleCurveHashTable() { return Tables().sorted; }

    int32_t FindMuscleCurveSlot(uint32_t hash)
    {
        const MuscleCurveHash* begin = Tables().sorted;
        const MuscleCurveHash* end = begin + kMuscleCurveSlotCount;
        const MuscleCurveHash* found = std::lower_bound(begin, end, hash, [](const MuscleCurveHash& entry, uint32_t value) { return entry.hash < value; });
        // lower_bound stops at the first hash not below the wanted one, which for an unknown hash
        // is a larger neighbour or the end. Both cases have to be ruled out before the slot is
        // used.
        return found != end && found->hash == hash ? found->slot : -1;
    }
}
}
