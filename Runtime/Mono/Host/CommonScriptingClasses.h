// The managed classes and methods that engine code needs by name, resolved once per assembly
// reload so that nothing looks them up again. Every entry may be null: a missing class only logs.
#pragma once

#include "Runtime/Mono/Host/ScriptingMethod.h"

// The engine's own assembly and the namespace of its classes.
inline constexpr char kEngineAssemblyName[] = "RivizAdudiv.dll";
inline constexpr char kEngineNameSpace[] = "RivizAdudiv";

// How an entry is resolved.
enum CommonScriptingEntryKind
{
    kCommonRequiredClass,   // class cache; a miss logs "Unable to find type [%s]%s.%s"
    kCommonOptionalClass,   // class cache, silent
    kCommonRequiredMethod,  // method cache, flags 0; a miss logs "Unable to find method %s in [%s]%s.%s"
    kCommonOptionalMethod,  // method cache, flags 0, silent
    kCommonEngineAttribute, // namespace "RivizAdudiv" of the engine assembly, not optional
    kCommonAnyAssembly,     // every loaded assembly, silent
    kCommonRuntimeBuiltin,  // a core class from the runtime's own table; no engine code reads it
    kCommonSingleArray,     // the one-dimensional array of the "System.Single" entry
    kCommonNeverFilled
};

// X(member, kind, assembly, namespace, class, method): in field order, 129 entries.
#define DUROZ_COMMON_SCRIPTING_CLASSES(X)                                                                                                                                            \
    X(monoBehaviour, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "MonoBehaviour", nullptr)                                                                          \
    X(component, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Component", nullptr)                                                                                  \
    X(scriptableObject, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "ScriptableObject", nullptr)                                                                    \
    X(vector2, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Vector2", nullptr)                                                                                      \
    X(vector3, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Vector3", nullptr)                                                                                      \
    X(vector4, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Vector4", nullptr)                                                                                      \
    X(rect, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Rect", nullptr)                                                                                            \
    X(rectOffset, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "RectOffset", nullptr)                                                                                \
    X(quaternion, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Quaternion", nullptr)                                                                                \
    X(matrix4x4, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Matrix4x4", nullptr)                                                                                  \
    X(bounds, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Bounds", nullptr)                                                                                        \
    X(resolution, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Resolution", nullptr)                                                                                \
    X(particle, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Particle", nullptr)                                                                                    \
    X(color, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Color", nullptr)                                                                                          \
    X(color32, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Color32", nullptr)                                                                                      \
    X(raycastHit, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "RaycastHit", nullptr)                                                                                \
    X(raycastHit2D, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "RaycastHit2D", nullptr)                                                                            \
    X(animationState, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "AnimationState", nullptr)                                                                        \
    X(collider, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "Collider", nullptr)                                                                                    \
    X(camera, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Camera", nullptr)                                                                                        \
    X(renderTexture, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "RenderTexture", nullptr)                                                                          \
    X(layerMask, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "LayerMask", nullptr)                                                                                  \
    X(serializeField, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "SerializeField", nullptr)                                                                        \
    X(runtimeBuiltinClass, kCommonRuntimeBuiltin, nullptr, nullptr, nullptr, nullptr)                                                                                                \
    X(iEnumerator, kCommonRequiredClass, "mscorlib.dll", "System.Collections", "IEnumerator", nullptr)                                                                               \
    X(systemObject, kCommonRequiredClass, "mscorlib.dll", "System", "Object", nullptr)                                                                                               \
    X(intPtr, kCommonRequiredClass, "mscorlib.dll", "System", "IntPtr", nullptr)                                                                                                     \
    X(uInt16, kCommonRequiredClass, "mscorlib.dll", "System", "UInt16", nullptr)                                                                                                     \
    X(uInt32, kCommonRequiredClass, "mscorlib.dll", "System", "UInt32", nullptr)                                                                                                     \
    X(int16, kCommonRequiredClass, "mscorlib.dll", "System", "Int16", nullptr)                                                                                                       \
    X(multicastDelegate, kCommonRequiredClass, "mscorlib.dll", "System", "MulticastDelegate", nullptr)                                                                               \
    X(byte, kCommonRequiredClass, "mscorlib.dll", "System", "Byte", nullptr)                                                                                                         \
    X(int32, kCommonRequiredClass, "mscorlib.dll", "System", "Int32", nullptr)                                                                                                       \
    X(string, kCommonRequiredClass, "mscorlib.dll", "System", "String", nullptr)                                                                                                     \
    X(floatSingle, kCommonRequiredClass, "mscorlib.dll", "System", "Single", nullptr)                                                                                                \
    X(floatDouble, kCommonRequiredClass, "mscorlib.dll", "System", "Double", nullptr)                                                                                                \
    X(waitForSeconds, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "WaitForSeconds", nullptr)                                                                        \
    X(waitForFixedUpdate, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "WaitForFixedUpdate", nullptr)                                                                \
    X(waitForEndOfFrame, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "WaitForEndOfFrame", nullptr)                                                                  \
    X(characterInfo, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "CharacterInfo", nullptr)                                                                          \
    X(fontTextureRebuildCallback, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "Font", "InvokeFontTextureRebuildCallback_Internal")                                 \
    X(assetBundleCreateRequest, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AssetBundleCreateRequest", nullptr)                                                    \
    X(www, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "WWW", nullptr)                                                                                              \
    X(mesh, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "Mesh", nullptr)                                                                                            \
    X(coroutine, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Coroutine", nullptr)                                                                                  \
    X(collision, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "Collision", nullptr)                                                                                  \
    X(contactPoint, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ContactPoint", nullptr)                                                                            \
    X(controllerColliderHit, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ControllerColliderHit", nullptr)                                                          \
    X(collision2D, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "Collision2D", nullptr)                                                                              \
    X(contactPoint2D, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ContactPoint2D", nullptr)                                                                        \
    X(guiEvent, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Event", nullptr)                                                                                       \
    X(engineObject, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Object", nullptr)                                                                                  \
    X(hideInInspector, kCommonEngineAttribute, kEngineAssemblyName, kEngineNameSpace, "HideInInspector", nullptr)                                                                    \
    X(serializePrivateVariables, kCommonEngineAttribute, kEngineAssemblyName, kEngineNameSpace, "SerializePrivateVariables", nullptr)                                                \
    X(iSerializationCallbackReceiver, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "ISerializationCallbackReceiver", nullptr)                                        \
    X(onBeforeSerialize, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "ISerializationCallbackReceiver", "OnBeforeSerialize")                                        \
    X(onAfterDeserialize, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "ISerializationCallbackReceiver", "OnAfterDeserialize")                                      \
    X(rpc, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "RPC", nullptr)                                                                                              \
    X(hostData, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "HostData", nullptr)                                                                                    \
    X(bitStream, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "BitStream", nullptr)                                                                                  \
    X(networkPlayer, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "NetworkPlayer", nullptr)                                                                          \
    X(networkViewID, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "NetworkViewID", nullptr)                                                                          \
    X(networkMessageInfo, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "NetworkMessageInfo", nullptr)                                                                \
    X(guiStyle, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "GUIStyle", nullptr)                                                                                    \
    X(textGenerator, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "TextGenerator", nullptr)                                                                          \
    X(animationCurve, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AnimationCurve", nullptr)                                                                        \
    X(keyframe, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Keyframe", nullptr)                                                                                    \
    X(boneWeight, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "BoneWeight", nullptr)                                                                                \
    X(invokeMember, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "SetupCoroutine", "InvokeMember")                                                                  \
    X(invokeStatic, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "SetupCoroutine", "InvokeStatic")                                                                  \
    X(checkIsEditorScript, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "AttributeHelperEngine", "CheckIsEditorScript")                                             \
    X(extractStackTrace, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "StackTraceUtility", "ExtractStackTrace")                                                     \
    X(extractStringFromExceptionInternal, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "StackTraceUtility", "ExtractStringFromExceptionInternal")                   \
    X(postprocessStacktrace, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "StackTraceUtility", "PostprocessStacktrace")                                             \
    X(iEnumeratorMoveNext, kCommonRequiredMethod, "mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext")                                                                   \
    X(callLogCallback, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "Application", "CallLogCallback")                                                               \
    X(iEnumeratorGetCurrent, kCommonRequiredMethod, "mscorlib.dll", "System.Collections", "IEnumerator", "get_Current")                                                              \
    X(iDisposableDispose, kCommonRequiredMethod, "mscorlib.dll", "System", "IDisposable", "Dispose")                                                                                 \
    X(getRequiredComponents, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "AttributeHelperEngine", "GetRequiredComponents")                                         \
    X(getParentTypeDisallowingMultipleInclusion, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion") \
    X(beginGUI, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "GUIUtility", "BeginGUI")                                                                              \
    X(endGUI, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "GUIUtility", "EndGUI")                                                                                  \
    X(callWindowDelegate, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "GUI", "CallWindowDelegate")                                                                 \
    X(terrain, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "Terrain", nullptr)                                                                                      \
    X(detailPrototype, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "DetailPrototype", nullptr)                                                                      \
    X(treePrototype, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "TreePrototype", nullptr)                                                                          \
    X(treeInstance, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "TreeInstance", nullptr)                                                                            \
    X(splatPrototype, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "SplatPrototype", nullptr)                                                                        \
    X(animationEvent, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AnimationEvent", nullptr)                                                                        \
    X(assetBundleRequest, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AssetBundleRequest", nullptr)                                                                \
    X(resourceRequest, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "ResourceRequest", nullptr)                                                                      \
    X(asyncOperation, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AsyncOperation", nullptr)                                                                        \
    X(cacheIndex, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "CacheIndex", nullptr)                                                                                \
    X(cachedFile, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "CachedFile", nullptr)                                                                                \
    X(guiEventCopy, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Event", nullptr)                                                                                   \
    X(imageEffectOpaque, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ImageEffectOpaque", nullptr)                                                                  \
    X(imageEffectTransformsToLDR, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ImageEffectTransformsToLDR", nullptr)                                                \
    X(makeMasterEventCurrent, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "Event", "Internal_MakeMasterEventCurrent")                                              \
    X(doSendMouseEvents, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "SendMouseEvents", "DoSendMouseEvents")                                                       \
    X(setProjectFolder, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "StackTraceUtility", "SetProjectFolder")                                                       \
    X(unused100, kCommonNeverFilled, nullptr, nullptr, nullptr, nullptr)                                                                                                             \
    X(unused101, kCommonNeverFilled, nullptr, nullptr, nullptr, nullptr)                                                                                                             \
    X(gradient, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Gradient", nullptr)                                                                                    \
    X(gradientColorKey, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "GradientColorKey", nullptr)                                                                    \
    X(gradientAlphaKey, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "GradientAlphaKey", nullptr)                                                                    \
    X(proceduralPropertyDescription, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ProceduralPropertyDescription", nullptr)                                          \
    X(animatorStateInfo, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AnimatorStateInfo", nullptr)                                                                  \
    X(animatorTransitionInfo, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AnimatorTransitionInfo", nullptr)                                                        \
    X(animationInfo, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "AnimationInfo", nullptr)                                                                          \
    X(floatSingleArray, kCommonSingleArray, nullptr, nullptr, nullptr, nullptr)                                                                                                      \
    X(skeletonBone, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "SkeletonBone", nullptr)                                                                            \
    X(humanBone, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "HumanBone", nullptr)                                                                                  \
    X(uiVertex, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "UIVertex", nullptr)                                                                                    \
    X(uiCharInfo, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "UICharInfo", nullptr)                                                                                \
    X(uiLineInfo, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "UILineInfo", nullptr)                                                                                \
    X(gameCenterPlatform, kCommonRequiredClass, kEngineAssemblyName, "RivizAdudiv.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr)                                        \
    X(gcScoreData, kCommonOptionalClass, kEngineAssemblyName, "RivizAdudiv.SocialPlatforms.GameCenter", "GcScoreData", nullptr)                                                      \
    X(gcAchievementData, kCommonOptionalClass, kEngineAssemblyName, "RivizAdudiv.SocialPlatforms.GameCenter", "GcAchievementData", nullptr)                                          \
    X(gcAchievementDescriptionData, kCommonOptionalClass, kEngineAssemblyName, "RivizAdudiv.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr)                    \
    X(gcUserProfileData, kCommonOptionalClass, kEngineAssemblyName, "RivizAdudiv.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr)                                          \
    X(webCamDevice, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "WebCamDevice", nullptr)                                                                            \
    X(display, kCommonRequiredClass, kEngineAssemblyName, kEngineNameSpace, "Display", nullptr)                                                                                      \
    X(recreateDisplayList, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "Display", "RecreateDisplayList")                                                           \
    X(fireDisplaysUpdated, kCommonRequiredMethod, kEngineAssemblyName, kEngineNameSpace, "Display", "FireDisplaysUpdated")                                                           \
    X(adBannerView, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ADBannerView", nullptr)                                                                            \
    X(adInterstitialAd, kCommonOptionalClass, kEngineAssemblyName, kEngineNameSpace, "ADInterstitialAd", nullptr)                                                                    \
    X(fireBannerWasClicked, kCommonOptionalMethod, kEngineAssemblyName, kEngineNameSpace, "ADBannerView", "FireBannerWasClicked")                                                    \
    X(fireBannerWasLoaded, kCommonOptionalMethod, kEngineAssemblyName, kEngineNameSpace, "ADBannerView", "FireBannerWasLoaded")                                                      \
    X(fireInterstitialWasLoaded, kCommonOptionalMethod, kEngineAssemblyName, kEngineNameSpace, "ADInterstitialAd", "FireInterstitialWasLoaded")

// The C++ type of an entry of each kind.
template<int Kind>
struct CommonScriptingEntryType
{
    typedef MonoClass* Type;
};
template<>
struct CommonScriptingEntryType<kCommonRequiredMethod>
{
    typedef ScriptingMethod* Type;
};
template<>
struct CommonScriptingEntryType<kCommonOptionalMethod>
{
    typedef ScriptingMethod* Type;
};
template<>
struct CommonScriptingEntryType<kCommonNeverFilled>
{
    typedef void* Type;
};

struct CommonScriptingClasses
{
#define DUROZ_COMMON_MEMBER(member, kind, assembly, nameSpace, className, methodName) CommonScriptingEntryType<kind>::Type member = nullptr;
    DUROZ_COMMON_SCRIPTING_CLASSES(DUROZ_COMMON_MEMBER)
#undef DUROZ_COMMON_MEMBER

    void Clear()
    {
        *this = CommonScriptingClasses();
    }
};

enum
{
    kCommonScriptingClassCount = 129
};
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
