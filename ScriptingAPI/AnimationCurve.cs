using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Wraps the engine's native value, which the constructor makes and the finalizer releases.
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve(params Keyframe[] keys)
        {
            Init(keys);
        }

        public AnimationCurve()
        {
            Init(null);
        }

        ~AnimationCurve()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init(Keyframe[] keys);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}
