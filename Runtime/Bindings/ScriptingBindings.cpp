#include "Runtime/Bindings/ScriptingBindings.h"

void RegisterAllInternalCalls()
{
    RegisterObjectBindings();
    RegisterDebugBindings();
    RegisterDisplayBindings();
    RegisterUnhandledExceptionHandlerBindings();
    RegisterResourcesBindings();
    RegisterApplicationBindings();
    RegisterScriptEngineValueBindings();
    RegisterMonoBehaviourBindings();
    RegisterScriptObjectBindings();
    RegisterGameObjectBindings();
    RegisterComponentBindings();
    RegisterTransformBindings();
    RegisterCameraBindings();
    RegisterLightBindings();
    RegisterLightmapBindings();
    RegisterMathfBindings();
    RegisterVector3Bindings();
    RegisterQuaternionBindings();
    RegisterMatrix4x4Bindings();
    RegisterBoundsBindings();
    RegisterGraphicsBindings();
    RegisterLODGroupBindings();
    RegisterSystemInfoBindings();
    RegisterOverlayBindings();
    RegisterOcclusionBindings();
    RegisterAnimationBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterPlayerPrefsBindings();
    RegisterInputBindings();
    RegisterScreenBindings();
    RegisterHandheldBindings();
    RegisterIPhoneBindings();
}
