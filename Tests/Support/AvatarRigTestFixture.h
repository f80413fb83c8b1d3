// Test helper: the T-pose rig of Tests/Support/HumanRig.h as game objects under a topmost "Root"
// (each transform named after its body bone), with the description that maps every body bone
// onto its transform and lists every transform as a skeleton bone.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/HumanRig.h"

struct AvatarRig
{
    // Body bones only; every transform at its rig position with identity rotation. make(name,
    // parent) makes a transform of a new game object.
    template<class MakeTransform>
    Transform* Make(MakeTransform make, const char* rootName = "Root")
    {
        using namespace vavizav::human;
        bones.clear();
        order.clear();
        Transform* root = make(rootName, nullptr);
        for (const HumanRig::detail::Joint& joint : HumanRig::detail::Joints())
        {
            if (joint.bone < 0 || joint.bone >= kBodyBoneCount)
                continue;
            Transform* parent = joint.parent == -1 ? root : bones[BodyBoneName(joint.parent)];
            Transform* transform = make(BodyBoneName(joint.bone), parent);
            transform->SetPosition(Vector3f(joint.x, joint.y, joint.z));
            bones[BodyBoneName(joint.bone)] = transform;
            order.push_back(BodyBoneName(joint.bone));
        }
        return root;
    }

    // Every body bone of the rig onto the transform of its name; every transform below and
    // including the root as a skeleton bone with its local pose.
    HumanDescription Describe(Transform& root) const
    {
        HumanDescription description;
        for (const std::string& name : order)
        {
            HumanBone entry;
            entry.transformName = name.c_str();
            entry.humanBoneName = name.c_str();
            description.humanBones.push_back(entry);
        }
        AddSkeletonBones(root, description);
        return description;
    }

    static void AddSkeletonBones(Transform& transform, HumanDescription& description)
    {
        SkeletonBone bone;
        bone.name = transform.GetGameObject()->GetName();
        bone.position = transform.GetLocalPosition();
        bone.rotation = transform.GetLocalRotation();
        bone.scale = transform.GetLocalScale();
        description.skeletonBones.push_back(bone);
        for (int i = 0; i < transform.GetChildCount(); i++)
            AddSkeletonBones(*transform.GetChild(i), description);
    }

    static HumanBone* Entry(HumanDescription& description, const char* humanName)
    {
        for (HumanBone& bone : description.humanBones)
            if (bone.humanBoneName == humanName)
                return &bone;
        return nullptr;
    }

    std::map<std::string, Transform*> bones;
    // The bone names in the order the rig made them (a parent before its children).
    std::vector<std::string> order;
};

class AvatarRigTest : public HierarchyTest
{
protected:
    Transform* MakeRig(const char* rootName = "Root")
    {
        return m_Rig.Make([](const char* name, Transform* parent) { return MakeTransform(name, parent); }, rootName);
    }
    HumanDescription Describe(Transform& root) const { return m_Rig.Describe(root); }
    static HumanBone* Entry(HumanDescription& description, const char* humanName) { return AvatarRig::Entry(description, humanName); }

    AvatarRig m_Rig;
    std::map<std::string, Transform*>& m_Bones = m_Rig.bones;
};
