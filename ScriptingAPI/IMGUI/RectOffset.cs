using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Wraps the engine's native value, which the constructor makes and the finalizer releases.
    public sealed class RectOffset
    {
        internal IntPtr m_Ptr;

        public RectOffset()
        {
            Init();
        }

        ~RectOffset()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        public extern int left
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int right
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int top
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int bottom
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int horizontal
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int vertical
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Add(RectOffset self, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Remove(RectOffset self, ref Rect rect);
    }
}
