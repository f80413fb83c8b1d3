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

        const string InstantiateNullMessage = "The thing you want to instantiate is null.";
        const string InstantiateAtNullMessage = "The thing you want to instantiate at a position is null.";

        // "<name> (<type>)", or "null" once the engine object is gone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public override extern string ToString();

        // Kept after the engine object is gone, so destroyed objects stay usable as keys.
        public override int GetHashCode()
        {
            return m_InstanceID;
        }

        public int GetInstanceID()
        {
            return m_InstanceID;
        }

        // Anything that is not an engine object counts as null.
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

        // A wrapper whose cached pointer is set is bound to a live object, and then its instance
        // ID decides, as on the engine side; only the rest needs the engine to resolve the IDs.
        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            bool lhsBound = (object)lhs != null && lhs.m_CachedPtr != IntPtr.Zero;
            if ((object)rhs == null)
            {
                if ((object)lhs == null)
                    return true;
                if (lhsBound)
                    return false;
            }
            else if (lhsBound && rhs.m_CachedPtr != IntPtr.Zero)
                return lhs.m_InstanceID == rhs.m_InstanceID;
            return CompareBaseObjectsInternal(lhs, rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CompareBaseObjectsInternal(Object lhs, Object rhs);

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // On a game object the flags reach every one of its components.
        public extern HideFlags hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // A copy of the object (of a whole game object with its children, for a game object or a
        // component), named with "(Clone)" and awoken.
        public static Object Instantiate(Object original)
        {
            CheckNullArgument(original, InstantiateNullMessage);
            return Internal_CloneSingle(original);
        }

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            CheckNullArgument(original, InstantiateAtNullMessage);
            return Internal_InstantiateSingle(original, position, rotation);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_CloneSingle(Object data);

        static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        // Tests the reference only: a destroyed source gets as far as the engine, which refuses it.
        static void CheckNullArgument(object arg, string message)
        {
            if (arg == null)
                throw new ArgumentException(message);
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

        // Scene objects of the type, by ascending instance ID: no assets, nothing inactive and
        // nothing hidden from searches.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        public static T[] FindObjectsOfType<T>() where T : Object
        {
            return Resources.ConvertObjects<T>(FindObjectsOfType(typeof(T)));
        }

        // The first of FindObjectsOfType, or null.
        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects != null && objects.Length > 0 ? objects[0] : null;
        }

        public static T FindObjectOfType<T>() where T : Object
        {
            return (T)FindObjectOfType(typeof(T));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        // Assets too, but not objects hidden from searches.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type type);

        // Every live object of the type, hidden ones included.
        public static Object[] FindObjectsOfTypeAll(Type type)
        {
            return Resources.FindObjectsOfTypeAll(type);
        }

        // Keeps the object, and what it references, through single level loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);
    }
}
