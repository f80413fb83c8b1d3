// The internal calls of "RivizAdudiv.Avatar" (the avatar's description and its human part) and of
// "RivizAdudiv.HumanTrait" (the fixed tables of the human rig).
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    namespace human = vavizav::human;

    // Turns the managed avatar into the native one for the Avatar calls and for HasCollider.
    // Callers still test the result for null and then give a neutral answer: false, 0, the
    // identity rotation or a zero vector, while the setters do nothing.
    Avatar* AvatarOf(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<Avatar>(self);
    }

    // && binds tighter than ?:, so the null test and IsValid together choose between 1 and 0.
    MonoBoolean Avatar_get_isValid(MonoObject* self)
    {
        Avatar* avatar = AvatarOf(self);
        return avatar != nullptr && avatar->IsValid() ? 1 : 0;
    }

    MonoBoolean Avatar_get_isHuman(MonoObject* self)
    {
        Avatar* avatar = AvatarOf(self);
        return avatar != nullptr && avatar->IsHuman() ? 1 : 0;
    }

    // Muscle index and limits are passed on as given; this layer checks neither the index range
    // nor that minimum is below maximum.
    void Avatar_SetMuscleMinMax(MonoObject* self, int32_t muscle, float minimum, float maximum)
    {
        if (Avatar* avatar = AvatarOf(self))
            avatar->SetMuscleMinMax(muscle, minimum, maximum);
    }

    void Avatar_SetParameter(MonoObject* self, int32_t parameter, float value)
    {
        if (Avatar* avatar = AvatarOf(self))
            avatar->SetParameter(parameter, value);
    }

    // 0 is the answer without an avatar, so a length of 0 alone does not prove that the bone has
    // no axis.
    float Avatar_GetAxisLength(MonoObject* self, int32_t bone)
    {
        Avatar* avatar = AvatarOf(self);
        return avatar != nullptr ? avatar->GetAxisLength(bone) : 0.0f;
    }

    // Returns by value and is registered through ScriptingResultOut. Identity is the fallback
    // because multiplying by it leaves a rotation unchanged.
    Quaternionf Avatar_GetPreRotation(MonoObject* self, int32_t bone)
    {
        Avatar* avatar = AvatarOf(self);
        return avatar != nullptr ? avatar->GetPreRotation(bone) : Quaternionf::identity;
    }

    Quaternionf Avatar_GetPostRotation(MonoObject* self, int32_t bone)
    {
        Avatar* avatar = AvatarOf(self);
        return avatar != nullptr ? avatar->GetPostRotation(bone) : Quaternionf::identity;
    }

    // Script passes both quaternions by address, so the pointers are tested before they are read;
    // a null one gives identity, just like a missing avatar.
    Quaternionf Avatar_INTERNAL_CALL_GetZYPostQ(MonoObject* self, int32_t bone, Quaternionf* parent, Quaternionf* rotation)
    {
        Avatar* avatar = AvatarOf(self);
        if (avatar == nullptr || parent == nullptr || rotation == nullptr)
            return Quaternionf::identity;
        return avatar->GetZYPostQ(bone, *parent, *rotation);
    }

    Quaternionf Avatar_INTERNAL_CALL_GetZYRoll(MonoObject* self, int32_t bone, Vector3f* uvw)
    {
        Avatar* avatar = AvatarOf(self);
        return avatar != nullptr && uvw != nullptr ? avatar->GetZYRoll(bone, *uvw) : Quaternionf::identity;
    }

    // The zero vector marks a missing avatar.
    Vector3f Avatar_GetLimitSign(MonoObject* self, int32_t bone)
    {
        Avatar* avatar = AvatarOf(self);
        return avatar != nullptr ? avatar->GetLimitSign(bone) : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Copies a native name table into a new managed string array; names must hold at least count
    // entries.
    MonoArray* NameArray(const char* const* names, int count)
    {
        MonoArray* array = CreateScriptingArray(mono_get_string_class(), size_t(count));
        // The order is kept, so index i in the script's array names the same muscle or bone that
        // the other calls take as i.
        for (int i = 0; i < count; i++)
            ScriptingArraySetObject(array, size_t(i), reinterpret_cast<MonoObject*>(CreateScriptingStringFromCString(names[i])));
        return array;
    }

    // These calls read fixed tables and need no avatar, so they work before any is loaded.
    int32_t HumanTrait_get_MuscleCount() { return human::kMuscleCount; }
    int32_t HumanTrait_get_BoneCount() { return human::kBoneCount; }
    // Each read builds a new array: script may change its copy without touching the native table,
    // but reading the property in a loop allocates every time.
    MonoArray* HumanTrait_get_MuscleName() { return NameArray(human::MuscleNames(), human::kMuscleCount); }
    MonoArray* HumanTrait_get_BoneName() { return NameArray(human::BoneNames(), human::kBoneCount); }
    // Bone and dof go through unchecked, so the answer for a pair without a muscle is decided by
    // the human tables. BoneFromMuscle looks up the other way.
    int32_t HumanTrait_MuscleFromBone(int32_t bone, int32_t dof) { return human::MuscleFromBone(bone, dof); }
    int32_t HumanTrait_BoneFromMuscle(int32_t muscle) { return human::BoneFromMuscle(muscle); }
    MonoBoolean HumanTrait_RequiredBone(int32_t bone) { return human::RequiredBone(bone) ? 1 : 0; }
    int32_t HumanTrait_get_RequiredBoneCount() { return human::RequiredBoneCount(); }
    float HumanTrait_GetMuscleDefaultMin(int32_t muscle) { return human::GetMuscleDefaultMin(muscle); }
    float HumanTrait_GetMuscleDefaultMax(int32_t muscle) { return human::GetMuscleDefaultMax(muscle); }

    // A bone outside the body's colliders (negative ones included) has none.
    MonoBoolean HumanTrait_HasCollider(MonoObject* avatarObject, int32_t bone)
    {
        // Unlike the other HumanTrait calls this one depends on an avatar, which script passes as
        // an ordinary argument.
        Avatar* avatar = AvatarOf(avatarObject);
        return avatar != nullptr && avatar->HasCollider(bone) ? 1 : 0;
    }

// #name makes the script name and ## the function name, so get_isValid becomes {
// "RivizAdudiv.Avatar::get_isValid", &Avatar_get_isValid }. Both come from one word, so a function
// cannot be renamed here without changing the name script looks for.
#define DUROZ_AVATAR_CALL(name) { "RivizAdudiv.Avatar::" #name, &Avatar_##name }
#define DUROZ_HUMAN_TRAIT_CALL(name) { "RivizAdudiv.HumanTrait::" #name, &HumanTrait_##name }
    // Rows for calls that return a quaternion or vector are written out, because they need the
    // ScriptingResultOut adapter, and some have a script name with INTERNAL_CALL_ that their
    // function lacks.
    const ScriptingInternalCall kHumanTraitBindings[] = {
        DUROZ_AVATAR_CALL(get_isValid),
        DUROZ_AVATAR_CALL(get_isHuman),
        DUROZ_AVATAR_CALL(SetMuscleMinMax),
        DUROZ_AVATAR_CALL(SetParameter),
        DUROZ_AVATAR_CALL(GetAxisLength),
        { "RivizAdudiv.Avatar::INTERNAL_CALL_GetPreRotation", ScriptingResultOut<&Avatar_GetPreRotation> },
        { "RivizAdudiv.Avatar::INTERNAL_CALL_GetPostRotation", ScriptingResultOut<&Avatar_GetPostRotation> },
        { "RivizAdudiv.Avatar::INTERNAL_CALL_GetZYPostQ", ScriptingResultOut<&Avatar_INTERNAL_CALL_GetZYPostQ> },
        { "RivizAdudiv.Avatar::INTERNAL_CALL_GetZYRoll", ScriptingResultOut<&Avatar_INTERNAL_CALL_GetZYRoll> },
        { "RivizAdudiv.Avatar::INTERNAL_CALL_GetLimitSign", ScriptingResultOut<&Avatar_GetLimitSign> },
        DUROZ_HUMAN_TRAIT_CALL(get_MuscleCount),
        DUROZ_HUMAN_TRAIT_CALL(get_MuscleName),
        DUROZ_HUMAN_TRAIT_CALL(get_BoneCount),
        DUROZ_HUMAN_TRAIT_CALL(get_BoneName),
        DUROZ_HUMAN_TRAIT_CALL(MuscleFromBone),
        DUROZ_HUMAN_TRAIT_CALL(BoneFromMuscle),
        DUROZ_HUMAN_TRAIT_CALL(RequiredBone),
        DUROZ_HUMAN_TRAIT_CALL(get_RequiredBoneCount),
        DUROZ_HUMAN_TRAIT_CALL(HasCollider),
        DUROZ_HUMAN_TRAIT_CALL(GetMuscleDefaultMin),
        DUROZ_HUMAN_TRAIT_CALL(GetMuscleDefaultMax),
    };
#undef DUROZ_HUMAN_TRAIT_CALL
#undef DUROZ_AVATAR_CALL
}

// Registers both classes' calls in one go, as they share the table.
void RegisterHumanTraitBindings()
{
    RegisterScriptingInternalCalls(kHumanTraitBindings);
}
