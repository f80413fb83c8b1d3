#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/PhysicsBindings.h"

void RegisterAllInternalCalls()
{
    RegisterObjectBindings();
    RegisterDebugBindings();
    RegisterDisplayBindings();
    RegisterAdBindings();
    RegisterGameCenterBindings();
    RegisterUnhandledExceptionHandlerBindings();
    RegisterNotificationBindings();
    RegisterResourcesBindings();
    RegisterApplicationBindings();
    RegisterScriptEngineValueBindings();
    RegisterMonoBehaviourBindings();
    RegisterScriptObjectBindings();
    RegisterGameObjectBindings();
    RegisterComponentBindings();
    RegisterTransformBindings();
    RegisterCameraBindings();
    RegisterPhysics2DBindings();
    RegisterMouseEventPhysicsBindings();
    RegisterLightBindings();
    RegisterRenderSettingsBindings();
    RegisterQualitySettingsBindings();
    RegisterMeshBindings();
    RegisterRendererBindings();
    RegisterLightmapBindings();
    RegisterMathfBindings();
    RegisterVector3Bindings();
    RegisterQuaternionBindings();
    RegisterMatrix4x4Bindings();
    RegisterBoundsBindings();
    RegisterGraphicsBindings();
    RegisterGLBindings();
    RegisterComputeBindings();
    RegisterEventBindings();
    RegisterLODGroupBindings();
    RegisterSystemInfoBindings();
    RegisterServiceBindings();
    RegisterAssetBundleBindings();
    RegisterOverlayBindings();
    RegisterOcclusionBindings();
    RegisterAnimationBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterPlayerPrefsBindings();
    RegisterTextureBindings();
    RegisterRenderTextureBindings();
    RegisterProceduralMaterialBindings();
    RegisterWebCamTextureBindings();
    RegisterMaterialBindings();
    RegisterInputBindings();
    RegisterScreenBindings();
    RegisterHandheldBindings();
    RegisterIPhoneBindings();
    RegisterAudioBindings();
    RegisterWWWBindings();
    RegisterCachingBindings();
}

void RegisterMouseEventPhysicsBindings()
{
    for (const char* name : { "RivizAdudiv.Physics::INTERNAL_CALL_Internal_Raycast", "RivizAdudiv.Collider::get_attachedRigidbody" })
    {
        if (const ScriptingInternalCall* call = FindPhysicsInternalCall(name))
            RegisterScriptingInternalCalls(call, 1);
    }
}
