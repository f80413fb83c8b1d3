using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Wraps a native style state (background and text colour), which the constructor makes and
    // the finalizer releases.
    public sealed class GUIStyleState
    {
        internal IntPtr m_Ptr;

        public GUIStyleState()
        {
            Init();
        }

        ~GUIStyleState()
        {
            Cleanup();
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
