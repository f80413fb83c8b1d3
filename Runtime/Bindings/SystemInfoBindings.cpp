// The internal calls of "RivizAdudiv.SystemInfo" that the rendering code answers.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    MonoBoolean SystemInfo_get_supportsShadows()
    {
        const bool depthTextures = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepthTexture];
        return RenderTexture::IsEnabled() && depthTextures && SupportsShadows() ? 1 : 0;
    }

#define DUROZ_SYSTEMINFO_CALL(name) { "RivizAdudiv.SystemInfo::" #name, &SystemInfo_##name }
    const ScriptingInternalCall kSystemInfoBindings[] = {
        DUROZ_SYSTEMINFO_CALL(get_supportsShadows),
    };
#undef DUROZ_SYSTEMINFO_CALL
}

void RegisterSystemInfoBindings()
{
    RegisterScriptingInternalCalls(kSystemInfoBindings);
}
