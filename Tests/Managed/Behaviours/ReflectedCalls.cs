using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Reflection.Emit;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // The internal calls of a set of engine classes that hand a value type back or take one
    // (results of 8, 12, 16 and more bytes, of float and of int fields, by value, ref and out),
    // each called with the same arguments as compiled code calls it, through MethodInfo.Invoke
    // and, where a Func or Action can hold it, through Delegate.DynamicInvoke; every answer must
    // be the same: the result and every ref or out value field by field, or the exception's class.
    public static class ReflectedCalls
    {
        const BindingFlags kDeclared = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        const int kSeed = 1234;

        static readonly Type[] sClasses =
        {
            typeof(Quaternion), typeof(Vector3), typeof(Matrix4x4), typeof(Bounds), typeof(Transform), typeof(Gradient),
            typeof(RectOffset), typeof(Texture2D), typeof(Input), typeof(Screen), typeof(NetworkViewID), typeof(RivizAdudiv.Random),
            typeof(Gyroscope), typeof(Event),
        };

        // Managed engine members of the shapes of the calls above: the runtime shares what it
        // builds for a reflected call among methods of one shape, so these must stay right after
        // the calls were reflected.
        static readonly MethodInfo[] sManagedTwins =
        {
            typeof(Vector3).GetProperty("one").GetGetMethod(),
            typeof(Vector3).GetProperty("up").GetGetMethod(),
            typeof(Quaternion).GetProperty("identity").GetGetMethod(),
            typeof(Color).GetProperty("red").GetGetMethod(),
        };

        // One line per call whose answers differ, then "compared N calls; values S" with the
        // sizes and field kinds of the values that came back ("12f", "12i", "64f"...).
        public static string Compare()
        {
            StringBuilder report = new StringBuilder();
            SortedDictionary<string, int> shapes = new SortedDictionary<string, int>(StringComparer.Ordinal);
            List<RivizAdudiv.Object> made = new List<RivizAdudiv.Object>();
            int compared = 0;
            try
            {
                foreach (Type type in sClasses)
                {
                    MethodInfo[] methods = type.GetMethods(kDeclared);
                    Array.Sort(methods, (a, b) => string.CompareOrdinal(a.ToString(), b.ToString()));
                    foreach (MethodInfo method in methods)
                    {
                        if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0 || !CrossesAValue(method))
                            continue;
                        CompareCall(method, made, report, shapes);
                        compared++;
                    }
                }
                foreach (MethodInfo twin in sManagedTwins)
                {
                    CompareCall(twin, made, report, shapes);
                    compared++;
                }
            }
            finally
            {
                foreach (RivizAdudiv.Object gone in made)
                    RivizAdudiv.Object.DestroyImmediate(gone);
            }
            report.Append("compared " + compared + " calls; values " + string.Join(" ", new List<string>(shapes.Keys).ToArray()));
            return report.ToString();
        }

        static bool IsValue(Type type)
        {
            if (type.IsByRef)
                type = type.GetElementType();
            return type.IsValueType && !type.IsPrimitive && !type.IsEnum && type != typeof(void);
        }

        static bool CrossesAValue(MethodInfo method)
        {
            if (IsValue(method.ReturnType))
                return true;
            foreach (ParameterInfo parameter in method.GetParameters())
            {
                if (IsValue(parameter.ParameterType))
                    return true;
            }
            return false;
        }

        static void CompareCall(MethodInfo method, List<RivizAdudiv.Object> made, StringBuilder report, SortedDictionary<string, int> shapes)
        {
            string name = method.DeclaringType.Name + "::" + method.Name;
            // The instance, also handed to a static call's parameter of its class.
            object live = Live(method.DeclaringType, made);
            object target = method.IsStatic ? null : live;
            string direct = Answer(method, target, live, CompiledCall.Compile(method), shapes);
            string invoked = Answer(method, target, live, (self, arguments) => method.Invoke(self, arguments), null);
            if (direct != invoked)
                Mismatch(report, name, "MethodInfo.Invoke", direct, invoked);
            Type delegateType = DelegateType(method);
            if (delegateType != null)
            {
                Delegate bound = Delegate.CreateDelegate(delegateType, method);
                string dynamic = Answer(method, target, live, (self, arguments) => bound.DynamicInvoke(arguments), null);
                if (direct != dynamic)
                    Mismatch(report, name, "Delegate.DynamicInvoke", direct, dynamic);
            }
        }

        static void Mismatch(StringBuilder report, string name, string path, string direct, string other)
        {
            string line = name + " through " + path + ": " + other + ", called directly: " + direct;
            // Written at once too, so that a call that ends the process leaves the ones before it.
            Console.WriteLine("ReflectedCalls: " + line);
            Console.Out.Flush();
            report.Append(line).Append('\n');
        }

        // A Func or Action of the static call's types, or null (ref and out parameters).
        static Type DelegateType(MethodInfo method)
        {
            if (!method.IsStatic)
                return null;
            ParameterInfo[] parameters = method.GetParameters();
            List<Type> types = new List<Type>();
            foreach (ParameterInfo parameter in parameters)
            {
                if (parameter.ParameterType.IsByRef)
                    return null;
                types.Add(parameter.ParameterType);
            }
            bool action = method.ReturnType == typeof(void);
            if (!action)
                types.Add(method.ReturnType);
            if (types.Count == 0)
                return typeof(Action);
            Type open = typeof(Action).Assembly.GetType((action ? "System.Action`" : "System.Func`") + types.Count);
            return open != null ? open.MakeGenericType(types.ToArray()) : null;
        }

        // The call on fresh arguments and the engine's random state set to one seed; what it
        // answered as text, and the size and field kinds of the values it handed back.
        static string Answer(MethodInfo method, object target, object live, CompiledCall.Caller caller, SortedDictionary<string, int> shapes)
        {
            object[] arguments = Arguments(method, live);
            RivizAdudiv.Random.seed = kSeed;
            object result;
            try
            {
                result = caller(target, arguments);
            }
            catch (TargetInvocationException raised)
            {
                return "raised " + (raised.InnerException != null ? raised.InnerException.GetType().Name : "nothing");
            }
            catch (Exception raised)
            {
                return "raised " + raised.GetType().Name;
            }
            StringBuilder text = new StringBuilder("returned ");
            text.Append(Text(result, method.ReturnType, shapes));
            ParameterInfo[] parameters = method.GetParameters();
            for (int i = 0; i < parameters.Length; i++)
            {
                if (parameters[i].ParameterType.IsByRef)
                    text.Append(", ").Append(parameters[i].Name).Append(' ').Append(Text(arguments[i], parameters[i].ParameterType.GetElementType(), shapes));
            }
            return text.ToString();
        }

        static string Text(object value, Type type, SortedDictionary<string, int> shapes)
        {
            if (value == null)
                return "null";
            if (!IsValue(type))
                return value is IFormattable ? ((IFormattable)value).ToString(null, CultureInfo.InvariantCulture) : value.ToString();
            if (shapes != null)
                shapes[Size(type) + (HasFloat(type) ? "f" : "i")] = 0;
            StringBuilder text = new StringBuilder("(");
            bool first = true;
            foreach (FieldInfo field in Fields(type))
            {
                if (!first)
                    text.Append(' ');
                first = false;
                object part = field.GetValue(value);
                if (part is float)
                    text.Append(((float)part).ToString("R", CultureInfo.InvariantCulture));
                else if (IsValue(field.FieldType))
                    text.Append(Text(part, field.FieldType, null));
                else
                    text.Append(part is IFormattable ? ((IFormattable)part).ToString(null, CultureInfo.InvariantCulture) : Convert.ToString(part, CultureInfo.InvariantCulture));
            }
            return text.Append(')').ToString();
        }

        // The value's size as the runtime lays it out.
        static int Size(Type type)
        {
            DynamicMethod size = new DynamicMethod("SizeOf_" + type.Name, typeof(int), Type.EmptyTypes, typeof(ReflectedCalls).Module, true);
            ILGenerator il = size.GetILGenerator();
            il.Emit(OpCodes.Sizeof, type);
            il.Emit(OpCodes.Ret);
            return ((Func<int>)size.CreateDelegate(typeof(Func<int>)))();
        }

        static FieldInfo[] Fields(Type type)
        {
            FieldInfo[] fields = type.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance);
            Array.Sort(fields, (a, b) => string.CompareOrdinal(a.Name, b.Name));
            return fields;
        }

        static bool HasFloat(Type type)
        {
            foreach (FieldInfo field in Fields(type))
            {
                if (field.FieldType == typeof(float) || field.FieldType == typeof(double) || (IsValue(field.FieldType) && HasFloat(field.FieldType)))
                    return true;
            }
            return false;
        }

        // Arguments with a value of their own at each place: a float field or parameter is
        // 0.25 + an eighth of its place, an int one its place plus one.
        static object[] Arguments(MethodInfo method, object live)
        {
            ParameterInfo[] parameters = method.GetParameters();
            object[] arguments = new object[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
            {
                Type type = parameters[i].ParameterType;
                if (type.IsByRef)
                    type = type.GetElementType();
                if (parameters[i].IsOut)
                    arguments[i] = type.IsValueType ? Activator.CreateInstance(type) : null;
                else
                    arguments[i] = Value(type, i * 8, live);
            }
            return arguments;
        }

        static object Value(Type type, int place, object live)
        {
            if (type == typeof(float))
                return 0.25f + place / 8.0f;
            if (type == typeof(double))
                return 0.25 + place / 8.0;
            if (type == typeof(int))
                return place % 4 + 1;
            if (type == typeof(bool))
                return true;
            if (type.IsEnum)
                return Enum.GetValues(type).GetValue(0);
            if (type == typeof(string))
                return "reflected";
            if (IsValue(type))
            {
                object value = Activator.CreateInstance(type);
                int field = 0;
                foreach (FieldInfo info in Fields(type))
                    info.SetValue(value, Value(info.FieldType, place + field++, live));
                return value;
            }
            if (live != null && type.IsInstanceOfType(live))
                return live;
            return null;
        }

        // A live object of the engine class for its instance calls and the static calls that take
        // one (first parameter of the class itself).
        static object Live(Type type, List<RivizAdudiv.Object> made)
        {
            if (type == typeof(Transform))
            {
                GameObject holder = new GameObject("Reflected");
                holder.transform.position = new Vector3(1.5f, -2.0f, 3.25f);
                holder.transform.rotation = Quaternion.Euler(10.0f, 20.0f, 30.0f);
                holder.transform.localScale = new Vector3(2.0f, 0.5f, 1.0f);
                made.Add(holder);
                return holder.transform;
            }
            if (type == typeof(Texture2D))
            {
                Texture2D texture = new Texture2D(4, 4);
                Color[] pixels = new Color[16];
                for (int i = 0; i < pixels.Length; i++)
                    pixels[i] = new Color(i / 16.0f, 1.0f - i / 16.0f, 0.5f, 0.25f + i / 64.0f);
                texture.SetPixels(pixels);
                made.Add(texture);
                return texture;
            }
            if (type == typeof(Gradient))
            {
                Gradient gradient = new Gradient();
                gradient.SetKeys(new GradientColorKey[] { new GradientColorKey(new Color(1.0f, 0.5f, 0.25f, 1.0f), 0.0f), new GradientColorKey(new Color(0.0f, 0.75f, 1.0f, 1.0f), 1.0f) },
                                 new GradientAlphaKey[] { new GradientAlphaKey(1.0f, 0.0f), new GradientAlphaKey(0.5f, 1.0f) });
                return gradient;
            }
            if (type == typeof(RectOffset))
                return new RectOffset(3, 5, 7, 11);
            if (type == typeof(Event))
                return new Event();
            return null;
        }
    }
}
