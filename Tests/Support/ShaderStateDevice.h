// Test helper: a test device that keeps the last fixed-function state it was given and makes
// texture combiners (as a real device does for a short stage list) unless told otherwise.
#pragma once

#include <cstring>
#include "Tests/Support/TestGfxDevice.h"

// Overrides the state setters to count the calls and copy the latest values into public fields,
// which a test reads after applying a shader pass. Fog calls are also passed on to the base
// device. Counters only grow, so a test that looks at one step compares the counts before and
// after it.
class ShaderStateDevice : public TestGfxDevice
{
public:
    explicit ShaderStateDevice(GfxDeviceRenderer renderer = kGfxRendererAnyProgram)
        : TestGfxDevice(renderer) {}

    TextureCombinersHandle CreateTextureCombiners(int count, const TextureCombinerStage*, const ShaderLab::PropertySheet*, bool, bool) override
    {
        ++combinersCreated;
        lastCombinerStageCount = count;
        // The device's own address serves as the handle's value, and no combiner object is made.
        // Clearing `combinersValid` returns a default handle instead, though the attempt is still
        // counted.
        return combinersValid ? TextureCombinersHandle(this) : TextureCombinersHandle();
    }
    void SetTextureCombiners(TextureCombinersHandle, const ShaderLab::PropertySheet*) override { ++combinersSet; }
    void SetBlendState(const DeviceBlendState*, float ref) override
    {
        ++blendSets;
        alphaRef = ref;
    }
    void SetStencilState(const DeviceStencilState*, int ref) override
    {
        ++stencilSets;
        stencilRef = ref;
    }
    void SetFFLighting(bool on, bool, ColorMaterialMode) override { lighting = on; }
    void SetMaterial(const float ambient[4], const float diffuse[4], const float[4], const float[4], float shin) override
    {
        ++materialSets;
        // The size is taken from the member array, four floats; the parameter is only a pointer,
        // whose sizeof would be the pointer's size.
        std::memcpy(materialAmbient, ambient, sizeof(materialAmbient));
        std::memcpy(materialDiffuse, diffuse, sizeof(materialDiffuse));
        shininess = shin;
    }
    void SetColor(const float c[4]) override
    {
        ++colorSets;
        std::memcpy(color, c, sizeof(color));
    }
    void EnableFog(const GfxFogParams& fog) override
    {
        ++fogEnables;
        TestGfxDevice::EnableFog(fog);
    }
    void DisableFog() override
    {
        ++fogDisables;
        TestGfxDevice::DisableFog();
    }

    bool combinersValid = true;
    // The stage count starts at -1 so that "never called" differs from a call with zero stages.
    int combinersCreated = 0, combinersSet = 0, lastCombinerStageCount = -1;
    int blendSets = 0, stencilSets = 0, materialSets = 0, colorSets = 0, fogEnables = 0, fogDisables = 0;
    float alphaRef = -1.0f, shininess = -1.0f;
    int stencilRef = -1;
    bool lighting = false;
    float materialAmbient[4] = {}, materialDiffuse[4] = {}, color[4] = {};
};
