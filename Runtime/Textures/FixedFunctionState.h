// Fixed-function state of a pass handed to the device: values that are literals or properties
// are resolved against a property sheet, or forwarded unresolved while the device records.
#pragma once

struct DeviceBlendState;

namespace ShaderLab
{
    class PropertySheet;
    struct FloatVal;
    struct ColorVal;
}

void SetAlphaTestState(const DeviceBlendState* state, const ShaderLab::FloatVal& alphaTestRef, const ShaderLab::PropertySheet* sheet);
void SetMaterialColors(const ShaderLab::ColorVal& ambient, const ShaderLab::ColorVal& diffuse, const ShaderLab::ColorVal& specular,
                       const ShaderLab::ColorVal& emission, const ShaderLab::FloatVal& shininess, const ShaderLab::PropertySheet* sheet);
void SetColorState(const ShaderLab::ColorVal& color, const ShaderLab::PropertySheet* sheet);
// Mode 1 linear, 2 exponential, 3 exponential squared.
void SetFogState(int fogMode, const ShaderLab::FloatVal& fogStart, const ShaderLab::FloatVal& fogEnd, const ShaderLab::FloatVal& fogDensity,
                 const ShaderLab::ColorVal& fogColor, const ShaderLab::PropertySheet* sheet);
