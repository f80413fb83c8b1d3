/*
 * Draws a zero-size triangle with the passes of the loaded shaders, so that the device meets their
 * programs before real rendering does. One chunk of the dynamic vertex buffer is filled once and
 * redrawn for each combination, while g_ShaderKeywords is switched to select the programs. Two
 * sorted pointer sets keep shared passes and shared program lists from being visited twice.
 */
#include "Runtime/Camera/RenderLoops/ShaderWarmup.h"
#include <cstring>
#include <algorithm>
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/SubProgram.h"

namespace
{
    enum
    {
        kWarmupVertices = 3,
        // Position, normal, colour, two texture coordinates, tangent.
        kAllChannels = (1 << kShaderChannelCount) - 1,
        // 60 bytes, so the three vertices take 180; the sum has to follow the channels requested
        // through kAllChannels.
        kWarmupStride = 12 + 12 + 4 + 8 + 8 + 16
    };

    // Adds the item; false when it was there already.
    bool AddOnce(dynamic_array<const void*>& set, const void* item)
    {
        // The array stays sorted by address, so the search is binary and the place it finds is
        // also the insertion point.
        const void** at = std::lower_bound(set.begin(), set.end(), item);
        if (at != set.end() && *at == item)
            return false;
        set.insert(at, item);
        return true;
    }

    void DrawWarmupTriangle(DynamicVBO& vbo, const VertexChannelBindings* channels)
    {
        if (channels != nullptr)
            vbo.DrawChunk(*channels);
    }
}

void WarmupAllShaders()
{
    const double start = GetTimeSinceStartup();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kAllChannels, kWarmupVertices, 0, kDrawTriangleStrip, &vertices, &indices) || vertices == nullptr)
        return;
    // Zeroed vertices coincide, so the triangle covers no pixels.
    std::memset(vertices, 0, kWarmupVertices * kWarmupStride);
    vbo.ReleaseChunk(kWarmupVertices, 0);

    DeviceMatricesScope savedMatrices(device);
    LoadOrtho(-1.0f, 100.0f, false, device);

    int shaders = 0;
    int combinations = 0;
    dynamic_array<const void*> warmedPasses(kMemTempAlloc);
    dynamic_array<const void*> warmedLists(kMemTempAlloc);
    dynamic_array<Object*> objects(kMemTempAlloc);
    FindObjectsOfType(kClassID_Shader, &objects, false);
    for (Object* object : objects)
    {
        Shader* shader = static_cast<Shader*>(object);
        ShaderLab::RuntimeShader* runtime = shader->GetRuntimeShader();
        if (runtime == nullptr)
            continue;
        shaders++;
        const ShaderKeywordSet savedKeywords = g_ShaderKeywords;
        for (int s = 0; s < runtime->GetSubShaderCount(); s++)
        {
            const ShaderLab::SubShader& sub = runtime->GetSubShader(s);
            for (int p = 0; p < sub.GetPassCount(); p++)
            {
                ShaderLab::Pass* pass = sub.GetPass(p);
                // AddOnce comes last because it records the pass: one rejected by the earlier
                // tests must not enter the set.
                if (pass == nullptr || pass->GetType() != ShaderLab::Pass::kPassNormal || !AddOnce(warmedPasses, pass))
                    continue;
                ShaderLab::Program* vertex = pass->GetState().GetProgram(kShaderVertex);
                ShaderLab::Program* fragment = pass->GetState().GetProgram(kShaderFragment);
                ShaderLab::Program* list = vertex;
                // The stage with more sub-programs supplies the keyword sets: with 4 vertex and 8
                // fragment sub-programs the fragment list is walked, and a tie keeps the vertex
                // one.
                if (list == nullptr || (fragment != nullptr && fragment->GetSubProgramCount() > vertex->GetSubProgramCount()))
                    list = fragment;
                if (list == nullptr)
                {
                    // No program in either stage: a single draw, under whatever keywords are set
                    // at this point.
                    DrawWarmupTriangle(vbo, shader->ApplyPass(s, p, 0, runtime->GetDefaultProperties()));
                    combinations++;
                    continue;
                }
                if (!AddOnce(warmedLists, list))
                    continue;
                for (int c = 0; c < list->GetSubProgramCount(); c++)
                {
                    // Has to be set before ApplyPass, which gets no keywords as an argument.
                    g_ShaderKeywords = list->GetKeywords(c);
                    DrawWarmupTriangle(vbo, shader->ApplyPass(s, p, 0, runtime->GetDefaultProperties()));
                    combinations++;
                }
            }
        }
        // The loops above leave the last combination in the global; later rendering would
        // otherwise inherit it.
        g_ShaderKeywords = savedKeywords;
    }
    PrintToConsole("Shader warmup: %i shaders %i combinations %.3fs\n", shaders, combinations, GetTimeSinceStartup() - start);
}
