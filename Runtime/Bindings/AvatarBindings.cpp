// The internal calls of "RivizAdudiv.AvatarBuilder" and "RivizAdudiv.AnimatorUtility": the
// managed description records read field by field at the offsets the runtime gives.
#include <cstring>
#include <vector>
#include "Runtime/Animator/AnimatorUtility.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Bindings/AvatarBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
    // Offsets inside the unboxed values, -1 until read.
    struct HumanDescriptionLayout
    {
        int human = -1, skeleton = -1;
        // The order of these seven entries is shared with twistNames in Read and with the pointer
        // table in ConvertManagedHumanDescription. All three have to change together, or values
        // land in the wrong field.
        int twist[7] = { -1, -1, -1, -1, -1, -1, -1 };
        int boneName = -1, humanName = -1, limit = -1;
        // These offsets count from the start of the HumanLimit value, not from the bone that
        // contains it; the bone's own limit offset has to be added first.
        int limitMin = -1, limitMax = -1, limitCenter = -1, limitAxisLength = -1, limitUseDefaults = -1;
        int skeletonName = -1, position = -1, rotation = -1, scale = -1, modified = -1;

        // Looks up the four managed value types and then each field by its name. It succeeds only
        // if all of them are found, so a true result means that no offset is still negative.
        bool Read()
        {
            MonoManager* manager = GetMonoManager();
            if (manager == nullptr)
                return false;
            MonoClass* description = manager->FindEngineClass("HumanDescription", true);
            MonoClass* bone = manager->FindEngineClass("HumanBone", true);
            MonoClass* limitClass = manager->FindEngineClass("HumanLimit", true);
            MonoClass* skeletonBone = manager->FindEngineClass("SkeletonBone", true);
            if (description == nullptr || bone == nullptr || limitClass == nullptr || skeletonBone == nullptr)
                return false;
            human = GetScriptingValueTypeFieldOffset(description, "human");
            skeleton = GetScriptingValueTypeFieldOffset(description, "skeleton");
            const char* twistNames[7] = { "m_ArmTwist", "m_ForeArmTwist", "m_UpperLegTwist", "m_LegTwist", "m_ArmStretch", "m_LegStretch", "m_FeetSpacing" };
            for (int i = 0; i < 7; i++)
                twist[i] = GetScriptingValueTypeFieldOffset(description, twistNames[i]);
            boneName = GetScriptingValueTypeFieldOffset(bone, "m_BoneName");
            humanName = GetScriptingValueTypeFieldOffset(bone, "m_HumanName");
            limit = GetScriptingValueTypeFieldOffset(bone, "limit");
            limitMin = GetScriptingValueTypeFieldOffset(limitClass, "m_Min");
            limitMax = GetScriptingValueTypeFieldOffset(limitClass, "m_Max");
            limitCenter = GetScriptingValueTypeFieldOffset(limitClass, "m_Center");
            limitAxisLength = GetScriptingValueTypeFieldOffset(limitClass, "m_AxisLength");
            limitUseDefaults = GetScriptingValueTypeFieldOffset(limitClass, "m_UseDefaultValues");
            skeletonName = GetScriptingValueTypeFieldOffset(skeletonBone, "name");
            position = GetScriptingValueTypeFieldOffset(skeletonBone, "position");
            rotation = GetScriptingValueTypeFieldOffset(skeletonBone, "rotation");
            scale = GetScriptingValueTypeFieldOffset(skeletonBone, "scale");
            modified = GetScriptingValueTypeFieldOffset(skeletonBone, "transformModified");
            // A negative offset means the field was not found. A newly added offset has to be
            // listed here too, otherwise a missing field would go unnoticed and a later read would
            // start before the record.
            const int all[] = { human, skeleton, twist[0], twist[1], twist[2], twist[3], twist[4], twist[5], twist[6], boneName, humanName, limit,
                                limitMin, limitMax, limitCenter, limitAxisLength, limitUseDefaults, skeletonName, position, rotation, scale, modified };
            for (int offset : all)
                if (offset < 0)
                    return false;
            return true;
        }
    };

    // Copying the bytes avoids any demand on the alignment of the record and any aliasing problem.
    // T must be trivially copyable and have the size and layout of the managed field.
    template<class T>
    T ReadDescriptionField(const char* record, int offset)
    {
        T value;
        std::memcpy(&value, record + offset, sizeof(value));
        return value;
    }

    // The record holds a reference to the string, not its characters, so the pointer is read first
    // and then converted. A null reference gives an empty string.
    core::string ReadDescriptionString(const char* record, int offset)
    {
        return ScriptingStringToUTF8(ReadDescriptionField<MonoString*>(record, offset));
    }

    // One native entry per element of a value-type array; none for a null array or one of
    // another type.
    template<class T, class ReadElement>
    void ReadDescriptionArray(MonoArray* array, std::vector<T>& out, ReadElement read)
    {
        // A null array gets the size -1 and so takes the same exit as an array whose element size
        // is not positive. The output is left untouched there, which is why the caller clears its
        // lists beforehand.
        const int size = array != nullptr ? GetScriptingValueArrayElementSize(array) : -1;
        if (size <= 0)
            return;
        // The list gets its full length first, so the reader fills default-built entries in place.
        // The step between elements is the size reported by the runtime, not sizeof(T), because
        // the managed and native layouts differ.
        out.resize(GetScriptingArrayLength(array));
        for (size_t i = 0; i < out.size(); i++)
            read(ScriptingArrayElementAddressSized(array, size, i), out[i]);
    }

    // Being at namespace scope, the layout can be used by the reader lambdas below without a
    // capture.
    HumanDescriptionLayout gHumanDescriptionLayout;
}

bool ConvertManagedHumanDescription(const void* managed, HumanDescription& out)
{
    // The layout is read once and reused after it succeeds. A failed read leaves the flag false,
    // so the next call tries again, for example once the manager exists.
    static bool read = false;
    if (!read)
        read = gHumanDescriptionLayout.Read();
    // Clearing comes before the checks, so a failed conversion leaves empty lists and not those of
    // an earlier call. The other fields of the output keep their values in that case.
    out.humanBones.clear();
    out.skeletonBones.clear();
    if (!read || managed == nullptr)
        return false;
    const char* record = static_cast<const char*>(managed);

    ReadDescriptionArray(ReadDescriptionField<MonoArray*>(record, gHumanDescriptionLayout.human), out.humanBones, [](const char* element, HumanBone& bone) {
        bone.transformName = ReadDescriptionString(element, gHumanDescriptionLayout.boneName);
        bone.humanBoneName = ReadDescriptionString(element, gHumanDescriptionLayout.humanName);
        // The limit is embedded in the bone by value, so its address is the element plus an
        // offset, with no pointer to follow. If limit were at 16 and m_Max at 12, the maximum
        // would be read 28 bytes into the element.
        const char* limit = element + gHumanDescriptionLayout.limit;
        bone.limit.min = ReadDescriptionField<Vector3f>(limit, gHumanDescriptionLayout.limitMin);
        bone.limit.max = ReadDescriptionField<Vector3f>(limit, gHumanDescriptionLayout.limitMax);
        bone.limit.center = ReadDescriptionField<Vector3f>(limit, gHumanDescriptionLayout.limitCenter);
        bone.limit.axisLength = ReadDescriptionField<float>(limit, gHumanDescriptionLayout.limitAxisLength);
        // The meaning is inverted: the managed field says whether defaults are used, the native
        // one whether custom limits apply. A stored 1 gives false, and 0 or any other value gives
        // true.
        bone.limit.customLimits = ReadDescriptionField<int32_t>(limit, gHumanDescriptionLayout.limitUseDefaults) != 1;
    });
    ReadDescriptionArray(ReadDescriptionField<MonoArray*>(record, gHumanDescriptionLayout.skeleton), out.skeletonBones, [](const char* element, SkeletonBone& bone) {
        bone.name = ReadDescriptionString(element, gHumanDescriptionLayout.skeletonName);
        bone.position = ReadDescriptionField<Vector3f>(element, gHumanDescriptionLayout.position);
        bone.rotation = ReadDescriptionField<Quaternionf>(element, gHumanDescriptionLayout.rotation);
        bone.scale = ReadDescriptionField<Vector3f>(element, gHumanDescriptionLayout.scale);
        bone.modified = ReadDescriptionField<int32_t>(element, gHumanDescriptionLayout.modified) != 0;
    });

    // The pointers follow the order of twistNames, so index 0 is the arm twist and index 6 the
    // feet spacing.
    float* twists[7] = { &out.armTwist, &out.foreArmTwist, &out.upperLegTwist, &out.legTwist, &out.armStretch, &out.legStretch, &out.feetSpacing };
    for (int i = 0; i < 7; i++)
        *twists[i] = ReadDescriptionField<float>(record, gHumanDescriptionLayout.twist[i]);
    return true;
}

namespace
{
    // Both avatar builders end here. Once the avatar object has been produced, a build error is
    // logged and not raised, and the script still receives the avatar, which it can test for
    // validity.
    MonoObject* BuildAvatarFromScript(MonoObject* gameObjectWrapper, const HumanDescription& description, int type, int options)
    {
        Object* produced = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
        if (produced == nullptr)
            return nullptr;
        AllocateNextLowestInstanceID(produced);
        Avatar* avatar = static_cast<Avatar*>(produced);
        avatar->Reset();
        // The plain conversion is used so that a null game object can be handled here, after the
        // avatar has been created.
        Duroz::GameObject* gameObject = ScriptingObjectToObject<Duroz::GameObject>(gameObjectWrapper);
        if (gameObject == nullptr)
        {
            // The new avatar is already registered at this point, so it is still taken through its
            // awake step before the exception is raised.
            avatar->AwakeFromLoad(kAwakeCreatedByCode);
            RaiseNullExceptionNoMessage();
            return nullptr;
        }
        core::string error;
        AvatarBuilder::BuildAvatar(error, *avatar, *gameObject, description, type, options);
        if (!error.empty())
            ErrorString(error.c_str());
        // The awake step follows the build, so it sees the finished content of the avatar.
        avatar->AwakeFromLoad(kAwakeCreatedByCode);
        return GetScriptingObject(avatar);
    }

    // The description arrives as a pointer to the unboxed value, which is the form the converter
    // expects.
    MonoObject* AvatarBuilder_INTERNAL_CALL_BuildHumanAvatar(MonoObject* gameObject, const void* description)
    {
        HumanDescription native;
        ConvertManagedHumanDescription(description, native);
        return BuildAvatarFromScript(gameObject, native, AvatarBuilder::kHumanoid, AvatarBuilder::kSkeletonBonesOnly);
    }

    // Only the root motion name is filled in; the bone lists stay empty. A name that is not in the
    // hierarchy leads to a logged error and an invalid avatar.
    MonoObject* AvatarBuilder_BuildGenericAvatar(MonoObject* gameObject, MonoString* rootMotionTransformName)
    {
        HumanDescription native;
        native.rootMotionBoneName = ScriptingStringToUTF8(rootMotionTransformName);
        return BuildAvatarFromScript(gameObject, native, AvatarBuilder::kGeneric, 0);
    }

    void AnimatorUtility_OptimizeTransformHierarchy(MonoObject* gameObjectWrapper, MonoArray* exposed)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(gameObjectWrapper);
        if (gameObject == nullptr)
            return;
        std::vector<core::string> names;
        const uintptr_t count = exposed != nullptr ? GetScriptingArrayLength(exposed) : 0;
        for (uintptr_t i = 0; i < count; i++)
            names.push_back(ScriptingStringToUTF8(reinterpret_cast<MonoString*>(ScriptingArrayGetObject(exposed, i))));
        // The pointers are collected in a second loop, after the list of names has stopped
        // growing. Taken earlier, they could dangle when push_back moves the strings. Both lists
        // must outlive the call below.
        std::vector<const char*> paths;
        for (const core::string& name : names)
            paths.push_back(name.c_str());
        // A null or empty array arrives as a count of 0, in which case the pointer may be null.
        AnimatorUtility::OptimizeTransformHierarchy(*gameObject, paths.data(), int(paths.size()));
    }

    void AnimatorUtility_DeoptimizeTransformHierarchy(MonoObject* gameObjectWrapper)
    {
        if (Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(gameObjectWrapper))
            AnimatorUtility::DeoptimizeTransformHierarchy(*gameObject);
    }

    // Each key joins the full managed type name and the method name with "::", and has to match
    // the managed declaration exactly.
    const ScriptingInternalCall kAvatarBuilderBindings[] = {
        { "RivizAdudiv.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatar", &AvatarBuilder_INTERNAL_CALL_BuildHumanAvatar },
        { "RivizAdudiv.AvatarBuilder::BuildGenericAvatar", &AvatarBuilder_BuildGenericAvatar },
        { "RivizAdudiv.AnimatorUtility::OptimizeTransformHierarchy", &AnimatorUtility_OptimizeTransformHierarchy },
        { "RivizAdudiv.AnimatorUtility::DeoptimizeTransformHierarchy", &AnimatorUtility_DeoptimizeTransformHierarchy },
    };
}

void RegisterAvatarBuilderBindings()
{
    RegisterScriptingInternalCalls(kAvatarBuilderBindings);
}
