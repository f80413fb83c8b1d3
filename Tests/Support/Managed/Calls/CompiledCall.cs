using System;
using System.Reflection;
using System.Reflection.Emit;

namespace DurozTests
{
    // A method called as behaviour code compiles the call, a direct call from IL, for tests
    // that reach calls through reflection: the instance and the arguments come as objects, ref
    // and out values are written back to the array, and the result comes back boxed (null for
    // void). Compiled into each assembly that needs it.
    internal static class CompiledCall
    {
        internal delegate object Caller(object target, object[] arguments);

        internal static Caller Compile(MethodInfo method)
        {
            DynamicMethod dynamic = new DynamicMethod("Compiled_" + method.Name, typeof(object), new Type[] { typeof(object), typeof(object[]) }, typeof(CompiledCall).Module, true);
            ILGenerator il = dynamic.GetILGenerator();
            ParameterInfo[] parameters = method.GetParameters();
            LocalBuilder[] byRef = new LocalBuilder[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
            {
                Type type = parameters[i].ParameterType;
                if (!type.IsByRef)
                    continue;
                byRef[i] = il.DeclareLocal(type.GetElementType());
                il.Emit(OpCodes.Ldarg_1);
                il.Emit(OpCodes.Ldc_I4, i);
                il.Emit(OpCodes.Ldelem_Ref);
                il.Emit(OpCodes.Unbox_Any, type.GetElementType());
                il.Emit(OpCodes.Stloc, byRef[i]);
            }
            if (!method.IsStatic)
            {
                il.Emit(OpCodes.Ldarg_0);
                if (method.DeclaringType.IsValueType)
                    il.Emit(OpCodes.Unbox, method.DeclaringType);
                else
                    il.Emit(OpCodes.Castclass, method.DeclaringType);
            }
            for (int i = 0; i < parameters.Length; i++)
            {
                if (byRef[i] != null)
                {
                    il.Emit(OpCodes.Ldloca, byRef[i]);
                    continue;
                }
                il.Emit(OpCodes.Ldarg_1);
                il.Emit(OpCodes.Ldc_I4, i);
                il.Emit(OpCodes.Ldelem_Ref);
                il.Emit(OpCodes.Unbox_Any, parameters[i].ParameterType);
            }
            il.Emit(OpCodes.Call, method);
            LocalBuilder result = null;
            if (method.ReturnType != typeof(void))
            {
                result = il.DeclareLocal(method.ReturnType);
                il.Emit(OpCodes.Stloc, result);
            }
            for (int i = 0; i < parameters.Length; i++)
            {
                if (byRef[i] == null)
                    continue;
                il.Emit(OpCodes.Ldarg_1);
                il.Emit(OpCodes.Ldc_I4, i);
                il.Emit(OpCodes.Ldloc, byRef[i]);
                il.Emit(OpCodes.Box, byRef[i].LocalType);
                il.Emit(OpCodes.Stelem_Ref);
            }
            if (result == null)
                il.Emit(OpCodes.Ldnull);
            else
            {
                il.Emit(OpCodes.Ldloc, result);
                if (method.ReturnType.IsValueType)
                    il.Emit(OpCodes.Box, method.ReturnType);
            }
            il.Emit(OpCodes.Ret);
            return (Caller)dynamic.CreateDelegate(typeof(Caller));
        }
    }
}
