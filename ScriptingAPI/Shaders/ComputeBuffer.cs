using System;

namespace RivizAdudiv
{
    // A buffer of the device's compute programs; m_Ptr is its native buffer, zero without one.
    public sealed class ComputeBuffer
    {
        internal IntPtr m_Ptr;
    }
}
