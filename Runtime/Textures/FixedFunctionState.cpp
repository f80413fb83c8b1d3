/*
 * Hands a pass's fixed-function values to the current graphics device in one of two forms. Each
 * setter fetches the device and asks whether it is recording. If it is, the setter forwards
 * property indices together with the sheet and returns, so no value is looked up at that point.
 * Otherwise it resolves the values against the sheet and makes the immediate call. The setters
 * keep no state of their own.
 */
#include "Runtime/Textures/FixedFunctionState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Parser/FloatVal.h"

namespace FixedFunctionStateDetail
{
    // A recording device takes the property, or -1 for a literal, as its recording forms ask.
    int RecordedName(const ShaderLab::FloatVal& value) { return value.name.index; }
    // A property naming the whole colour wins over the components; without one, the index held by
    // x stands for the colour.
    int RecordedName(const ShaderLab::ColorVal& value) { return value.name.IsValid() ? value.name.index : value.x.name.index; }
}

void SetAlphaTestState(const DeviceBlendState* state, const ShaderLab::FloatVal& alphaTestRef, const ShaderLab::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetBlendState(state, FixedFunctionStateDetail::RecordedName(alphaTestRef), sheet);
        return;
    }
    device.SetBlendState(state, ShaderLab::ResolveFloatVal(alphaTestRef, sheet));
}

void SetMaterialColors(const ShaderLab::ColorVal& ambient, const ShaderLab::ColorVal& diffuse, const ShaderLab::ColorVal& specular,
                       const ShaderLab::ColorVal& emission, const ShaderLab::FloatVal& shininess, const ShaderLab::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        // The slots are ambient, diffuse, specular, emission, shininess, the same order as the
        // arguments of SetMaterial below.
        const int names[5] = { FixedFunctionStateDetail::RecordedName(ambient), FixedFunctionStateDetail::RecordedName(diffuse),
                               FixedFunctionStateDetail::RecordedName(specular), FixedFunctionStateDetail::RecordedName(emission),
                               FixedFunctionStateDetail::RecordedName(shininess) };
        device.RecordSetMaterial(names, sheet);
        return;
    }
    float a[4], d[4], s[4], e[4];
    ShaderLab::ResolveColorVal(ambient, sheet, a);
    ShaderLab::ResolveColorVal(diffuse, sheet, d);
    ShaderLab::ResolveColorVal(specular, sheet, s);
    ShaderLab::ResolveColorVal(emission, sheet, e);
    device.SetMaterial(a, d, s, e, ShaderLab::ResolveFloatVal(shininess, sheet));
}

void SetColorState(const ShaderLab::ColorVal& color, const ShaderLab::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetColor(FixedFunctionStateDetail::RecordedName(color), sheet);
        return;
    }
    float c[4];
    // Each component can come from a different source: literals (1, 0, 0, 1) whose y names a
    // property holding 0.5 reach the device as (1, 0.5, 0, 1).
    ShaderLab::ResolveColorVal(color, sheet, c);
    device.SetColor(c);
}

void SetFogState(int fogMode, const ShaderLab::FloatVal& fogStart, const ShaderLab::FloatVal& fogEnd, const ShaderLab::FloatVal& fogDensity,
                 const ShaderLab::ColorVal& fogColor, const ShaderLab::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordEnableFog((FogMode)fogMode, FixedFunctionStateDetail::RecordedName(fogStart), FixedFunctionStateDetail::RecordedName(fogEnd),
                               FixedFunctionStateDetail::RecordedName(fogDensity), FixedFunctionStateDetail::RecordedName(fogColor), sheet);
        return;
    }
    GfxFogParams fog;
    fog.mode = fogMode;
    ShaderLab::ResolveColorVal(fogColor, sheet, fog.color);
    // Start, end and density are all resolved whatever fogMode is; nothing here picks out the ones
    // a mode uses.
    fog.start = ShaderLab::ResolveFloatVal(fogStart, sheet);
    fog.end = ShaderLab::ResolveFloatVal(fogEnd, sheet);
    fog.density = ShaderLab::ResolveFloatVal(fogDensity, sheet);
    device.EnableFog(fog);
}
