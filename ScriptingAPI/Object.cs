using System;
using System.Runtime.CompilerServices;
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

        public override int GetHashCode()
        {
            return m_InstanceID;
        }

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        // A destroyed engine object equals null.
        public static bool operator ==(Object x, Object y)
        {
            return CompareBaseObjects(x, y);
        }

        public static bool operator !=(Object x, Object y)
        {
            return !CompareBaseObjects(x, y);
        }

        // True only for an object whose engine object is alive.
        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            return CompareBaseObjectsInternal(lhs, rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CompareBaseObjectsInternal(Object lhs, Object rhs);

        // Keeps the object, and what it references, through single level loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);
    }
}
