/*
 * Combines two replaceable queries, kept as file-wide function pointers, into one colour-space
 * answer. Passing null to a setter puts the default back, so the pointers can be called without a
 * check.
 */
#include "Runtime/Core/Math/ColorSpace.h"
#include <cstddef>

namespace
{
    int DefaultPlayerColorSpace()
    {
        return kGammaColorSpace;
    }

    bool DefaultSRGBReadWrite()
    {
        return false;
    }

    PlayerColorSpaceQuery s_PlayerColorSpaceQuery = DefaultPlayerColorSpace;
    SRGBReadWriteQuery s_SRGBReadWriteQuery = DefaultSRGBReadWrite;
}

void SetPlayerColorSpaceQuery(PlayerColorSpaceQuery query)
{
    s_PlayerColorSpaceQuery = query != NULL ? query : DefaultPlayerColorSpace;
}

void SetSRGBReadWriteQuery(SRGBReadWriteQuery query)
{
    s_SRGBReadWriteQuery = query != NULL ? query : DefaultSRGBReadWrite;
}

int GetActiveColorSpace()
{
    const int settings = s_PlayerColorSpaceQuery();
    if (settings < 0)
        return kUninitializedColorSpace;
    if (!s_SRGBReadWriteQuery())
        return kGammaColorSpace;
    // Settings above linear count as linear, so 5 gives 1.
    return settings > kLinearColorSpace ? kLinearColorSpace : settings;
}
