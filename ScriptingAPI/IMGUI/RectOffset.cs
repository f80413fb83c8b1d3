using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Wraps a native offset: one of its own, which the constructor makes and the finalizer
    // releases, or one inside a style's record, borrowed while the wrapper keeps that style alive.
    public sealed class RectOffset
    {
        internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;

        public RectOffset()
        {
            Init();
        }

        internal RectOffset(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        ~RectOffset()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        // The rect grown by the four values.
        public Rect Add(Rect rect)
        {
            Rect value;
            INTERNAL_CALL_Add(this, ref rect, out value);
            return value;
        }

        // The rect shrunk by the four values.
        public Rect Remove(Rect rect)
        {
            Rect value;
            INTERNAL_CALL_Remove(this, ref rect, out value);
            return value;
        }

        public override string ToString()
        {
            return string.Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", left, right, top, bottom);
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
        static extern void INTERNAL_CALL_Add(RectOffset self, ref Rect rect, out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Remove(RectOffset self, ref Rect rect, out Rect value);
    }
}
