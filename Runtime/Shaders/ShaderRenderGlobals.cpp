/*
 * Stores two plain values that start as fog mode 0 and stencil use allowed; what a setter writes
 * stays in force until its next call.
 */
#include "Runtime/Shaders/ShaderRenderGlobals.h"

namespace ShaderLab
{
    namespace ShaderRenderGlobalsDetail
    {
        int s_GlobalFogMode = 0;
        bool s_ShadersCanUseStencil = true;
    }

    int GetGlobalFogMode() { return ShaderRenderGlobalsDetail::s_GlobalFogMode; }
    void SetGlobalFogMode(int mode) { ShaderRenderGlobalsDetail::s_GlobalFogMode = mode; }
    bool ShadersCanUseStencil() { return ShaderRenderGlobalsDetail::s_ShadersCanUseStencil; }
    void SetShadersCanUseStencil(bool canUse) { ShaderRenderGlobalsDetail::s_ShadersCanUseStencil = canUse; }
}
