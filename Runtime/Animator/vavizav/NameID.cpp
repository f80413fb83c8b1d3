/*
 * Hashes a fixed list of names once, on the first request, and then serves identifiers by
 * position. GetNameID checks its index and goes through GetNameIDTable, so no separate setup call
 * is needed.
 */
#include "Runtime/Animator/vavizav/NameID.h"

#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Web/CRC32.h"

namespace vavizav
{
    namespace
    {
        // The order is part of the interface, since callers pass positions: "GravityWeight" has to
        // stay at 43 to match kGravityWeightNameID. Too many names would not compile, but too few
        // would leave null pointers that strlen below cannot take.
        const char* const kNames[kNameIDCount] = {
            "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax",
            "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB",
            "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX",
            "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime",
            "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
            "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR",
            "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ",
            "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT",
            "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
            "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ",
            "DynamicCurve",
        };

        struct NameIDTable
        {
            NameID entries[kNameIDCount];

            NameIDTable()
            {
                memset(entries, 0, sizeof(entries));
                // Each entry points at the string literal itself, which lives as long as the
                // program, so nothing has to be freed.
                for (int i = 0; i < kNameIDCount; i++)
                    entries[i] = { CRC32Finish(CRC32(CRC32Init(), kNames[i], strlen(kNames[i]))), kNames[i] };
            }
        };
    }

    const NameID* GetNameIDTable()
    {
        // Initialization of this static is synchronized by the language; later calls return the
        // same address.
        static const NameIDTable table;
        return table.entries;
    }

    uint32_t GetNameID(int32_t index)
    {
        // The index is signed, so both ends need checking: -1 and 103 fall through to the 0 below.
        // Builds without NDEBUG also report the bad index.
        if (index >= 0 && index < kNameIDCount)
            return GetNameIDTable()[index].id;
#ifndef NDEBUG
        AssertString("GetNameID: index outside the name-ID table");
#endif
        return 0u;
    }
}
