using System;
using RivizAdudiv;

namespace DurozTests
{
    // Behaviour-side uses of the animator calls.
    public static class AnimatorCalls
    {
        public static float SetAndGetFloat(Animator animator, string name, float value)
        {
            animator.SetFloat(name, value);
            return animator.GetFloat(name);
        }

        public static int SetAndGetIntegerByHash(Animator animator, string name, int value)
        {
            animator.SetInteger(Animator.StringToHash(name), value);
            return animator.GetInteger(name);
        }

        public static bool SetAndGetBool(Animator animator, string name, bool value)
        {
            animator.SetBool(name, value);
            return animator.GetBool(Animator.StringToHash(name));
        }

        public static void SetFloatByHash(Animator animator, int id, float value)
        {
            animator.SetFloat(id, value);
        }

        // The exception's type name, or "" when nothing was raised.
        public static string RaisedBySetFloat(Animator animator, string name)
        {
            try
            {
                animator.SetFloat(name, 1f);
                return "";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        public static int Hash(string name)
        {
            return Animator.StringToHash(name);
        }

        public static void Play(Animator animator, string state)
        {
            animator.Play(state);
        }

        public static void CrossFade(Animator animator, string state, float duration)
        {
            animator.CrossFade(Animator.StringToHash(state), duration);
        }

        // "name path length inTransition" of layer 0, with what IsName says of the given names.
        public static string Describe(Animator animator, string name, string path)
        {
            AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
            return string.Format("{0} {1} {2} {3} {4}", info.nameHash, info.IsName(name), info.IsName(path), info.IsName("Nowhere"),
                                 animator.IsInTransition(0));
        }

        // Update mode as animatePhysics reads and writes it: "read-before read-after mode-after".
        public static string TogglePhysics(Animator animator, int mode, bool value)
        {
            animator.updateMode = (AnimatorUpdateMode)mode;
            bool before = animator.animatePhysics;
            animator.animatePhysics = value;
            return string.Format("{0} {1} {2}", before, animator.animatePhysics, (int)animator.updateMode);
        }

        public static string VectorParameters(Animator animator)
        {
            animator.SetVector("Speed", new Vector3(1, 2, 3));
            Vector3 read = animator.GetVector("Speed");
            return string.Format("{0} {1} {2} {3}", read.x, read.y, read.z, animator.GetFloat("Speed"));
        }
    
        // The component's own switches after writing each: "cull logWarnings fireEvents allowConstant".
        public static string Switches(Animator animator, int cull, bool value)
        {
            animator.cullingMode = (AnimatorCullingMode)cull;
            animator.logWarnings = value;
            animator.fireEvents = value;
            animator.allowConstantClipSamplingOptimization = value;
            return string.Format("{0} {1} {2} {3} {4}", (int)animator.cullingMode, animator.logWarnings, animator.fireEvents,
                                 animator.allowConstantClipSamplingOptimization, animator.IsControlled(animator.transform));
        }

        public static RuntimeAnimatorController SwapController(Animator animator, RuntimeAnimatorController next)
        {
            RuntimeAnimatorController before = animator.runtimeAnimatorController;
            animator.runtimeAnimatorController = next;
            return before;
        }

        public static string Motion(Animator animator)
        {
            return string.Format("{0} {1} {2} {3}", animator.deltaPosition, animator.deltaRotation.w, animator.hasRootMotion, animator.avatar == null);
        }
    
        // "count: clip-or-null weight; ..." of the current clips of a layer.
        public static string ClipState(Animator animator, int layer)
        {
            AnimationInfo[] infos = animator.GetCurrentAnimationClipState(layer);
            string text = infos.Length.ToString() + ":";
            foreach (AnimationInfo info in infos)
                text += string.Format(" {0} {1};", info.clip == null ? "null" : info.clip.name, info.weight);
            return text;
        }

        public static string EmptyInfoClip()
        {
            return new AnimationInfo().clip == null ? "null" : "clip";
        }

        public static string LayerName(Animator animator, int layer)
        {
            return animator.GetLayerName(layer);
        }
            // Recorder: "start stop playbackTime" as a script reads them.
        public static string RecorderTimes(Animator animator)
        {
            return string.Format("{0} {1} {2}", animator.recorderStartTime, animator.recorderStopTime, animator.playbackTime);
        }

        public static void StartRecording(Animator animator, int frames)
        {
            animator.StartRecording(frames);
        }

        public static void StopRecordingAndPlay(Animator animator)
        {
            animator.StopRecording();
            animator.StartPlayback();
        }

        // Seeks, then tries to write the range and a parameter: none of them may take.
        public static string Seek(Animator animator, float time)
        {
            animator.playbackTime = time;
            animator.recorderStartTime = 99f;
            animator.recorderStopTime = 99f;
            animator.SetFloat("Speed", 42f);
            return string.Format("{0} {1}", animator.playbackTime, animator.GetCurrentAnimatorStateInfo(0).nameHash);
        }

        public static void StopPlayback(Animator animator)
        {
            animator.StopPlayback();
        }

        public static void Update(Animator animator, float deltaTime)
        {
            animator.Update(deltaTime);
        }

        // The overloads' defaults as the animator stores them.
        public static void LookAt(Animator animator, float weight)
        {
            animator.SetLookAtWeight(weight);
        }

        public static string Match(Animator animator)
        {
            animator.MatchTarget(new Vector3(1, 2, 3), Quaternion.identity, AvatarTarget.Root, new MatchTargetWeightMask(Vector3.one, 0f), 0f);
            bool matching = animator.isMatchingTarget;
            animator.InterruptMatchTarget(false);
            return string.Format("{0} {1}", matching, animator.isMatchingTarget);
        }

        public static void ForceTime(Animator animator, float time)
        {
            animator.ForceStateNormalizedTime(time);
        }

        // "root-x body-x avatarRoot-is-own no-bone-past-the-last"
        public static string Body(Animator animator, float x)
        {
            animator.rootPosition = new Vector3(x, 0, 0);
            animator.bodyPosition = new Vector3(x, 0, 0);
            return string.Format("{0} {1} {2} {3}", animator.rootPosition.x, animator.bodyPosition.x, animator.avatarRoot == animator.transform,
                                 animator.GetBoneTransform(HumanBodyBones.LastBone) == null);
        }

        // "hips-is-given given-is-bone other-is-bone knee-found"
        public static string Bones(Animator animator, Transform hips, Transform other)
        {
            return string.Format("{0} {1} {2} {3}", animator.GetBoneTransform(HumanBodyBones.Hips) == hips, animator.IsBoneTransform(hips),
                                 animator.IsBoneTransform(other), animator.GetBoneTransform(HumanBodyBones.LeftLowerLeg) != null);
        }

        public static string Stats(Animator animator)
        {
            return animator.GetStats();
        }

        // "original:override(or null)" per pair, then the effective clip of the first original.
        public static string Pairs(AnimatorOverrideController controller)
        {
            string text = "";
            foreach (ClipOverridePair pair in controller.clips)
                text += string.Format("{0}:{1} ", pair.originalClip.name, pair.overrideClip == null ? "null" : pair.overrideClip.name);
            return text + controller[controller.clips[0].originalClip].name;
        }

        public static AnimatorOverrideController Override(RuntimeAnimatorController controller)
        {
            AnimatorOverrideController over = new AnimatorOverrideController();
            over.runtimeAnimatorController = controller;
            return over;
        }

        // Sets the pairs; "" or the exception's type name.
        public static string SetPairs(AnimatorOverrideController controller, AnimationClip replacement, bool nullAtTwo)
        {
            ClipOverridePair[] pairs = controller.clips;
            ClipOverridePair[] longer = new ClipOverridePair[pairs.Length + 1];
            for (int i = 0; i < pairs.Length; i++)
            {
                longer[i] = pairs[i];
                longer[i].overrideClip = replacement;
            }
            longer[pairs.Length] = nullAtTwo ? null : pairs[0];
            try
            {
                controller.clips = longer;
                return "";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        // "muscles bones fromBone(60) fromBone(-1) collider(-1) valid human"
        public static string Traits(Avatar avatar)
        {
            return string.Format("{0} {1} {2} {3} {4} {5} {6} {7} {8}", HumanTrait.MuscleCount, HumanTrait.BoneCount, HumanTrait.MuscleFromBone(60, 0),
                                 HumanTrait.MuscleFromBone(-1, 0), HumanTrait.HasCollider(avatar, -1), avatar.isValid, avatar.isHuman,
                                 HumanTrait.MuscleName.Length, HumanTrait.BoneName[HumanTrait.BoneCount - 1]);
        }

        public static string RaisedByAvatar(Avatar avatar)
        {
            try
            {
                return avatar.isValid ? "valid" : "invalid";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        public static void Limit(Avatar avatar, int muscle, float min, float max)
        {
            avatar.SetMuscleMinMax(muscle, min, max);
        }
    }
}
