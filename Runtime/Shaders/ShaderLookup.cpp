/*
 * Setting a lookup copies the whole table, so members left null do not keep their earlier
 * functions.
 */
#include "Runtime/Shaders/ShaderLookup.h"

namespace ShaderLab
{
    namespace ShaderLookupDetail
    {
        ShaderLookup s_Lookup = { nullptr, nullptr, nullptr, nullptr };
    }

    void SetShaderLookup(const ShaderLookup& lookup) { ShaderLookupDetail::s_Lookup = lookup; }
    const ShaderLookup& GetShaderLookup() { return ShaderLookupDetail::s_Lookup; }
}
