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

        // Without a delay the object stops taking part at once and goes later in the frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void Destroy(Object obj)
        {
            Destroy(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObject(Object obj)
        {
            DestroyObject(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool allowDestroyingAssets);

        public static void DestroyImmediate(Object obj)
        {
            DestroyImmediate(obj, false);
        }

        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            return CompareBaseObjectsInternal(lhs, rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CompareBaseObjectsInternal(Object lhs, Object rhs);

        // Scene objects of the type: run-time objects newest first, then stored ones.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        // Assets too, but not objects hidden from searches.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type type);

        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects != null && objects.Length > 0 ? objects[0] : null;
        }

        // Keeps the object, and what it references, through single level loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);
    }
}
