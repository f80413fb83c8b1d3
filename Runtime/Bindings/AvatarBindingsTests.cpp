/*
 * Runs static methods of the managed class AvatarBuilderCalls and checks what reaches the native
 * side. One test converts boxed descriptions directly and compares them field by field. The other
 * lets script code build avatars on a small rig and then optimizes and restores its hierarchy.
 * Both rely on the script fixture for a running managed runtime, and the later steps of the second
 * test reuse the rig and avatar built at its start.
 */
#include <gtest/gtest.h>
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Bindings/AvatarBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/AvatarRigTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class AvatarScriptingTest : public ScriptBehaviourTest
    {
    protected:
        // The rig helper decides names and parents, while the callback creates the game objects
        // through the fixture. A null parent marks the root, which stays unparented.
        Transform* Rig()
        {
            return m_Rig.Make([this](const char* name, Transform* parent) {
                Duroz::GameObject* gameObject = MakeGameObject();
                gameObject->SetName(name);
                Transform* transform = gameObject->QueryComponent<Transform>();
                if (parent != nullptr)
                    transform->SetParent(parent);
                return transform;
            });
        }

        // EXPECT is used because gtest's fatal assertions need a function that returns void. After
        // a failure the default description is returned, and the caller's own checks then report
        // the difference.
        static HumanDescription Converted(const char* method)
        {
            MonoObject* boxed = CallTestStatic("AvatarBuilderCalls", method);
            HumanDescription description;
            EXPECT_NE(nullptr, boxed);
            if (boxed != nullptr)
            {
                EXPECT_TRUE(ConvertManagedHumanDescription(mono_object_unbox(boxed), description));
            }
            return description;
        }

        static MonoString* Text(const char* text) { return CreateScriptingStringFromCString(text); }

        AvatarRig m_Rig;
    };
}

TEST_F(AvatarScriptingTest, TheManagedRecordsArriveFieldByFieldAndMissingArraysGiveEmptyLists)
{
    HumanDescription description = Converted("TwoBonesWithoutSkeleton");
    ASSERT_EQ(2u, description.humanBones.size());
    EXPECT_TRUE(description.skeletonBones.empty());
    const HumanBone& defaults = description.humanBones[0];
    EXPECT_EQ("Pelvis", std::string(defaults.transformName.c_str()));
    EXPECT_EQ("Hips", std::string(defaults.humanBoneName.c_str()));
    EXPECT_FALSE(defaults.limit.customLimits) << "useDefaultValues writes 1";
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), defaults.limit.min);
    const HumanBone& custom = description.humanBones[1];
    EXPECT_EQ("Back", std::string(custom.transformName.c_str()));
    EXPECT_TRUE(custom.limit.customLimits);
    EXPECT_EQ(Vector3f(-40.0f, -30.0f, -20.0f), custom.limit.min);
    EXPECT_EQ(Vector3f(40.0f, 30.0f, 20.0f), custom.limit.max);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 5.0f), custom.limit.center);
    EXPECT_EQ(0.5f, custom.limit.axisLength);
    // The script writes a different value into each field, from 0.1 for the arm twist to 0.7 for
    // the feet spacing, so two swapped offsets would show up.
    const float twists[7] = { description.armTwist, description.foreArmTwist, description.upperLegTwist, description.legTwist,
                              description.armStretch, description.legStretch, description.feetSpacing };
    for (int i = 0; i < 7; i++)
        EXPECT_FLOAT_EQ(0.1f * float(i + 1), twists[i]) << i;

    description = Converted("SkeletonWithoutHuman");
    EXPECT_TRUE(description.humanBones.empty());
    ASSERT_EQ(2u, description.skeletonBones.size());
    const SkeletonBone& bone = description.skeletonBones[0];
    EXPECT_EQ("Root", std::string(bone.name.c_str()));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), bone.position);
    // 0.6 and 0.8 form a unit quaternion (0.36 + 0.64 = 1), and two distinct components reveal a
    // shifted read.
    EXPECT_FLOAT_EQ(0.6f, bone.rotation.y);
    EXPECT_FLOAT_EQ(0.8f, bone.rotation.w);
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 2.0f), bone.scale);
    EXPECT_TRUE(bone.modified);
    EXPECT_EQ("", std::string(description.skeletonBones[1].name.c_str())) << "a null name";
    EXPECT_FALSE(description.skeletonBones[1].modified);
}

TEST_F(AvatarScriptingTest, BehaviourCodeBuildsAvatarsAndOptimizesTheirHierarchy)
{
    Transform* root = Rig();
    MonoBoolean withLimit = 1;
    // By Mono's calling convention an object is passed as its reference, and a value type by the
    // address of its value.
    void* human[2] = { GetScriptingObject(root->GetGameObject()), &withLimit };
    Avatar* avatar = ScriptingObjectToObject<Avatar>(CallTestStatic("AvatarBuilderCalls", "BuildHuman", human, 2));
    ASSERT_NE(nullptr, avatar);
    ASSERT_TRUE(avatar->IsHuman());
    const vavizav::human::Human& h = *avatar->GetAsset()->m_Human;
    const vavizav::skeleton::Skeleton& humanSkeleton = *h.m_Skeleton;
    const int32_t arm = h.m_HumanBoneIndex[vavizav::human::kLeftUpperArm];
    // The expected value is -40 degrees in radians: -40 * 3.14159 / 180 = -0.69813.
    EXPECT_FLOAT_EQ(-0.6981317f, humanSkeleton.m_AxesArray[humanSkeleton.m_Node[arm].m_AxesId].m_Limit.m_Min.y);

    {
        // The capture lives only in this block, so the count of one message covers the generic
        // build alone.
        LogEntryCapture log;
        void* generic[2] = { GetScriptingObject(root->GetGameObject()), Text("Tail") };
        Avatar* failed = ScriptingObjectToObject<Avatar>(CallTestStatic("AvatarBuilderCalls", "BuildGeneric", generic, 2));
        ASSERT_NE(nullptr, failed) << "an empty avatar comes back";
        EXPECT_FALSE(failed->IsValid());
        EXPECT_EQ(1, log.Count("AvatarBuilder 'Root': Cannot find root motion transform 'Tail'")) << log.Describe();
        EXPECT_EQ(1u, log.Size()) << log.Describe();
    }
    // The managed method returns the name of the exception it caught, which shows that the null
    // game object reached the script as an exception.
    EXPECT_EQ("NullReferenceException", std::string(ScriptingStringToUTF8((MonoString*)CallTestStatic("AvatarBuilderCalls", "BuildOnNull")).c_str()));

    Animator* animator = static_cast<Animator*>(AddComponent(*root->GetGameObject(), kClassID_Animator, nullptr));
    animator->SetAvatar(avatar);
    Transform* chest = m_Rig.bones["Chest"];
    MonoArray* exposed = CreateScriptingArray(GetMonoManager()->GetCommonClasses().string, 1);
    // The exposed path starts below the root, so the root's own name is not part of it.
    ScriptingArraySetObject(exposed, 0, (MonoObject*)Text("Hips/Spine/Chest"));
    MonoBoolean restore = 0;
    void* optimize[3] = { GetScriptingObject(root->GetGameObject()), exposed, &restore };
    MonoObject* flag = CallTestStatic("AvatarBuilderCalls", "Optimize", optimize, 3);
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(0, *(MonoBoolean*)mono_object_unbox(flag));
    // Optimizing removes the transforms in between: the exposed chest now hangs directly from the
    // root as its only child.
    EXPECT_EQ(root, chest->GetParent());
    EXPECT_EQ(1, root->GetChildCount());

    // The argument array holds the address of this variable, so changing it is enough for the
    // second call to restore the hierarchy.
    restore = 1;
    flag = CallTestStatic("AvatarBuilderCalls", "Optimize", optimize, 3);
    EXPECT_NE(0, *(MonoBoolean*)mono_object_unbox(flag));
    // The same chest transform has to be found at its old path, not a copy of it.
    EXPECT_EQ(chest, root->Find("Hips/Spine/Chest"));
}
