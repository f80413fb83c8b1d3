using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
#pragma warning disable 649
        // The engine's operation, read when a coroutine yields this object.
        internal IntPtr m_Ptr;
#pragma warning restore 649

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        // Lets go of the engine's operation.
        ~AsyncOperation()
        {
            InternalDestroy();
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int priority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool allowSceneActivation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
