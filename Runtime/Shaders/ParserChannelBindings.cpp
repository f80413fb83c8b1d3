/*
 * Starts a set of bindings empty: both masks 0, every source -1.
 */
#include "Runtime/Shaders/ParserChannelBindings.h"

namespace ShaderLab
{
    ParserChannelBindings::ParserChannelBindings()
        : m_TargetMask(0)
        , m_SourceMask(0)
    {
        for (int i = 0; i < kTargetCount; ++i)
            m_Source[i] = -1;
    }
}
