using System;
using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // Behaviour-side uses of the avatar builder, its description records and the hierarchy
    // optimiser.
    public static class AvatarBuilderCalls
    {
        // Two bones (the first on its default limits, the second with its own), no skeleton
        // array, twists 0.1 to 0.7.
        public static HumanDescription TwoBonesWithoutSkeleton()
        {
            HumanDescription description = new HumanDescription();
            HumanLimit defaults = new HumanLimit();
            defaults.useDefaultValues = true;
            defaults.min = new Vector3(1, 2, 3);
            HumanLimit custom = new HumanLimit();
            custom.useDefaultValues = false;
            custom.min = new Vector3(-40, -30, -20);
            custom.max = new Vector3(40, 30, 20);
            custom.center = new Vector3(0, 0, 5);
            custom.axisLength = 0.5f;
            description.human = new HumanBone[2];
            description.human[0].boneName = "Pelvis";
            description.human[0].humanName = "Hips";
            description.human[0].limit = defaults;
            description.human[1].boneName = "Back";
            description.human[1].humanName = "Spine";
            description.human[1].limit = custom;
            description.armTwist = 0.1f;
            description.foreArmTwist = 0.2f;
            description.upperLegTwist = 0.3f;
            description.legTwist = 0.4f;
            description.armStretch = 0.5f;
            description.legStretch = 0.6f;
            description.feetSpacing = 0.7f;
            return description;
        }

        // A skeleton of two bones, the second without a name; no human array.
        public static HumanDescription SkeletonWithoutHuman()
        {
            HumanDescription description = new HumanDescription();
            description.skeleton = new SkeletonBone[2];
            description.skeleton[0].name = "Root";
            description.skeleton[0].position = new Vector3(1, 2, 3);
            description.skeleton[0].rotation = new Quaternion(0, 0.6f, 0, 0.8f);
            description.skeleton[0].scale = new Vector3(2, 2, 2);
            description.skeleton[0].transformModified = 1;
            description.skeleton[1].scale = Vector3.one;
            return description;
        }

        // Every transform below the root names the human bone of its own name; every transform
        // with the root is a skeleton bone with its local pose.
        public static Avatar BuildHuman(GameObject root, bool withLimit)
        {
            List<HumanBone> human = new List<HumanBone>();
            List<SkeletonBone> skeleton = new List<SkeletonBone>();
            Describe(root.transform, true, human, skeleton);
            HumanDescription description = new HumanDescription();
            description.human = human.ToArray();
            description.skeleton = skeleton.ToArray();
            if (withLimit)
            {
                HumanLimit limit = new HumanLimit();
                limit.min = new Vector3(-40, -40, -40);
                limit.max = new Vector3(40, 40, 40);
                for (int i = 0; i < description.human.Length; i++)
                    if (description.human[i].humanName == "LeftUpperArm")
                        description.human[i].limit = limit;
            }
            return AvatarBuilder.BuildHumanAvatar(root, description);
        }

        static void Describe(Transform transform, bool isRoot, List<HumanBone> human, List<SkeletonBone> skeleton)
        {
            SkeletonBone bone = new SkeletonBone();
            bone.name = transform.name;
            bone.position = transform.localPosition;
            bone.rotation = transform.localRotation;
            bone.scale = transform.localScale;
            skeleton.Add(bone);
            if (!isRoot)
            {
                HumanBone entry = new HumanBone();
                entry.boneName = transform.name;
                entry.humanName = transform.name;
                entry.limit.useDefaultValues = true;
                human.Add(entry);
            }
            for (int i = 0; i < transform.childCount; i++)
                Describe(transform.GetChild(i), false, human, skeleton);
        }

        public static Avatar BuildGeneric(GameObject root, string rootMotion)
        {
            return AvatarBuilder.BuildGenericAvatar(root, rootMotion);
        }

        // The exception a null game object raises, or an empty text.
        public static string BuildOnNull()
        {
            try
            {
                AvatarBuilder.BuildGenericAvatar(null, "");
                AnimatorUtility.OptimizeTransformHierarchy(null, new string[0]);
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
            return "";
        }

        // Optimised with the exposed paths, then the hierarchy flag; deoptimised when asked.
        public static bool Optimize(GameObject root, string[] exposed, bool restore)
        {
            AnimatorUtility.OptimizeTransformHierarchy(root, exposed);
            if (restore)
                AnimatorUtility.DeoptimizeTransformHierarchy(root);
            return root.GetComponent<Animator>().hasTransformHierarchy;
        }
    }
}
