using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What StartCoroutine answers: yield it from another coroutine to wait until it finishes.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
#pragma warning disable 649
        // The engine's record; written by the engine, which makes these objects itself.
        internal IntPtr m_Ptr;
#pragma warning restore 649

        private Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();

        // One step of a running coroutine, called by the engine: a single call into managed
        // code instead of one for MoveNext and another for Current.
        static bool Step(IEnumerator routine, out object yielded)
        {
            bool more = routine.MoveNext();
            yielded = more ? routine.Current : null;
            return more;
        }

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
