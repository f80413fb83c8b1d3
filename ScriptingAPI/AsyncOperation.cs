using System;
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
    }
}
