using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Wraps the engine's native value, which the constructor makes and the finalizer releases.
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;

        public GUIStyle()
        {
            Init();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}
