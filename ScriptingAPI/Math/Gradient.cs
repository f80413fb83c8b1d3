using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Colour over a time 0..1 from at most eight colour and eight alpha keys. Wraps the engine's
    // native value, which the constructor makes and the finalizer releases.
    public sealed class Gradient
    {
        internal IntPtr m_Ptr;

        public Gradient()
        {
            Init();
        }

        ~Gradient()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        // Times outside 0..1 read the nearer end.
        public Color Evaluate(float time)
        {
            Color value;
            INTERNAL_CALL_Evaluate(time, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_Evaluate(float time, out Color value);

        public extern GradientColorKey[] colorKeys
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern GradientAlphaKey[] alphaKeys
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Sets both lists, or neither when one of them is refused.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys);
    }
}
