// Process-wide values the render loops set and pass application reads.
#pragma once

namespace ShaderLab
{
    // The scene's fog mode (0 when fog is off); passes with fog mode -1 follow it.
    int GetGlobalFogMode();
    void SetGlobalFogMode(int mode);
    // Cleared while the deferred lighting pre-pass keeps its own data in the stencil buffer.
    bool ShadersCanUseStencil();
    void SetShadersCanUseStencil(bool canUse);
}
