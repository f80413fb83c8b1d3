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
    }
}
