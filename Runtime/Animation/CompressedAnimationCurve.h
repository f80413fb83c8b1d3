// The stored form of a rotation curve in a compressed clip: key times in hundredths of a
// second, unit quaternions in 32 bits each, slopes quantised to 6 bits.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Renderers/PackedBitVector.h"

struct QuaternionCurve;

class CompressedAnimationCurve
{
public:
    CompressedAnimationCurve();

    // Times before 0 are shifted so that the earliest key lies at 0.
    static void CompressQuatCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& curve);
    // False, with the curve left empty, when the three vectors do not describe the same keys.
    static bool DecompressQuatCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& curve);

    core::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity;
    int m_PostInfinity;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
