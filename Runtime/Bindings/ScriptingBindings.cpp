/*
 * Connects managed code to the engine by running the registration function of each binding group,
 * and provides the null check that native functions of those groups can share.
 * RegisterAllInternalCalls keeps no table of its own: the entries belong to the groups. The check
 * is used later, while a managed call is running, and reports through a pending exception and a
 * false result, so its caller has to test the result and return.
 */
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/PhysicsBindings.h"

// Declaring a group in the header is not enough: without a call here it still compiles, but its
// entries are not registered by this function.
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
    RegisterGUIStyleBindings();
    RegisterGUIClipBindings();
    RegisterGUIBindings();
    RegisterLODGroupBindings();
    RegisterSystemInfoBindings();
    RegisterServiceBindings();
    RegisterAssetBundleBindings();
    RegisterOverlayBindings();
    RegisterOcclusionBindings();
    RegisterNavMeshBindings();
    RegisterParticleSystemBindings();
    RegisterLegacyParticleBindings();
    RegisterAnimationBindings();
    RegisterHumanTraitBindings();
    RegisterAnimatorBindings();
    RegisterAvatarBuilderBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterPlayerPrefsBindings();
    RegisterTextureBindings();
    RegisterRenderTextureBindings();
    RegisterProceduralMaterialBindings();
    RegisterWebCamTextureBindings();
    RegisterMaterialBindings();
    RegisterSpriteBindings();
    RegisterFontBindings();
    RegisterTextGeneratorBindings();
    RegisterInputBindings();
    RegisterScreenBindings();
    RegisterHandheldBindings();
    RegisterIPhoneBindings();
    RegisterAudioBindings();
    RegisterWWWBindings();
    RegisterCachingBindings();
    RegisterPhysicsBindings();
    RegisterTerrainBindings();
    RegisterBitStreamBindings();
    RegisterNetworkBindings();
}

// Goes through the arguments in the order given and stops at the first null. If the second and
// third of three are null, the exception names the second. An empty list answers true.
bool ScriptingArgumentsPresentOrRaise(std::initializer_list<ScriptingRequiredArgument> arguments)
{
    for (const ScriptingRequiredArgument& argument : arguments)
    {
        if (argument.value == nullptr)
        {
            // The exception's one-text constructor takes the parameter's name.
            RaiseSystemException("ArgumentNullException", "%s", argument.name);
            // Raising only marks the exception as pending and comes back here, so the loop must be
            // left before another null argument raises again.
            return false;
        }
    }
    return true;
}
