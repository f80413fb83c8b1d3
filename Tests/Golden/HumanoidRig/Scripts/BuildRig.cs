using System;
using System.Collections.Generic;
using RivizAdudiv;

namespace DurozHumanoidRig
{
    // Builds the rig's human avatar from its own hierarchy before the first update, gives it to
    // the animator and trades the bone transforms for speed: the skinned body then takes its
    // bone matrices from the animator's pose.
    public class BuildRig : MonoBehaviour
    {
        static readonly string[] Bones = {
            "Hips", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot", "Spine", "Chest", "Neck",
            "Head", "LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
        };

        void Awake()
        {
            HumanDescription description = new HumanDescription();
            description.human = new HumanBone[Bones.Length];
            for (int i = 0; i < Bones.Length; i++)
            {
                description.human[i].boneName = Bones[i];
                description.human[i].humanName = Bones[i];
                description.human[i].limit.useDefaultValues = true;
            }
            List<SkeletonBone> skeleton = new List<SkeletonBone>();
            skeleton.Add(Skeleton(transform));
            AddBones(transform.Find("Hips"), skeleton);
            description.skeleton = skeleton.ToArray();
            description.armTwist = 0.5f;
            description.foreArmTwist = 0.5f;
            description.upperLegTwist = 0.5f;
            description.legTwist = 0.5f;
            description.armStretch = 0.05f;
            description.legStretch = 0.05f;

            Avatar avatar = AvatarBuilder.BuildHumanAvatar(gameObject, description);
            Animator animator = GetComponent<Animator>();
            animator.avatar = avatar;
            AnimatorUtility.OptimizeTransformHierarchy(gameObject, new string[0]);
            Console.WriteLine("BuildRig: " + transform.childCount + " child left, hierarchy " + animator.hasTransformHierarchy);
        }

        static SkeletonBone Skeleton(Transform bone)
        {
            SkeletonBone entry = new SkeletonBone();
            entry.name = bone.name;
            entry.position = bone.localPosition;
            entry.rotation = bone.localRotation;
            entry.scale = bone.localScale;
            return entry;
        }

        static void AddBones(Transform bone, List<SkeletonBone> skeleton)
        {
            skeleton.Add(Skeleton(bone));
            for (int i = 0; i < bone.childCount; i++)
                AddBones(bone.GetChild(i), skeleton);
        }
    }
}
