// Vertex-input bindings a shader sub-program declares: for each of the 29 input targets the
// source channel bound to it.
#pragma once

#include <cstdint>

namespace ShaderLab
{
    struct ParserChannelBindings
    {
        enum
        {
            kTargetCount = 29
        };

        int32_t m_Source[kTargetCount]; // -1 when the target is unbound
        uint32_t m_TargetMask;          // bit t: target t is bound
        uint32_t m_SourceMask;          // bit s: source s is bound to some target

        ParserChannelBindings();
    };
}
