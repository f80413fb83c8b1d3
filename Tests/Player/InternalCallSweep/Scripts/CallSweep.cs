using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using RivizAdudiv;

namespace DurozCallSweep
{
    // Calls every internal call of the engine assembly, found through reflection and reached as a
    // script or a plugin may reach it (compiled, or through MethodInfo.Invoke with
    // DUROZ_CALL_SWEEP_INVOKE=1), with one kind of bad argument everywhere a reference goes
    // (DUROZ_CALL_SWEEP):
    //   unbound    wrappers made without a native object (and zero native addresses),
    //   destroyed  wrappers of objects destroyed before the call,
    //   other      engine wrappers bound to a live object of another class,
    //   null       null for every reference argument, the instance live where one can be made.
    // Each call's name goes to the trace file first (DUROZ_CALL_SWEEP_TRACE), so a crash or a hang
    // names its call. The summary line counts the calls and their answers; an instance call of an
    // engine object that did not answer a bad instance with a NullReferenceException (nor with
    // its own answer, listed below) is named.
    public class Sweep : MonoBehaviour
    {
        const BindingFlags kAll = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        static readonly FieldInfo sInstanceID = typeof(RivizAdudiv.Object).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance);
        static readonly FieldInfo sCachedPtr = typeof(RivizAdudiv.Object).GetField("m_CachedPtr", BindingFlags.NonPublic | BindingFlags.Instance);

        // Calls whose purpose is to end the process, each with its reason.
        static readonly Dictionary<string, string> sLeftOut = new Dictionary<string, string>
        {
            { "RivizAdudiv.Application::CommitSuicide", "crashes the player on purpose" },
            { "RivizAdudiv.UnhandledExceptionHandler::NativeUnhandledExceptionHandler", "ends the player: an exception nothing caught on the main thread" },
        };

        // Instance calls whose own answer to a bad instance is not the NullReferenceException,
        // each with it.
        static readonly Dictionary<string, string> sOwnAnswers = new Dictionary<string, string>
        {
            { "RivizAdudiv.Camera::IsFiltered", "true for any object, read from nothing" },
            { "RivizAdudiv.Component::InternalGetBoundTransform", "entered raw: null hands the call to the full path" },
            { "RivizAdudiv.Transform::INTERNAL_TryGetBoundPosition", "entered raw: false hands the call to the full path" },
            { "RivizAdudiv.GameObject::PlayAnimation", "only the advice that the call is gone" },
            { "RivizAdudiv.GameObject::StopAnimation", "only the advice that the call is gone" },
            { "RivizAdudiv.LightProbeGroup::get_probePositions", "no probe positions outside the editor" },
            { "RivizAdudiv.LightProbeGroup::set_probePositions", "no probe positions outside the editor" },
            { "RivizAdudiv.Material::CopyPropertiesFromMaterial", "the source is tested first: a missing one only logs" },
            { "RivizAdudiv.Object::ToString", "a dead object reads \"null\"" },
            { "RivizAdudiv.ParticleAnimator::set_colorAnimation", "the array is examined first" },
            { "RivizAdudiv.RenderTexture::GetColorBuffer", "no buffer of a dead texture" },
            { "RivizAdudiv.RenderTexture::GetDepthBuffer", "no buffer of a dead texture" },
            { "RivizAdudiv.RenderTexture::set_isPowerOfTwo", "does nothing" },
            { "RivizAdudiv.Renderer::Render", "the pass is asked for first: without one only a log" },
            { "RivizAdudiv.MonoBehaviour::StartCoroutine", "the routine is checked first" },
            { "RivizAdudiv.MonoBehaviour::StartCoroutine_Auto", "the routine is checked first" },
            { "RivizAdudiv.MonoBehaviour::StopCoroutine_Auto", "the routine is checked first" },
        };

        string m_Kind;
        Type[] m_EngineTypes;
        // What each call made, destroyed once it returned.
        readonly List<RivizAdudiv.Object> m_Made = new List<RivizAdudiv.Object>();
        // Wrappers forged onto the call's live objects: unbound again after the call, so none
        // keeps the address of an object that is gone.
        readonly List<RivizAdudiv.Object> m_Forged = new List<RivizAdudiv.Object>();
        int m_DeadInstanceID;

        void Start()
        {
            m_Kind = Environment.GetEnvironmentVariable("DUROZ_CALL_SWEEP") ?? "";
            string tracePath = Environment.GetEnvironmentVariable("DUROZ_CALL_SWEEP_TRACE");
            if (m_Kind != "unbound" && m_Kind != "destroyed" && m_Kind != "other" && m_Kind != "null")
            {
                Console.WriteLine("CallSweep: DUROZ_CALL_SWEEP is unbound, destroyed, other or null, not '" + m_Kind + "'");
                return;
            }
            // A prefix of the calls' names limits the sweep, for a look at one class.
            string only = Environment.GetEnvironmentVariable("DUROZ_CALL_SWEEP_ONLY") ?? "";
            // And a list of "Class::Method" names, comma-separated, leaves calls out, for a look past one.
            List<string> skip = new List<string>((Environment.GetEnvironmentVariable("DUROZ_CALL_SWEEP_SKIP") ?? "").Split(','));
            Assembly engine = typeof(RivizAdudiv.Object).Assembly;
            m_EngineTypes = engine.GetTypes();
            Array.Sort(m_EngineTypes, (a, b) => string.CompareOrdinal(a.FullName, b.FullName));
            GameObject dead = new GameObject("CallSweepDead");
            m_DeadInstanceID = dead.GetInstanceID();
            DestroyImmediate(dead);

            int calls = 0;
            int skipped = 0;
            SortedDictionary<string, int> answers = new SortedDictionary<string, int>(StringComparer.Ordinal);
            List<string> notNull = new List<string>();
            using (StreamWriter trace = tracePath != null ? new StreamWriter(tracePath, false) : null)
            {
                foreach (Type type in m_EngineTypes)
                {
                    MethodInfo[] methods = type.GetMethods(kAll);
                    Array.Sort(methods, (a, b) => string.CompareOrdinal(a.ToString(), b.ToString()));
                    foreach (MethodInfo method in methods)
                    {
                        if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0)
                            continue;
                        string name = type.FullName + "::" + method.Name + "(" + Parameters(method) + ")";
                        if (!name.StartsWith(only, StringComparison.Ordinal))
                            continue;
                        if (method.ContainsGenericParameters || sLeftOut.ContainsKey(type.FullName + "::" + method.Name) || skip.Contains(type.FullName + "::" + method.Name))
                        {
                            skipped++;
                            continue;
                        }
                        object target;
                        object[] arguments;
                        try
                        {
                            target = method.IsStatic ? null : Instance(type);
                            arguments = Arguments(method);
                        }
                        catch (Exception failure)
                        {
                            Console.WriteLine("CallSweep: cannot make the arguments of " + name + ": " + failure);
                            skipped++;
                            continue;
                        }
                        if (!method.IsStatic && target == null)
                        {
                            skipped++;
                            continue;
                        }
                        if (trace != null)
                        {
                            trace.WriteLine(name);
                            trace.Flush();
                        }
                        string answer = Call(method, target, arguments);
                        calls++;
                        int count;
                        answers.TryGetValue(answer, out count);
                        answers[answer] = count + 1;
                        // Any live object is an Object: the base class's own calls have no wrapper
                        // of another class.
                        bool badInstance = !method.IsStatic && m_Kind != "null" && typeof(RivizAdudiv.Object).IsAssignableFrom(type) &&
                            !(m_Kind == "other" && type == typeof(RivizAdudiv.Object));
                        if (badInstance && answer != "NullReferenceException" && !sOwnAnswers.ContainsKey(type.FullName + "::" + method.Name))
                            notNull.Add(name + " answered " + answer);
                        CleanUp();
                    }
                }
            }
            List<string> tally = new List<string>();
            foreach (KeyValuePair<string, int> answer in answers)
                tally.Add(answer.Key + " " + answer.Value);
            foreach (string line in notNull)
                Console.WriteLine("CallSweep: no NullReferenceException for a bad instance: " + line);
            Console.WriteLine("CallSweep: " + m_Kind + ": " + calls + " calls, " + skipped + " skipped; " + string.Join(", ", tally.ToArray()));
        }

        static string Parameters(MethodInfo method)
        {
            ParameterInfo[] parameters = method.GetParameters();
            string[] names = new string[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
                names[i] = parameters[i].ParameterType.Name;
            return string.Join(",", names);
        }

        // DUROZ_CALL_SWEEP_INVOKE=1 calls through MethodInfo.Invoke instead, which the runtime
        // enters by a caller of its own for each shape of call.
        static readonly bool sThroughInvoke = Environment.GetEnvironmentVariable("DUROZ_CALL_SWEEP_INVOKE") == "1";

        static string Call(MethodInfo method, object target, object[] arguments)
        {
            if (sThroughInvoke)
            {
                try
                {
                    method.Invoke(target, arguments);
                    return "returned";
                }
                catch (TargetInvocationException raised)
                {
                    return raised.InnerException != null ? raised.InnerException.GetType().Name : "TargetInvocationException";
                }
                catch (Exception refused)
                {
                    return "refused " + refused.GetType().Name;
                }
            }
            DurozTests.CompiledCall.Caller invoker;
            try
            {
                invoker = DurozTests.CompiledCall.Compile(method);
            }
            catch (Exception refused)
            {
                return "not compiled " + refused.GetType().Name;
            }
            try
            {
                invoker(target, arguments);
                return "returned";
            }
            catch (Exception raised)
            {
                return raised.GetType().Name;
            }
        }

        void CleanUp()
        {
            foreach (RivizAdudiv.Object forged in m_Forged)
            {
                sCachedPtr.SetValue(forged, IntPtr.Zero);
                sInstanceID.SetValue(forged, m_DeadInstanceID);
            }
            m_Forged.Clear();
            foreach (RivizAdudiv.Object made in m_Made)
            {
                if (made != null)
                    DestroyImmediate(made);
            }
            m_Made.Clear();
        }

        object Instance(Type type)
        {
            if (type.IsValueType)
                return Activator.CreateInstance(type);
            if (m_Kind == "null")
            {
                object live = Live(type);
                if (live != null)
                    return live;
                Type concrete = Concrete(type);
                return concrete != null ? FormatterServices.GetUninitializedObject(concrete) : null;
            }
            return Bad(type);
        }

        object[] Arguments(MethodInfo method)
        {
            ParameterInfo[] parameters = method.GetParameters();
            object[] arguments = new object[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
                arguments[i] = Argument(parameters[i].ParameterType);
            return arguments;
        }

        object Argument(Type type)
        {
            if (type.IsByRef)
                type = type.GetElementType();
            if (type.IsPointer)
                return null;
            if (type.IsValueType)
                return Activator.CreateInstance(type);
            if (m_Kind == "null")
                return null;
            if (type == typeof(string))
                return "";
            if (type == typeof(Type))
                return m_Kind == "other" ? typeof(string) : typeof(RivizAdudiv.Object);
            if (type.IsArray)
            {
                Type element = type.GetElementType();
                int[] lengths = new int[type.GetArrayRank()];
                for (int i = 0; i < lengths.Length; i++)
                    lengths[i] = 1;
                Array array = Array.CreateInstance(element, lengths);
                if (lengths.Length == 1 && !element.IsValueType)
                    array.SetValue(Argument(element), 0);
                return array;
            }
            if (typeof(Delegate).IsAssignableFrom(type))
                return null;
            if (type == typeof(object))
                return Bad(typeof(GameObject));
            return Bad(type);
        }

        // A bad reference of the kind to a value of the type, or null where none can be made.
        object Bad(Type type)
        {
            Type concrete = Concrete(type);
            if (concrete == null)
                return null;
            if (!typeof(RivizAdudiv.Object).IsAssignableFrom(concrete))
                return FormatterServices.GetUninitializedObject(concrete);
            RivizAdudiv.Object wrapper;
            switch (m_Kind)
            {
                case "destroyed":
                    // A new one each time: a call that binds its argument (an Internal_Create)
                    // would bring a kept one back to life.
                    wrapper = Live(concrete) as RivizAdudiv.Object;
                    m_Made.Remove(wrapper);
                    if (wrapper != null)
                    {
                        // A component goes with its game object.
                        Component component = wrapper as Component;
                        if (component != null)
                            DestroyImmediate(component.gameObject);
                        else
                            DestroyImmediate(wrapper);
                    }
                    else
                    {
                        wrapper = (RivizAdudiv.Object)FormatterServices.GetUninitializedObject(concrete);
                        sInstanceID.SetValue(wrapper, m_DeadInstanceID);
                    }
                    return wrapper;
                case "other":
                {
                    // A live object whose class is not the wrapper's: a game object for a
                    // component, a transform for anything else.
                    GameObject holder = new GameObject("CallSweepOther");
                    m_Made.Add(holder);
                    RivizAdudiv.Object source = typeof(Component).IsAssignableFrom(concrete) ? (RivizAdudiv.Object)holder : holder.transform;
                    if (concrete.IsAssignableFrom(source.GetType()))
                        return source;
                    wrapper = (RivizAdudiv.Object)FormatterServices.GetUninitializedObject(concrete);
                    sInstanceID.SetValue(wrapper, sInstanceID.GetValue(source));
                    sCachedPtr.SetValue(wrapper, sCachedPtr.GetValue(source));
                    m_Forged.Add(wrapper);
                    return wrapper;
                }
                default:
                    return FormatterServices.GetUninitializedObject(concrete);
            }
        }

        // A live object of the type made for this call, or null.
        object Live(Type type)
        {
            Type concrete = Concrete(type);
            if (concrete == null || !typeof(RivizAdudiv.Object).IsAssignableFrom(concrete))
                return null;
            try
            {
                if (concrete == typeof(GameObject))
                {
                    GameObject made = new GameObject("CallSweepLive");
                    m_Made.Add(made);
                    return made;
                }
                if (typeof(Component).IsAssignableFrom(concrete))
                {
                    GameObject holder = new GameObject("CallSweepLive");
                    m_Made.Add(holder);
                    if (concrete == typeof(Transform))
                        return holder.transform;
                    Component added = holder.AddComponent(concrete);
                    return added != null ? added : null;
                }
                if (typeof(ScriptableObject).IsAssignableFrom(concrete))
                {
                    ScriptableObject made = ScriptableObject.CreateInstance(concrete);
                    m_Made.Add(made);
                    return made;
                }
                if (concrete.GetConstructor(Type.EmptyTypes) != null)
                {
                    RivizAdudiv.Object made = (RivizAdudiv.Object)Activator.CreateInstance(concrete);
                    m_Made.Add(made);
                    return made;
                }
            }
            catch (Exception)
            {
            }
            return null;
        }

        // The type, or for an abstract one its first concrete class in the engine assembly.
        Type Concrete(Type type)
        {
            if (!type.IsAbstract && !type.IsInterface)
                return type;
            foreach (Type candidate in m_EngineTypes)
            {
                if (!candidate.IsAbstract && !candidate.IsInterface && !candidate.ContainsGenericParameters && type.IsAssignableFrom(candidate))
                    return candidate;
            }
            return null;
        }
    }
}
