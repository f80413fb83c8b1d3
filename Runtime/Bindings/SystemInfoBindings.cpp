// The internal calls of "RivizAdudiv.SystemInfo": the device's facts and its graphics
// capabilities.
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Platform/Device/DeviceInfo.h"

namespace
{
    // Turns a C++ bool into the managed boolean as exactly 1 or 0. The capability getters go
    // through it so that the conversion is written in one place.
    MonoBoolean Flag(bool value)
    {
        return value ? 1 : 0;
    }

    // The platform call fills a local string, which lives only until the return, so the managed
    // string is made from it here.
    MonoString* SystemInfo_get_operatingSystem()
    {
        core::string text;
        GetOperatingSystem(text);
        return CreateScriptingString(text);
    }

    MonoString* SystemInfo_get_processorType()
    {
        core::string text;
        GetProcessorType(text);
        return CreateScriptingString(text);
    }

    int SystemInfo_get_processorCount() { return GetDeviceProcessorCount(); }
    int SystemInfo_get_systemMemorySize() { return GetPhysicalMemoryMB(); }
    // The cast brings the capability value to the int that the managed property returns.
    int SystemInfo_get_graphicsMemorySize() { return int(GetGraphicsCaps().videoMemoryMB); }
    // The name, vendor and version strings come straight from the capabilities gathered for the
    // graphics device, so they are meaningful only once that device has filled them in.
    MonoString* SystemInfo_get_graphicsDeviceName() { return CreateScriptingString(GetGraphicsCaps().rendererString); }
    MonoString* SystemInfo_get_graphicsDeviceVendor() { return CreateScriptingString(GetGraphicsCaps().vendorString); }
    MonoString* SystemInfo_get_graphicsDeviceVersion() { return CreateScriptingString(GetGraphicsCaps().driverVersionString); }
    int SystemInfo_get_graphicsDeviceID() { return GetGraphicsCaps().deviceID; }
    int SystemInfo_get_graphicsDeviceVendorID() { return GetGraphicsCaps().vendorID; }
    int SystemInfo_get_graphicsShaderLevel() { return GetGraphicsCaps().shaderCaps; }
    // A fixed answer: no fill rate is measured or looked up.
    int SystemInfo_get_graphicsPixelFillrate() { return -1; }

    // Shadows need three things at once: render textures enabled, the depth texture format
    // supported, and SupportsShadows agreeing. The && stops at the first that fails, so
    // SupportsShadows is asked only when the other two hold.
    MonoBoolean SystemInfo_get_supportsShadows()
    {
        const bool depthTextures = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepthTexture];
        return Flag(RenderTexture::IsEnabled() && depthTextures && SupportsShadows());
    }

    // RenderTexture::IsEnabled is the master switch for this group. The cubemap, image effect,
    // shadow, format and target count answers also test it, so with render textures off they all
    // report no support, whatever the hardware can do.
    MonoBoolean SystemInfo_get_supportsRenderTextures() { return Flag(RenderTexture::IsEnabled()); }
    MonoBoolean SystemInfo_get_supportsRenderToCubemap() { return Flag(RenderTexture::IsEnabled() && GetGraphicsCaps().hasRenderToCubemap); }
    // Image effect support is a number rather than a flag; zero or a negative value counts as
    // none.
    MonoBoolean SystemInfo_get_supportsImageEffects() { return Flag(RenderTexture::IsEnabled() && GetGraphicsCaps().imageEffectSupport > 0); }
    MonoBoolean SystemInfo_get_supports3DTextures() { return Flag(GetGraphicsCaps().has3DTexture); }
    MonoBoolean SystemInfo_get_supportsComputeShaders() { return Flag(GetGraphicsCaps().hasComputeShader); }
    MonoBoolean SystemInfo_get_supportsInstancing() { return Flag(GetGraphicsCaps().hasInstancing); }
    // The capability is a number here as well, and a value other than zero means support.
    MonoBoolean SystemInfo_get_supportsSparseTextures() { return Flag(GetGraphicsCaps().sparseTextures != 0); }
    MonoBoolean SystemInfo_get_supportsStencil() { return Flag(GetGraphicsCaps().hasStencil); }
    // With render textures off the count is 0 even if the device has, say, 4 targets, which keeps
    // it in step with supportsRenderTextures.
    int SystemInfo_get_supportedRenderTargetCount() { return RenderTexture::IsEnabled() ? GetGraphicsCaps().maxMRTs : 0; }
    // Reported without asking the device, as are the accelerometer and location answers further
    // down.
    MonoBoolean SystemInfo_get_supportsVertexPrograms() { return 1; }

    MonoBoolean SystemInfo_SupportsRenderTextureFormat(int format)
    {
        // One comparison covers both ends of the range: cast to unsigned, -1 becomes 4294967295
        // and fails just as a value at or past the count does. It must stay ahead of the table
        // lookup below, which uses format as an index.
        if (unsigned(format) >= unsigned(kRTFormatFlagCount))
        {
            // The argument is checked before the render texture switch, so a bad format raises
            // even where render textures are off. The 0 that follows only fills the return value.
            RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
            return 0;
        }
        return Flag(RenderTexture::IsEnabled() && GetGraphicsCaps().supportsRenderTextureFormat[format]);
    }

    // The capability value is passed on as a number, so its numbering has to agree with the
    // managed type that receives it.
    int SystemInfo_get_npotSupport() { return GetGraphicsCaps().npot; }
    int SystemInfo_get_maxTextureSize() { return GetGraphicsCaps().maxTextureSize; }
    // The three device strings arrive as C strings and use the matching creation function, unlike
    // the core::string values above.
    MonoString* SystemInfo_get_deviceUniqueIdentifier() { return CreateScriptingStringFromCString(GetUniqueIdentifier()); }
    MonoString* SystemInfo_get_deviceName() { return CreateScriptingStringFromCString(GetDeviceName()); }
    MonoString* SystemInfo_get_deviceModel() { return CreateScriptingStringFromCString(GetDeviceModel()); }
    MonoBoolean SystemInfo_get_supportsAccelerometer() { return 1; }
    MonoBoolean SystemInfo_get_supportsLocationService() { return 1; }

    // The shell's motion manager answers; before it exists there is no gyroscope.
    MonoBoolean SystemInfo_get_supportsGyroscope()
    {
        // The hook is read once into a local, so the pointer that is tested is also the one that
        // is called.
        bool (*available)() = GetDeviceBindingHooks().isGyroAvailable;
        return Flag(available != nullptr && available());
    }

    // Decided from the device model alone: an iPhone has vibration, and other devices are reported
    // without it.
    MonoBoolean SystemInfo_get_supportsVibration() { return Flag(IsIPhone()); }
    // A constant, whatever the device; an iPhone and an iPad give the same answer here.
    int SystemInfo_get_deviceType() { return 1; }

// One word gives both names: get_deviceType becomes "RivizAdudiv.SystemInfo::get_deviceType" and
// SystemInfo_get_deviceType. A function must therefore carry the managed method's exact name after
// its prefix.
#define DUROZ_SYSTEMINFO_CALL(name) { "RivizAdudiv.SystemInfo::" #name, &SystemInfo_##name }
    // A getter added above stays out of reach of managed code until it has a line here.
    const ScriptingInternalCall kSystemInfoBindings[] = {
        DUROZ_SYSTEMINFO_CALL(get_operatingSystem),
        DUROZ_SYSTEMINFO_CALL(get_processorType),
        DUROZ_SYSTEMINFO_CALL(get_processorCount),
        DUROZ_SYSTEMINFO_CALL(get_systemMemorySize),
        DUROZ_SYSTEMINFO_CALL(get_graphicsMemorySize),
        DUROZ_SYSTEMINFO_CALL(get_graphicsDeviceName),
        DUROZ_SYSTEMINFO_CALL(get_graphicsDeviceVendor),
        DUROZ_SYSTEMINFO_CALL(get_graphicsDeviceVersion),
        DUROZ_SYSTEMINFO_CALL(get_graphicsDeviceID),
        DUROZ_SYSTEMINFO_CALL(get_graphicsDeviceVendorID),
        DUROZ_SYSTEMINFO_CALL(get_graphicsShaderLevel),
        DUROZ_SYSTEMINFO_CALL(get_graphicsPixelFillrate),
        DUROZ_SYSTEMINFO_CALL(get_supportsShadows),
        DUROZ_SYSTEMINFO_CALL(get_supportsRenderTextures),
        DUROZ_SYSTEMINFO_CALL(get_supportsRenderToCubemap),
        DUROZ_SYSTEMINFO_CALL(get_supportsImageEffects),
        DUROZ_SYSTEMINFO_CALL(get_supports3DTextures),
        DUROZ_SYSTEMINFO_CALL(get_supportsComputeShaders),
        DUROZ_SYSTEMINFO_CALL(get_supportsInstancing),
        DUROZ_SYSTEMINFO_CALL(get_supportsSparseTextures),
        DUROZ_SYSTEMINFO_CALL(get_supportsStencil),
        DUROZ_SYSTEMINFO_CALL(get_supportedRenderTargetCount),
        DUROZ_SYSTEMINFO_CALL(get_supportsVertexPrograms),
        DUROZ_SYSTEMINFO_CALL(SupportsRenderTextureFormat),
        DUROZ_SYSTEMINFO_CALL(get_npotSupport),
        DUROZ_SYSTEMINFO_CALL(get_maxTextureSize),
        DUROZ_SYSTEMINFO_CALL(get_deviceUniqueIdentifier),
        DUROZ_SYSTEMINFO_CALL(get_deviceName),
        DUROZ_SYSTEMINFO_CALL(get_deviceModel),
        DUROZ_SYSTEMINFO_CALL(get_supportsAccelerometer),
        DUROZ_SYSTEMINFO_CALL(get_supportsLocationService),
        DUROZ_SYSTEMINFO_CALL(get_supportsGyroscope),
        DUROZ_SYSTEMINFO_CALL(get_supportsVibration),
        DUROZ_SYSTEMINFO_CALL(get_deviceType),
    };
#undef DUROZ_SYSTEMINFO_CALL
}

// Hands the table over; the functions themselves are private to this file and are reached only
// through it.
void RegisterSystemInfoBindings()
{
    RegisterScriptingInternalCalls(kSystemInfoBindings);
}
