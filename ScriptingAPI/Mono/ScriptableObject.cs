using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Script objects that are not components; natively they are script behaviours.
    public class ScriptableObject : Object
    {
        // Made with new, the object is bound here (with a warning); made by CreateInstance, the
        // engine has bound it before this runs.
        public ScriptableObject()
        {
            Internal_CreateScriptableObject(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateScriptableObject(ScriptableObject self);

        // Raises for a destroyed object; nothing is marked in the player.
        public void SetDirty()
        {
            INTERNAL_CALL_SetDirty(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetDirty(ScriptableObject self);

        // Null, with the reason logged, when no script object class has that name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ScriptableObject CreateInstance(string className);

        public static ScriptableObject CreateInstance(Type type)
        {
            return CreateInstanceFromType(type);
        }

        public static T CreateInstance<T>() where T : ScriptableObject
        {
            return (T)CreateInstance(typeof(T));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ScriptableObject CreateInstanceFromType(Type type);
    }
}
