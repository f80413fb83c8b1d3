using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Plays another controller's state machines with some of its clips swapped for others.
    public sealed class AnimatorOverrideController : RuntimeAnimatorController
    {
        public AnimatorOverrideController()
        {
            Internal_CreateAnimationSet(this);
        }

        public extern RuntimeAnimatorController runtimeAnimatorController { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The clip played for the original of that name or that clip: its override, else itself.
        public AnimationClip this[string name]
        {
            get { return Internal_GetClipByName(name, true); }
            set { Internal_SetClipByName(name, value); }
        }

        public AnimationClip this[AnimationClip clip]
        {
            get { return Internal_GetClip(clip, true); }
            set { Internal_SetClip(clip, value); }
        }

        // Every original clip with its override (null where none is set).
        public ClipOverridePair[] clips
        {
            get
            {
                AnimationClip[] originals = GetOriginalClips();
                ClipOverridePair[] pairs = new ClipOverridePair[originals.Length];
                for (int i = 0; i < originals.Length; i++)
                {
                    pairs[i] = new ClipOverridePair();
                    pairs[i].originalClip = originals[i];
                    pairs[i].overrideClip = Internal_GetClip(originals[i], false);
                }
                return pairs;
            }
            set
            {
                for (int i = 0; i < value.Length; i++)
                    Internal_SetClip(value[i].originalClip, value[i].overrideClip);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateAnimationSet(AnimatorOverrideController self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern AnimationClip Internal_GetClipByName(string name, bool returnEffectiveClip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetClipByName(string name, AnimationClip clip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern AnimationClip Internal_GetClip(AnimationClip originalClip, bool returnEffectiveClip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetClip(AnimationClip originalClip, AnimationClip overrideClip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationClip[] GetOriginalClips();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationClip[] GetOverrideClips();
    }
}
