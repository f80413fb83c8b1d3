// Render-state values as shader text writes them: a literal, or a property in square
// brackets whose value is looked up when the state is resolved.
#pragma once

#include "Runtime/Shaders/Properties/FastPropertyName.h"

namespace ShaderLab
{
    class PropertySheet;

    struct FloatVal
    {
        float val;
        FastPropertyName name; // unset for a literal

        FloatVal()
            : val(0.0f) {}
        explicit FloatVal(float value)
            : val(value) {}
    };

    struct ColorVal
    {
        FloatVal x, y, z, w;
        // When set, the whole colour comes from this vector property and the components are ignored.
        FastPropertyName name;

        ColorVal() {}
        ColorVal(float r, float g, float b, float a)
            : x(r), y(g), z(b), w(a) {}

        FloatVal& operator[](int i) { return (&x)[i]; }
        const FloatVal& operator[](int i) const { return (&x)[i]; }
    };

    // The literal, or the property's value found through sheet (the global sheet when null).
    float ResolveFloatVal(const FloatVal& value, const PropertySheet* sheet);
    void ResolveColorVal(const ColorVal& value, const PropertySheet* sheet, float out[4]);
}
