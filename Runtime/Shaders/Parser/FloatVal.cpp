/*
 * Turns parsed render-state values into plain floats: a literal is returned as it is, and a named
 * property is read from the given sheet or, if that is null, from the global one.
 */
#include "Runtime/Shaders/Parser/FloatVal.h"

#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"

namespace ShaderLab
{
    float ResolveFloatVal(const FloatVal& value, const PropertySheet* sheet)
    {
        if (!value.name.IsValid())
            return value.val;
        if (sheet == nullptr)
            sheet = GetGlobalPropertySheet();
        return sheet != nullptr ? *sheet->FindValue(value.name) : 0.0f;
    }

    void ResolveColorVal(const ColorVal& value, const PropertySheet* sheet, float out[4])
    {
        if (value.name.IsValid())
        {
            if (sheet == nullptr)
                sheet = GetGlobalPropertySheet();
            const float* v = sheet != nullptr ? sheet->FindVector(value.name) : nullptr;
            // With no sheet or no such vector the whole colour becomes 0, alpha included.
            for (int i = 0; i < 4; ++i)
                out[i] = v != nullptr ? v[i] : 0.0f;
            return;
        }
        for (int i = 0; i < 4; ++i)
            out[i] = ResolveFloatVal(value[i], sheet);
    }
}
