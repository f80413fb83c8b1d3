// The process-wide registry of shader tag names and tag values: each text, compared without
// regard to ASCII case, gets a small number in order of first use.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

namespace ShaderLab
{
    int32_t GetShaderTagID(const char* name);
    // "<unknown tag>" for a number never handed out.
    core::string GetShaderTagName(int32_t id);
    // Numbers handed out before must not be used afterwards.
    void ClearShaderTags();
}
