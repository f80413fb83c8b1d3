using System.Reflection;

namespace RivizAdudiv
{
    // Calls by name whose argument needs the runtime's binder to convert it.
    class SetupCoroutine
    {
        const BindingFlags MemberFlags = BindingFlags.InvokeMethod | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Instance;
        const BindingFlags StaticFlags = BindingFlags.InvokeMethod | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static;

        static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] arguments = variable == null ? null : new object[] { variable };
            return behaviour.GetType().InvokeMember(name, MemberFlags, null, behaviour, arguments, null, null, null);
        }

        static object InvokeStatic(System.Type klass, string name, object variable)
        {
            object[] arguments = variable == null ? null : new object[] { variable };
            return klass.InvokeMember(name, StaticFlags, null, null, arguments, null, null, null);
        }
    }
}
