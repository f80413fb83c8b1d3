// The managed classes and methods that engine code needs by name, resolved once per assembly
// reload so that nothing looks them up again. Every entry may be null: a missing class only logs.
#pragma once

#include "Runtime/Mono/Host/ScriptingMethod.h"

// How an entry is resolved.
enum CommonScriptingEntryKind
{
    kCommonRequiredClass,        // class cache; a miss logs "Unable to find type [%s]%s.%s"
    kCommonOptionalClass,        // class cache, silent
    kCommonRequiredMethod,       // method cache, flags 0; a miss logs "Unable to find method %s in [%s]%s.%s"
    kCommonOptionalMethod,       // method cache, flags 0, silent
    kCommonEngineAttribute,      // namespace "RivizAdudiv" of the engine assembly, not optional
    kCommonAnyAssembly,          // every loaded assembly, silent
    kCommonRuntimeBuiltin,       // a core class from the runtime's own table; no engine code reads it
    kCommonSingleArray,          // the one-dimensional array of the "System.Single" entry
    kCommonNeverFilled
};

// X(member, kind, assembly, namespace, class, method): in field order, 129 entries.
#define DUROZ_COMMON_SCRIPTING_CLASSES(X) \
    X(monoBehaviour, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "MonoBehaviour", nullptr) \
    X(component, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Component", nullptr) \
    X(scriptableObject, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "ScriptableObject", nullptr) \
    X(vector2, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Vector2", nullptr) \
    X(vector3, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Vector3", nullptr) \
    X(vector4, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Vector4", nullptr) \
    X(rect, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Rect", nullptr) \
    X(rectOffset, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "RectOffset", nullptr) \
    X(quaternion, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Quaternion", nullptr) \
    X(matrix4x4, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Matrix4x4", nullptr) \
    X(bounds, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Bounds", nullptr) \
    X(resolution, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Resolution", nullptr) \
    X(particle, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Particle", nullptr) \
    X(color, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Color", nullptr) \
    X(color32, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Color32", nullptr) \
    X(raycastHit, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "RaycastHit", nullptr) \
    X(raycastHit2D, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "RaycastHit2D", nullptr) \
    X(animationState, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "AnimationState", nullptr) \
    X(collider, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "Collider", nullptr) \
    X(camera, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Camera", nullptr) \
    X(renderTexture, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "RenderTexture", nullptr) \
    X(layerMask, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "LayerMask", nullptr) \
    X(serializeField, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "SerializeField", nullptr) \
    X(runtimeBuiltinClass, kCommonRuntimeBuiltin, nullptr, nullptr, nullptr, nullptr) \
    X(iEnumerator, kCommonRequiredClass, "mscorlib.dll", "System.Collections", "IEnumerator", nullptr) \
    X(systemObject, kCommonRequiredClass, "mscorlib.dll", "System", "Object", nullptr) \
    X(intPtr, kCommonRequiredClass, "mscorlib.dll", "System", "IntPtr", nullptr) \
    X(uInt16, kCommonRequiredClass, "mscorlib.dll", "System", "UInt16", nullptr) \
    X(uInt32, kCommonRequiredClass, "mscorlib.dll", "System", "UInt32", nullptr) \
    X(int16, kCommonRequiredClass, "mscorlib.dll", "System", "Int16", nullptr) \
    X(multicastDelegate, kCommonRequiredClass, "mscorlib.dll", "System", "MulticastDelegate", nullptr) \
    X(byte, kCommonRequiredClass, "mscorlib.dll", "System", "Byte", nullptr) \
    X(int32, kCommonRequiredClass, "mscorlib.dll", "System", "Int32", nullptr) \
    X(string, kCommonRequiredClass, "mscorlib.dll", "System", "String", nullptr) \
    X(floatSingle, kCommonRequiredClass, "mscorlib.dll", "System", "Single", nullptr) \
    X(floatDouble, kCommonRequiredClass, "mscorlib.dll", "System", "Double", nullptr) \
    X(waitForSeconds, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "WaitForSeconds", nullptr) \
    X(waitForFixedUpdate, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "WaitForFixedUpdate", nullptr) \
    X(waitForEndOfFrame, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "WaitForEndOfFrame", nullptr) \
    X(characterInfo, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "CharacterInfo", nullptr) \
    X(fontTextureRebuildCallback, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "Font", "InvokeFontTextureRebuildCallback_Internal") \
    X(assetBundleCreateRequest, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AssetBundleCreateRequest", nullptr) \
    X(www, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "WWW", nullptr) \
    X(mesh, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "Mesh", nullptr) \
    X(coroutine, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Coroutine", nullptr) \
    X(collision, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "Collision", nullptr) \
    X(contactPoint, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ContactPoint", nullptr) \
    X(controllerColliderHit, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ControllerColliderHit", nullptr) \
    X(collision2D, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "Collision2D", nullptr) \
    X(contactPoint2D, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ContactPoint2D", nullptr) \
    X(guiEvent, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Event", nullptr) \
    X(engineObject, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Object", nullptr) \
    X(hideInInspector, kCommonEngineAttribute, "RivizAdudiv.dll", "RivizAdudiv", "HideInInspector", nullptr) \
    X(serializePrivateVariables, kCommonEngineAttribute, "RivizAdudiv.dll", "RivizAdudiv", "SerializePrivateVariables", nullptr) \
    X(iSerializationCallbackReceiver, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "ISerializationCallbackReceiver", nullptr) \
    X(onBeforeSerialize, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "ISerializationCallbackReceiver", "OnBeforeSerialize") \
    X(onAfterDeserialize, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "ISerializationCallbackReceiver", "OnAfterDeserialize") \
    X(rpc, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "RPC", nullptr) \
    X(hostData, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "HostData", nullptr) \
    X(bitStream, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "BitStream", nullptr) \
    X(networkPlayer, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "NetworkPlayer", nullptr) \
    X(networkViewID, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "NetworkViewID", nullptr) \
    X(networkMessageInfo, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "NetworkMessageInfo", nullptr) \
    X(guiStyle, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "GUIStyle", nullptr) \
    X(textGenerator, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "TextGenerator", nullptr) \
    X(animationCurve, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AnimationCurve", nullptr) \
    X(keyframe, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Keyframe", nullptr) \
    X(boneWeight, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "BoneWeight", nullptr) \
    X(invokeMember, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "SetupCoroutine", "InvokeMember") \
    X(invokeStatic, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "SetupCoroutine", "InvokeStatic") \
    X(checkIsEditorScript, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "AttributeHelperEngine", "CheckIsEditorScript") \
    X(extractStackTrace, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "StackTraceUtility", "ExtractStackTrace") \
    X(extractStringFromExceptionInternal, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "StackTraceUtility", "ExtractStringFromExceptionInternal") \
    X(postprocessStacktrace, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "StackTraceUtility", "PostprocessStacktrace") \
    X(iEnumeratorMoveNext, kCommonRequiredMethod, "mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext") \
    X(callLogCallback, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "Application", "CallLogCallback") \
    X(iEnumeratorGetCurrent, kCommonRequiredMethod, "mscorlib.dll", "System.Collections", "IEnumerator", "get_Current") \
    X(iDisposableDispose, kCommonRequiredMethod, "mscorlib.dll", "System", "IDisposable", "Dispose") \
    X(getRequiredComponents, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "AttributeHelperEngine", "GetRequiredComponents") \
    X(getParentTypeDisallowingMultipleInclusion, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion") \
    X(beginGUI, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "GUIUtility", "BeginGUI") \
    X(endGUI, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "GUIUtility", "EndGUI") \
    X(callWindowDelegate, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "GUI", "CallWindowDelegate") \
    X(terrain, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "Terrain", nullptr) \
    X(detailPrototype, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "DetailPrototype", nullptr) \
    X(treePrototype, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "TreePrototype", nullptr) \
    X(treeInstance, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "TreeInstance", nullptr) \
    X(splatPrototype, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "SplatPrototype", nullptr) \
    X(animationEvent, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AnimationEvent", nullptr) \
    X(assetBundleRequest, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AssetBundleRequest", nullptr) \
    X(resourceRequest, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "ResourceRequest", nullptr) \
    X(asyncOperation, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AsyncOperation", nullptr) \
    X(cacheIndex, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "CacheIndex", nullptr) \
    X(cachedFile, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "CachedFile", nullptr) \
    X(guiEventCopy, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Event", nullptr) \
    X(imageEffectOpaque, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ImageEffectOpaque", nullptr) \
    X(imageEffectTransformsToLDR, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ImageEffectTransformsToLDR", nullptr) \
    X(makeMasterEventCurrent, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "Event", "Internal_MakeMasterEventCurrent") \
    X(doSendMouseEvents, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "SendMouseEvents", "DoSendMouseEvents") \
    X(setProjectFolder, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "StackTraceUtility", "SetProjectFolder") \
    X(unused100, kCommonNeverFilled, nullptr, nullptr, nullptr, nullptr) \
    X(unused101, kCommonNeverFilled, nullptr, nullptr, nullptr, nullptr) \
    X(gradient, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Gradient", nullptr) \
    X(gradientColorKey, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "GradientColorKey", nullptr) \
    X(gradientAlphaKey, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "GradientAlphaKey", nullptr) \
    X(proceduralPropertyDescription, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ProceduralPropertyDescription", nullptr) \
    X(animatorStateInfo, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AnimatorStateInfo", nullptr) \
    X(animatorTransitionInfo, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AnimatorTransitionInfo", nullptr) \
    X(animationInfo, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "AnimationInfo", nullptr) \
    X(floatSingleArray, kCommonSingleArray, nullptr, nullptr, nullptr, nullptr) \
    X(skeletonBone, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "SkeletonBone", nullptr) \
    X(humanBone, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "HumanBone", nullptr) \
    X(uiVertex, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "UIVertex", nullptr) \
    X(uiCharInfo, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "UICharInfo", nullptr) \
    X(uiLineInfo, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "UILineInfo", nullptr) \
    X(gameCenterPlatform, kCommonAnyAssembly, nullptr, "RivizAdudiv.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr) \
    X(gcScoreData, kCommonAnyAssembly, nullptr, "RivizAdudiv.SocialPlatforms.GameCenter", "GcScoreData", nullptr) \
    X(gcAchievementData, kCommonAnyAssembly, nullptr, "RivizAdudiv.SocialPlatforms.GameCenter", "GcAchievementData", nullptr) \
    X(gcAchievementDescriptionData, kCommonAnyAssembly, nullptr, "RivizAdudiv.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr) \
    X(gcUserProfileData, kCommonAnyAssembly, nullptr, "RivizAdudiv.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr) \
    X(webCamDevice, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "WebCamDevice", nullptr) \
    X(display, kCommonRequiredClass, "RivizAdudiv.dll", "RivizAdudiv", "Display", nullptr) \
    X(recreateDisplayList, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "Display", "RecreateDisplayList") \
    X(fireDisplaysUpdated, kCommonRequiredMethod, "RivizAdudiv.dll", "RivizAdudiv", "Display", "FireDisplaysUpdated") \
    X(adBannerView, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ADBannerView", nullptr) \
    X(adInterstitialAd, kCommonOptionalClass, "RivizAdudiv.dll", "RivizAdudiv", "ADInterstitialAd", nullptr) \
    X(fireBannerWasClicked, kCommonOptionalMethod, "RivizAdudiv.dll", "RivizAdudiv", "ADBannerView", "FireBannerWasClicked") \
    X(fireBannerWasLoaded, kCommonOptionalMethod, "RivizAdudiv.dll", "RivizAdudiv", "ADBannerView", "FireBannerWasLoaded") \
    X(fireInterstitialWasLoaded, kCommonOptionalMethod, "RivizAdudiv.dll", "RivizAdudiv", "ADInterstitialAd", "FireInterstitialWasLoaded")

// The C++ type of an entry of each kind.
template<int Kind> struct CommonScriptingEntryType { typedef MonoClass* Type; };
template<> struct CommonScriptingEntryType<kCommonRequiredMethod> { typedef ScriptingMethod* Type; };
template<> struct CommonScriptingEntryType<kCommonOptionalMethod> { typedef ScriptingMethod* Type; };
template<> struct CommonScriptingEntryType<kCommonNeverFilled> { typedef void* Type; };

struct CommonScriptingClasses
{
#define DUROZ_COMMON_MEMBER(member, kind, assembly, nameSpace, className, methodName) CommonScriptingEntryType<kind>::Type member = nullptr;
    DUROZ_COMMON_SCRIPTING_CLASSES(DUROZ_COMMON_MEMBER)
#undef DUROZ_COMMON_MEMBER

    void Clear() { *this = CommonScriptingClasses(); }
};

enum { kCommonScriptingClassCount = 129 };
static_assert(sizeof(CommonScriptingClasses) == kCommonScriptingClassCount * sizeof(void*), "one pointer per entry");

// One entry's description, for the resolution and for code that walks the whole record.
struct CommonScriptingEntry
{
    int kind;
    const char* assemblyName;
    const char* nameSpace;
    const char* className;
    const char* methodName;
};
extern const CommonScriptingEntry kCommonScriptingEntries[kCommonScriptingClassCount];

// The entry at that index, whatever its kind.
const void* GetCommonScriptingEntry(const CommonScriptingClasses& classes, int index);
