// The internal-call groups of the scripting API and the frame they share.
//
// Adding a group. One file per managed class family (FooBindings.cpp). Each native function
// converts `this` with ScriptingObjectToObjectOrRaise<T> and returns at once on null (the
// runtime then throws a NullReferenceException with an empty message); engine-object arguments
// that may be null use ScriptingObjectToObject<T>. Both test T's class on the cached pointer and
// on the instance ID, which is resolved (and read again from its file when it was unloaded).
// A native object that managed code holds by address (an IntPtr) is registered from its making
// to its release and its calls are entered through ScriptingInstanceCall
// (Runtime/Bindings/ScriptingNativeInstance.h), so a zero, released or foreign address raises as
// a bad `this` does. Arguments that may not be null go through ScriptingArgumentsPresentOrRaise
// (ArgumentNullException naming the parameter), first thing in the call.
// Managed bools are MonoBoolean (any non-zero byte is true); value types go by pointer where
// the managed side passes them by ref or out. A struct result of 9 to 16 bytes is declared as a
// last `out` parameter and its native function, which returns it, registered as
// ScriptingResultOut<&Foo_get_bar>; a struct of up to 16 bytes with a float field goes by ref,
// not by value (MethodInfo.Invoke would pass either otherwise than a call; see
// ScriptingInternalCalls.h). The group ends in one table and one call:
//     const ScriptingInternalCall kFooBindings[] = {
//         { "RivizAdudiv.Foo::get_bar", &Foo_get_bar },
//     };
//     void RegisterFooBindings() { RegisterScriptingInternalCalls(kFooBindings); }
// Each entry carries a description of its C++ function type; declare RegisterFooBindings below
// and call it from RegisterAllInternalCalls (ScriptingBindings.cpp). Test assemblies bind their
// own calls with BindScriptingInternalCalls, which the check does not see.
//
// Raising. The Raise* functions of Runtime/Mono/Host/ScriptingExceptions.h set the exception
// as pending and return; the binding returns straight after, so its destructors run. Check
// everything before changing any state; a helper that raises returns a failure its caller tests.
// A managed exception caught on the native side goes to the log with LogManagedException.
//
// Strings. ScriptingStringToStdString reads a managed string (null gives ""); the
// CreateScriptingString* functions of Runtime/Mono/Host/ScriptingStrings.h never answer null,
// and ill-formed UTF-8 gives the empty string.
//
// Finalisers run on the runtime's finaliser thread: there only atomic decrements and plain frees.
// Anything that touches engine lists, GL or managed objects goes through QueueScriptingRelease
// (Runtime/Mono/Host/ScriptingReleaseQueue.h), which the main thread drains each frame.
//
// The registration check (Tests_Runtime_Bindings, suite InternalCallCheck) loads every assembly
// of Data/Managed except the runtime's class library and fails, naming the call, on a declared
// call without registration, a registration nothing declares, one the runtime does not resolve
// to the registered function, a native type unlike the managed signature, a struct result or
// argument of those shapes, a [DllImport("__Internal")] entry the player does not export, and a
// pending entry that is registered or not declared. Tests/Bindings/pending_internal_calls.txt
// lists, one per line, "Namespace.Class::Method" and after blanks what will register it; a call
// declared before its native side exists goes there, and leaves in the commit that registers it,
// so the list only shrinks.
//
// Value types read or written in place have a native mirror; each mirror has a row in
// MirrorRows() of Runtime/Bindings/ScriptingValueLayoutTests.cpp, which compares it with the
// runtime's layout:
//     { "Foo", sizeof(FooNative), { DUROZ_MIRROR_FIELD(FooNative, m_Bar, "bar"), ... } },
// The managed class is looked up in the engine assembly's namespace; every managed field is
// listed, in any order.
#pragma once

#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"

// Every group below, once, when the root domain exists.
void RegisterAllInternalCalls();

void RegisterObjectBindings();
void RegisterDebugBindings();
void RegisterDisplayBindings();
// "RivizAdudiv.ADBannerView" and "RivizAdudiv.ADInterstitialAd".
void RegisterAdBindings();
// "GameCenterPlatform" and "GcLeaderboard" of "RivizAdudiv.SocialPlatforms.GameCenter".
void RegisterGameCenterBindings();
void RegisterUnhandledExceptionHandlerBindings();
// "RivizAdudiv.LocalNotification", "RivizAdudiv.RemoteNotification" and "RivizAdudiv.NotificationServices".
void RegisterNotificationBindings();
void RegisterResourcesBindings();
void RegisterApplicationBindings();
// The native values of the gradient wrapper.
void RegisterScriptEngineValueBindings();
void RegisterMonoBehaviourBindings();
void RegisterScriptObjectBindings();
// "RivizAdudiv.GameObject", and "RivizAdudiv.Component" with "RivizAdudiv.Behaviour".
void RegisterGameObjectBindings();
void RegisterComponentBindings();
void RegisterTransformBindings();
void RegisterCameraBindings();
// "RivizAdudiv.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc", answering for a world
// without 2D colliders.
void RegisterPhysics2DBindings();
// "RivizAdudiv.Light".
void RegisterLightBindings();
void RegisterRenderSettingsBindings();
// "RivizAdudiv.QualitySettings" but its get_activeColorSpace (with the render texture calls).
void RegisterQualitySettingsBindings();
// "RivizAdudiv.Mesh", "RivizAdudiv.MeshFilter", "RivizAdudiv.CombineInstance",
// "RivizAdudiv.SkinnedMeshRenderer" and "RivizAdudiv.StaticBatchingUtility".
void RegisterMeshBindings();
// "RivizAdudiv.Renderer", "RivizAdudiv.TrailRenderer", "RivizAdudiv.LineRenderer",
// "RivizAdudiv.TextMesh" and "RivizAdudiv.Skybox".
void RegisterRendererBindings();
// "RivizAdudiv.LightmapSettings", "RivizAdudiv.LightProbes", "RivizAdudiv.LightProbeGroup" and
// "RivizAdudiv.Shader::WarmupAllShaders".
void RegisterLightmapBindings();
void RegisterMathfBindings();
void RegisterVector3Bindings();
void RegisterQuaternionBindings();
void RegisterMatrix4x4Bindings();
void RegisterBoundsBindings();
// "RivizAdudiv.BitStream": the serializer of "OnSerializeNetworkView".
void RegisterBitStreamBindings();
// "RivizAdudiv.Network", "NetworkView", "NetworkViewID", "NetworkPlayer", "MasterServer", "Ping",
// "NetworkMessageInfo".
void RegisterNetworkBindings();
// "RivizAdudiv.Graphics", "RivizAdudiv.MaterialPropertyBlock" and "RivizAdudiv.GeometryUtility".
void RegisterGraphicsBindings();
void RegisterGLBindings();
// "RivizAdudiv.ComputeShader" and "RivizAdudiv.ComputeBuffer".
void RegisterComputeBindings();
// "RivizAdudiv.Event" and "RivizAdudiv.Gizmos".
void RegisterEventBindings();
// "RivizAdudiv.GUIStyleState", "RivizAdudiv.RectOffset" and "RivizAdudiv.GUIStyle".
void RegisterGUIStyleBindings();
// "RivizAdudiv.GUIClip" and "RivizAdudiv.GUISettings".
void RegisterGUIClipBindings();
void RegisterGUIBindings();
// "RivizAdudiv.LODGroup" and "RivizAdudiv.Gradient" but Init and Cleanup (with the native values).
void RegisterLODGroupBindings();
// "RivizAdudiv.SystemInfo::get_supportsShadows".
void RegisterSystemInfoBindings();
void RegisterServiceBindings();
void RegisterAssetBundleBindings();
void RegisterOverlayBindings();
// "RivizAdudiv.Avatar" and "RivizAdudiv.HumanTrait".
void RegisterHumanTraitBindings();
void RegisterAnimatorBindings();
// "RivizAdudiv.AvatarBuilder" and "RivizAdudiv.AnimatorUtility".
void RegisterAvatarBuilderBindings();
// "RivizAdudiv.TerrainData", "RivizAdudiv.Terrain" and "RivizAdudiv.Tree".
void RegisterTerrainBindings();
// "RivizAdudiv.OcclusionArea" and "RivizAdudiv.OcclusionPortal".
void RegisterOcclusionBindings();
// The navigation classes' calls.
void RegisterNavMeshBindings();
// "RivizAdudiv.ParticleSystem" and "RivizAdudiv.ParticleSystemRenderer".
void RegisterParticleSystemBindings();
// "RivizAdudiv.ParticleEmitter", "RivizAdudiv.ParticleAnimator" and "RivizAdudiv.ParticleRenderer".
void RegisterLegacyParticleBindings();
// "RivizAdudiv.Animation" and "RivizAdudiv.AnimationState".
void RegisterAnimationBindings();
void RegisterTimeBindings();
void RegisterRandomBindings();
void RegisterPlayerPrefsBindings();
// "RivizAdudiv.Texture", "Texture2D", "Cubemap", "Texture3D" and "SparseTexture".
void RegisterTextureBindings();
// "RivizAdudiv.RenderTexture" and "RivizAdudiv.QualitySettings::get_activeColorSpace".
void RegisterRenderTextureBindings();
// "RivizAdudiv.ProceduralMaterial" and "RivizAdudiv.ProceduralTexture".
void RegisterProceduralMaterialBindings();
void RegisterWebCamTextureBindings();
// "RivizAdudiv.Shader" (but WarmupAllShaders), "RivizAdudiv.Material" and "RivizAdudiv.TextAsset".
void RegisterMaterialBindings();
// "RivizAdudiv.Sprite", "RivizAdudiv.SpriteRenderer" and "RivizAdudiv.Sprites.DataUtility".
void RegisterSpriteBindings();
void RegisterFontBindings();
void RegisterTextGeneratorBindings();
// "RivizAdudiv.Input", "RivizAdudiv.Gyroscope", "RivizAdudiv.Compass", "RivizAdudiv.LocationService".
void RegisterInputBindings();
void RegisterScreenBindings();
// "RivizAdudiv.Handheld" and "RivizAdudiv.TouchScreenKeyboard".
void RegisterHandheldBindings();
// "RivizAdudiv.iPhone" and the older "iPhoneInput", "iPhoneSettings", "iPhoneKeyboard", "iPhoneUtils".
void RegisterIPhoneBindings();
// The audio classes (Runtime/Bindings/AudioBindings.h).
void RegisterAudioBindings();
void RegisterWWWBindings();
void RegisterCachingBindings();
// "RivizAdudiv.Physics", "RivizAdudiv.Rigidbody", "RivizAdudiv.ConstantForce",
// "RivizAdudiv.RaycastHit", "RivizAdudiv.PhysicMaterial", "RivizAdudiv.Collider" and the
// colliders' classes.
void RegisterPhysicsBindings();
