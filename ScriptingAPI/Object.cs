using System;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // The managed side of an engine object. The engine finds the two fields by name and reads
    // their offsets from the runtime; they stay first, in this order.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
#pragma warning disable 169, 649
        // Both written by the engine when it binds the wrapper to its native object.
        private int m_InstanceID;
        private IntPtr m_CachedPtr;
#pragma warning restore 169, 649

        public int GetInstanceID()
        {
            return m_InstanceID;
        }
    }
}
