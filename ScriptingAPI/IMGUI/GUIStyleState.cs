using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Wraps a native style state (background and text colour): one of its own, which the
    // constructor makes and the finalizer releases, or one inside a style's record, borrowed
    // while the wrapper keeps that style alive.
    public sealed class GUIStyleState
    {
        internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;

        public GUIStyleState()
        {
            Init();
        }

        internal GUIStyleState(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        ~GUIStyleState()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        public Texture2D background
        {
            get { return GetBackgroundInternal(); }
            set { SetBackgroundInternal(value); }
        }

        public Color textColor
        {
            get
            {
                Color value;
                INTERNAL_get_textColor(out value);
                return value;
            }
            set { INTERNAL_set_textColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetBackgroundInternal(Texture2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetBackgroundInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_textColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_textColor(ref Color value);
    }
}
