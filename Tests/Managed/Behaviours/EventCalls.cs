using System;
using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;
using RivizAdudiv.Events;
using GameObject = RivizAdudiv.GameObject;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    public class HearingBase
    {
        private void Hidden() { EventCalls.Hear("hidden " + name); }

        public string name = "";
    }

    // A plain listener: each method records its name, the listener's name and its arguments.
    public class Hearing : HearingBase
    {
        public Hearing(string n) { name = n; }

        public void Ping() { EventCalls.Hear("ping " + name); }

        public void Number(int value) { EventCalls.Hear("number " + name + " " + value); }

        public void Real(float value) { EventCalls.Hear("real " + name + " " + value); }

        public void Text(string value) { EventCalls.Hear("text " + name + " " + (value ?? "null")); }

        public void Three(int a, string b, float c) { EventCalls.Hear("three " + a + " " + b + " " + c); }

        public void Pair(int a, string b) { EventCalls.Hear("pair " + a + " " + b); }

        public void Four(int a, int b, int c, int d) { EventCalls.Hear("four " + a + b + c + d); }

        public void Fail() { EventCalls.Hear("fail " + name); throw new InvalidOperationException("listener failed"); }

        public static void Shared() { EventCalls.Hear("static"); }
    }

    // An engine-object listener, for persistent calls and destroyed targets.
    public class HearingBehaviour : MonoBehaviour
    {
        public void Ping() { EventCalls.Hear("ping " + label); }

        public void Number(int value) { EventCalls.Hear("number " + label + " " + value); }

        public void Real(float value) { EventCalls.Hear("real " + label + " " + value); }

        public void Text(string value) { EventCalls.Hear("text " + label + " " + (value ?? "null")); }

        public void TakeObject(Object value) { EventCalls.Hear("object " + label + " " + (ReferenceEquals(value, null) ? "null" : value.GetType().Name)); }

        public void TakeTransform(Transform value) { EventCalls.Hear("transform " + label + " " + (ReferenceEquals(value, null) ? "null" : "set")); }

        public void WithParameter(int value) { }

        public static void Shared() { EventCalls.Hear("static"); }

        public string label = "";
    }

    // Reaches the protected statics of the call root.
    public class ProbeCall : BaseInvokableCall
    {
        public static bool Allow(Delegate d) { return AllowInvoke(d); }

        public static void Check<T>(object arg) { ThrowOnInvalidArg<T>(arg); }

        public override void Invoke(object[] args) { }

        public override bool Find(object targetObj, MethodInfo method) { return false; }
    }

    [Serializable]
    public class IntEvent : DurozEvent<int>
    {
    }

    // Each scenario returns what the listeners heard, ';'-separated, then '|' and what the
    // scenario's last step raised ("-" for nothing).
    public static class EventCalls
    {
        static readonly List<string> heard = new List<string>();

        public static void Hear(string what) { heard.Add(what); }

        static string Heard()
        {
            string all = string.Join(";", heard.ToArray());
            heard.Clear();
            return all;
        }

        static string Outcome(Action scenario)
        {
            heard.Clear();
            string raised = "-";
            try
            {
                scenario();
            }
            catch (Exception exception)
            {
                raised = exception.GetType().Name + ": " + exception.Message;
            }
            return Heard() + "|" + raised;
        }

        static string RaisedBy(Action step)
        {
            try
            {
                step();
                return "-";
            }
            catch (Exception exception)
            {
                return exception.GetType().Name + ": " + exception.Message;
            }
        }

        static MethodInfo M(Type type, string name) { return type.GetMethod(name, BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic); }

        static HearingBehaviour NewBehaviour(string label)
        {
            GameObject holder = new GameObject(label);
            HearingBehaviour behaviour = holder.AddComponent<HearingBehaviour>();
            behaviour.label = label;
            return behaviour;
        }

        static HearingBehaviour DestroyedBehaviour(string label)
        {
            HearingBehaviour behaviour = NewBehaviour(label);
            Object.DestroyImmediate(behaviour.gameObject);
            return behaviour;
        }

        static PersistentCallGroup GroupOf(DurozEventBase e)
        {
            return (PersistentCallGroup)typeof(DurozEventBase).GetField("m_PersistentCalls", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(e);
        }

        // ---- invokable calls

        public static string NullArguments()
        {
            Hearing h = new Hearing("a");
            string both = RaisedBy(() => new InvokableCall(null, null));
            ArgumentNullException target = null, function = null;
            try { new InvokableCall(null, null); } catch (ArgumentNullException e) { target = e; }
            try { new InvokableCall(h, null); } catch (ArgumentNullException e) { function = e; }
            return (target != null ? target.ParamName : "none") + " " + (function != null ? function.ParamName : "none") + " " + both.Split(':')[0];
        }

        public static string Allowance()
        {
            HearingBehaviour gone = DestroyedBehaviour("gone");
            DurozAction onGone = gone.Ping;
            DurozAction closedOverNull = (DurozAction)Delegate.CreateDelegate(typeof(DurozAction), null, M(typeof(Hearing), "Ping"));
            string answers = ProbeCall.Allow(new DurozAction(Hearing.Shared)) + " " + ProbeCall.Allow(onGone) + " " + (gone == null) + " " + ProbeCall.Allow(closedOverNull) + " " + ProbeCall.Allow(null);
            return answers + " " + Outcome(() =>
            {
                new InvokableCall(gone, M(typeof(HearingBehaviour), "Ping")).Invoke(null);
                new InvokableCall(closedOverNull).Invoke(null);
                new InvokableCall(null, M(typeof(Hearing), "Shared")).Invoke(null);
            });
        }

        public static string ParameterlessCalls()
        {
            Hearing a = new Hearing("a"), b = new Hearing("b");
            InvokableCall call = new InvokableCall(a, M(typeof(Hearing), "Ping"));
            string found = call.Find(a, M(typeof(Hearing), "Ping")) + " " + call.Find(b, M(typeof(Hearing), "Ping")) + " " + call.Find(a, M(typeof(Hearing), "Fail"));
            InvokableCall empty = new InvokableCall((DurozAction)null);
            DurozAction ping = a.Ping;
            InvokableCall removed = new InvokableCall(ping);
            removed.handler -= ping;
            return found + " " + empty.Find(a, M(typeof(Hearing), "Ping")) + " " + Outcome(() =>
            {
                call.Invoke(null);
                call.Invoke(new object[3]);
                call.Invoke(new object[] { "x" });
                empty.Invoke(null);
                removed.Invoke(null);
            });
        }

        public static string WrongSignature()
        {
            Hearing a = new Hearing("a");
            return RaisedBy(() => new InvokableCall(a, M(typeof(Hearing), "Number"))).Split(':')[0];
        }

        public static string ArgumentCounts()
        {
            Hearing a = new Hearing("a");
            string[] raised = {
                RaisedBy(() => new InvokableCall<string>(a.Text).Invoke(new object[0])),
                RaisedBy(() => new InvokableCall<int, string>(a.Pair).Invoke(new object[1])),
                RaisedBy(() => new InvokableCall<int, string, float>(a.Three).Invoke(new object[4])),
                RaisedBy(() => new InvokableCall<int, int, int, int>(a.Four).Invoke(new object[3])),
                RaisedBy(() => new InvokableCall<int>(a.Number).Invoke(null)),
            };
            return string.Join(";", raised) + "|" + Heard();
        }

        public static string ArgumentTypes()
        {
            Hearing a = new Hearing("a");
            List<string> lines = new List<string>();
            lines.Add(Outcome(() => new InvokableCall<string>(a, M(typeof(Hearing), "Text")).Invoke(new object[] { null })));
            lines.Add(Outcome(() => new InvokableCall<string>(a.Text).Invoke(new object[] { 5 })));
            lines.Add(Outcome(() => new InvokableCall<float>(a.Real).Invoke(new object[] { 1 })));
            lines.Add(Outcome(() => new InvokableCall<float>(a.Real).Invoke(new object[] { null })));
            lines.Add(Outcome(() => new InvokableCall<int>(a.Number).Invoke(new object[] { 1.0f })));
            lines.Add(Outcome(() => new InvokableCall<int>(a.Number).Invoke(new object[] { null })));
            lines.Add(Outcome(() => new InvokableCall<int, string, float>(a.Three).Invoke(new object[] { 1, 2, "x" })));
            lines.Add(Outcome(() => new InvokableCall<int, string, float>(a.Three).Invoke(new object[] { 1, "b", 2.5f })));
            lines.Add(Outcome(() => new InvokableCall<int, int, int, int>(a.Four).Invoke(new object[] { 1, 2, 3, 4 })));
            lines.Add(Outcome(() => new InvokableCall<object>(o => Hear("object " + o)).Invoke(new object[] { "derived" })));
            lines.Add(Outcome(() => ProbeCall.Check<IComparable>(7)));
            return string.Join("\n", lines.ToArray());
        }

        public static string CachedCalls()
        {
            HearingBehaviour b = NewBehaviour("b");
            CachedInvokableCall<int> seven = new CachedInvokableCall<int>(b, M(typeof(HearingBehaviour), "Number"), 7);
            CachedInvokableCall<string> nothing = new CachedInvokableCall<string>(b, M(typeof(HearingBehaviour), "Text"), null);
            return Outcome(() =>
            {
                seven.Invoke(null);
                seven.Invoke(new object[] { "x", "y" });
                seven.Invoke(new object[] { 3 });
                nothing.Invoke(new object[] { "ignored" });
            }) + " " + RaisedBy(() => new CachedInvokableCall<int>(null, M(typeof(HearingBehaviour), "Number"), 7)).Split(':')[0];
        }

        public static string CombinedHandlers()
        {
            Hearing a = new Hearing("a"), b = new Hearing("b"), c = new Hearing("c");
            InvokableCall call = new InvokableCall(a.Ping);
            call.handler += b.Ping;
            call.handler += c.Ping;
            string first = call.Find(c, M(typeof(Hearing), "Ping")) + " " + call.Find(a, M(typeof(Hearing), "Ping")) + " " + Outcome(() => call.Invoke(null));
            call.handler -= b.Ping;
            call.handler += b.Fail;
            call.handler += a.Ping;
            return first + " " + Outcome(() => call.Invoke(null));
        }

        // ---- events

        public static string Order()
        {
            HearingBehaviour p = NewBehaviour("p"), q = NewBehaviour("q");
            Hearing r = new Hearing("r");
            DurozEvent e = new DurozEvent();
            PersistentCallGroup group = GroupOf(e);
            group.AddListener();
            group.AddListener();
            group.RegisterVoidPersistentListener(0, q, "Ping");
            group.RegisterIntPersistentListener(1, p, 7, "Number");
            e.AddListener(r.Ping);
            e.OnAfterDeserialize();
            return Outcome(() => e.Invoke()) + " " + e.GetPersistentEventCount() + " " + e.GetPersistentMethodName(1) + " " + ((HearingBehaviour)e.GetPersistentTarget(0)).label;
        }

        public static string AddDuringInvoke()
        {
            Hearing a = new Hearing("a"), late = new Hearing("late");
            DurozEvent e = new DurozEvent();
            bool added = false;
            e.AddListener(() =>
            {
                Hear("adder");
                if (!added)
                    e.AddListener(late.Ping);
                added = true;
            });
            e.AddListener(a.Ping);
            return Outcome(() => e.Invoke()) + " " + Outcome(() => e.Invoke());
        }

        public static string RemoveDuringInvoke()
        {
            Hearing a = new Hearing("a"), b = new Hearing("b");
            DurozEvent e = new DurozEvent();
            DurozAction remover = null;
            remover = () =>
            {
                Hear("remover");
                e.RemoveListener(remover);
            };
            e.AddListener(a.Ping);
            e.AddListener(remover);
            e.AddListener(b.Ping);
            e.AddListener(a.Ping);
            return Outcome(() => e.Invoke()) + " " + Outcome(() => e.Invoke());
        }

        public static string ExceptionEndsInvoke()
        {
            Hearing a = new Hearing("a"), b = new Hearing("b");
            DurozEvent<string> e = new DurozEvent<string>();
            e.AddListener(a.Text);
            e.AddListener(s => b.Fail());
            e.AddListener(b.Text);
            return Outcome(() => e.Invoke("x"));
        }

        public static string NestedInvoke()
        {
            IntEvent e = new IntEvent();
            int depth = 0;
            e.AddListener(v =>
            {
                Hear("first " + v);
                if (depth++ == 0)
                    e.Invoke(v + 10);
            });
            e.AddListener(v => Hear("second " + v));
            string first = Outcome(() => e.Invoke(1)) + " " + Outcome(() => e.Invoke(2));
            // A pass that ends in an exception leaves the next passes and their nesting intact.
            e.AddListener(v =>
            {
                if (v == 99)
                    throw new InvalidOperationException("ninety-nine");
            });
            string failed = Outcome(() => e.Invoke(99));
            depth = 0;
            return first + " " + failed + " " + Outcome(() => e.Invoke(3));
        }

        public static string FourArguments()
        {
            Hearing a = new Hearing("a");
            DurozEvent<int, int, int, int> four = new DurozEvent<int, int, int, int>();
            four.AddListener(a.Four);
            DurozEvent<int, string> pair = new DurozEvent<int, string>();
            pair.AddListener(a.Pair);
            DurozEvent<int, string, float> three = new DurozEvent<int, string, float>();
            three.AddListener(a.Three);
            return Outcome(() =>
            {
                four.Invoke(1, 2, 3, 4);
                pair.Invoke(5, "p");
                three.Invoke(6, "t", 0.5f);
            }) + " " + new DurozEvent().ToString() + " " + new IntEvent().ToString();
        }

        public static string Removal()
        {
            HearingBehaviour p = NewBehaviour("p");
            Hearing a = new Hearing("a"), b = new Hearing("b");
            DurozEvent e = new DurozEvent();
            PersistentCallGroup group = GroupOf(e);
            group.AddListener();
            group.RegisterVoidPersistentListener(0, p, "Ping");
            e.OnAfterDeserialize();
            e.AddListener(a.Ping);
            e.AddListener(b.Ping);
            e.AddListener(a.Ping);
            e.RemoveListener(a.Ping);
            string afterOne = Outcome(() => e.Invoke());
            e.RemoveAllListeners();
            return afterOne + " " + Outcome(() => e.Invoke());
        }

        public static string GroupRemoval()
        {
            HearingBehaviour a = NewBehaviour("a"), b = NewBehaviour("b"), gone = DestroyedBehaviour("gone");
            PersistentCallGroup group = new PersistentCallGroup();
            Object[] targets = { a, gone, null, b, a, gone };
            string[] names = { "x", "x", "x", "y", "y", "y" };
            for (int i = 0; i < targets.Length; i++)
            {
                group.AddListener();
                group.RegisterVoidPersistentListener(i, targets[i], names[i]);
            }
            group.AddListener(null);
            group.RemoveListeners(null, "x");
            List<string> left = new List<string>();
            foreach (PersistentCall call in group.GetListeners())
                left.Add(call == null ? "entry-null" : (ReferenceEquals(call.target, null) ? "null" : ((HearingBehaviour)call.target).label) + ":" + call.methodName);
            group.RemoveListeners(a, "y");
            return string.Join(",", left.ToArray()) + " " + group.Count;
        }

        // ---- persistent calls

        static string Built(PersistentListenerMode mode, Object target, string method, Action<PersistentCall> edit)
        {
            DurozEvent e = new DurozEvent();
            PersistentCallGroup group = GroupOf(e);
            group.AddListener();
            PersistentCall call = group.GetListener(0);
            call.RegisterPersistentListener(target, method);
            call.mode = mode;
            if (edit != null)
                edit(call);
            return Outcome(() =>
            {
                e.OnAfterDeserialize();
                e.Invoke();
            });
        }

        public static string PersistentLookups()
        {
            HearingBehaviour t = NewBehaviour("t"), other = NewBehaviour("other");
            List<string> lines = new List<string>();
            lines.Add("void static " + Built(PersistentListenerMode.Void, t, "Shared", null));
            lines.Add("void with parameter " + Built(PersistentListenerMode.Void, t, "WithParameter", null));
            lines.Add("void " + Built(PersistentListenerMode.Void, t, "Ping", null));
            lines.Add("missing " + Built(PersistentListenerMode.Void, t, "NoSuchMethod", null));
            lines.Add("mode 6 " + Built((PersistentListenerMode)6, t, "Ping", null));
            lines.Add("disabled " + Built(PersistentListenerMode.Void, t, "Ping", c => c.enabled = false));
            lines.Add("no target " + Built(PersistentListenerMode.Void, null, "Ping", null));
            lines.Add("no name " + Built(PersistentListenerMode.Void, t, null, null));
            lines.Add("empty name " + Built(PersistentListenerMode.Void, t, "", null));
            lines.Add("int " + Built(PersistentListenerMode.Int, t, "Number", c => GroupArgument(c, 7)));
            lines.Add("float " + Built(PersistentListenerMode.Float, t, "Real", c => SetField(c.arguments, "m_FloatArgument", 2.5f)));
            lines.Add("string " + Built(PersistentListenerMode.String, t, "Text", c => SetField(c.arguments, "m_StringArgument", "said")));
            lines.Add("string null " + Built(PersistentListenerMode.String, t, "Text", null));
            lines.Add("event defined " + Built(PersistentListenerMode.EventDefined, t, "Ping", null));
            lines.Add("object exact type only " + Built(PersistentListenerMode.Object, t, "TakeObject", c => c.arguments.durozObjectArgument = other));
            lines.Add("object unloadable " + Built(PersistentListenerMode.Object, t, "TakeObject", c =>
            {
                c.arguments.durozObjectArgument = other;
                SetField(c.arguments, "m_ObjectArgumentAssemblyTypeName", "No.Such.Type, NoSuchAssembly");
            }));
            lines.Add("object malformed " + Built(PersistentListenerMode.Object, t, "TakeObject", c =>
            {
                c.arguments.durozObjectArgument = other;
                SetField(c.arguments, "m_ObjectArgumentAssemblyTypeName", "[[,]], ,");
            }));
            lines.Add("object typed " + Built(PersistentListenerMode.Object, t, "TakeTransform", c => c.arguments.durozObjectArgument = other.transform));
            lines.Add("object other type " + Built(PersistentListenerMode.Object, t, "TakeTransform", c =>
            {
                c.arguments.durozObjectArgument = other.transform;
                SetField(c.arguments, "m_ObjectArgument", other.gameObject);
            }));
            lines.Add("object wrong method " + Built(PersistentListenerMode.Object, t, "TakeObject", c => c.arguments.durozObjectArgument = other.transform));
            return string.Join("\n", lines.ToArray());
        }

        static void GroupArgument(PersistentCall call, int value) { SetField(call.arguments, "m_IntArgument", value); }

        static void SetField(object on, string field, object value)
        {
            on.GetType().GetField(field, BindingFlags.Instance | BindingFlags.NonPublic).SetValue(on, value);
        }

        public static string PrivateBaseMethod()
        {
            Hearing h = new Hearing("h");
            MethodInfo found = DurozEventBase.GetValidMethodInfo(h, "Hidden", new Type[0]);
            MethodInfo narrow = DurozEventBase.GetValidMethodInfo(NewBehaviour("n"), "TakeObject", new Type[] { typeof(GameObject) });
            MethodInfo exact = DurozEventBase.GetValidMethodInfo(NewBehaviour("e"), "TakeObject", new Type[] { typeof(Object) });
            MethodInfo shared = DurozEventBase.GetValidMethodInfo(h, "Shared", new Type[0]);
            heard.Clear();
            new InvokableCall(h, found).Invoke(null);
            return (found != null ? found.DeclaringType.Name : "none") + " " + (narrow == null) + " " + (exact != null) + " " + (shared == null) + " " + Heard();
        }

        public static string ObjectArgumentNames()
        {
            HearingBehaviour live = NewBehaviour("live"), gone = DestroyedBehaviour("gone");
            ArgumentCache cache = new ArgumentCache();
            string fresh = (cache.durozObjectArgumentAssemblyTypeName ?? "null") + "," + ReferenceEquals(cache.durozObjectArgument, null);
            cache.durozObjectArgument = live;
            string named = cache.durozObjectArgumentAssemblyTypeName == typeof(HearingBehaviour).AssemblyQualifiedName ? "qualified" : cache.durozObjectArgumentAssemblyTypeName;
            cache.durozObjectArgument = gone;
            string destroyed = "[" + cache.durozObjectArgumentAssemblyTypeName + "]" + ReferenceEquals(cache.durozObjectArgument, gone);
            cache.durozObjectArgument = null;
            return fresh + " " + named + " " + destroyed + " [" + cache.durozObjectArgumentAssemblyTypeName + "]";
        }

        public static string Rebuilds()
        {
            HearingBehaviour t = NewBehaviour("t");
            DurozEvent e = new DurozEvent();
            PersistentCallGroup group = GroupOf(e);
            group.AddListener();
            group.AddListener(null);
            group.AddListener();
            group.RegisterVoidPersistentListener(0, t, "Ping");
            group.RegisterIntPersistentListener(2, t, 3, "Number");
            List<string> lines = new List<string>();
            e.OnAfterDeserialize();
            e.OnAfterDeserialize();
            lines.Add("twice " + Outcome(() => e.Invoke()));
            e.DisablePersistentListener(0);
            lines.Add("disabled " + Outcome(() => e.Invoke()));
            e.EnablePersistentListener(0);
            lines.Add("enabled " + Outcome(() => e.Invoke()));
            group.RegisterIntPersistentListener(2, t, 9, "Number");
            group.RemoveListener(0);
            lines.Add("edited " + Outcome(() => e.Invoke()));
            e.DisablePersistentListener(0);
            lines.Add("rebuilt " + Outcome(() => e.Invoke()));
            lines.Add("null entry [" + e.GetPersistentMethodName(0) + "] " + ReferenceEquals(e.GetPersistentTarget(0), null));
            group.AddListener();
            lines.Add("out of range " + RaisedBy(() => group.GetListener(5)).Split(':')[0] + " " + RaisedBy(() => e.GetPersistentMethodName(-1)).Split(':')[0]);
            e.OnBeforeSerialize();
            return string.Join("\n", lines.ToArray());
        }

        // ---- engine list

        static string Describe<T>(EngineList<T> list)
        {
            List<string> items = new List<string>();
            foreach (T item in list)
                items.Add(item.ToString());
            return list.Count + "/" + list.Capacity + "[" + string.Join(",", items.ToArray()) + "]";
        }

        public static string ListCapacity()
        {
            List<string> lines = new List<string>();
            EngineList<int> list = new EngineList<int>(8);
            int[] first = list.Items;
            list.EnsureCapacityKeep(8);
            lines.Add("ensure 8 same " + ReferenceEquals(first, list.Items) + " " + list.Capacity);
            list.SetCountKeep(3);
            list[0] = 10; list[1] = 11; list[2] = 12;
            list.EnsureCapacityKeep(9);
            lines.Add("ensure 9 " + list.Capacity + " " + Describe(list) + " " + ReferenceEquals(first, list.Items));
            EngineList<int> discard = new EngineList<int>(8);
            discard.SetCountKeep(2);
            discard[0] = 5;
            int[] old = discard.Items;
            discard.SetCountDiscard(20);
            lines.Add("discard 20 " + discard.Count + "/" + discard.Capacity + " new " + !ReferenceEquals(old, discard.Items) + " " + discard.Items[0]);
            EngineList<int> empty = new EngineList<int>(0);
            empty.EnsureCapacityKeep(5);
            lines.Add("from zero " + empty.Capacity);
            EngineList<int> six = new EngineList<int>(8);
            six.SetCountKeep(6);
            for (int i = 0; i < 6; i++)
                six[i] = i + 1;
            six.Resize(4, true);
            lines.Add("resize 4 keep " + Describe(six));
            six.ResizeDiscard(6);
            lines.Add("resize 6 discard " + Describe(six));
            six.SetCountKeep(2);
            six.TrimExcess();
            lines.Add("trim " + six.Count + "/" + six.Capacity);
            lines.Add("negative count " + RaisedBy(() => six.SetCountKeep(-1)).Split(':')[0] + " " + six.Count);
            EngineList<string> copied = new EngineList<string>(1);
            copied.CopyFrom(new List<string> { "a", "b", "c" });
            lines.Add("copy from " + Describe(copied));
            return string.Join("\n", lines.ToArray());
        }

        public static string ListAccess()
        {
            List<string> lines = new List<string>();
            EngineList<int> list = new EngineList<int>(8);
            list.SetCountKeep(8);
            for (int i = 0; i < 8; i++)
                list[i] = 100 + i;
            list.SetCountKeep(3);
            lines.Add("index of " + list.IndexOf(101) + " " + list.IndexOf(103) + " " + list.IndexOf(107) + " " + list.Contains(102) + " " + list.Contains(105));
            lines.Add("items " + ReferenceEquals(list.Items, list.Items) + " " + list.Items.Length + " " + list.Items[5]);
            lines.Add("get -1 " + RaisedBy(() => { int unused = list[-1]; }));
            lines.Add("get count " + RaisedBy(() => { int unused = list[3]; }));
            lines.Add("set count " + RaisedBy(() => list[3] = 1) + " " + list.Items[3] + " " + Describe(list));
            ICollection<int> collection = list;
            IList<int> asList = list;
            lines.Add("add " + RaisedBy(() => collection.Add(1)).Split(':')[0]);
            lines.Add("insert " + RaisedBy(() => asList.Insert(0, 1)).Split(':')[0]);
            lines.Add("remove " + RaisedBy(() => collection.Remove(100)).Split(':')[0]);
            lines.Add("remove at " + RaisedBy(() => asList.RemoveAt(0)).Split(':')[0]);
            lines.Add("clear " + RaisedBy(() => collection.Clear()).Split(':')[0] + " " + Describe(list));
            lines.Add("read only " + collection.IsReadOnly);
            int[] target = { -1, -1, -1, -1, -1 };
            list.CopyTo(target, 2);
            lines.Add("copy to " + string.Join(",", Array.ConvertAll(target, v => v.ToString())));
            lines.Add("copy to short " + RaisedBy(() => list.CopyTo(new int[4], 2)).Split(':')[0] + " " + RaisedBy(() => list.CopyTo(null, 0)).Split(':')[0] + " " + RaisedBy(() => list.CopyTo(target, -1)).Split(':')[0]);
            EngineList<int> none = new EngineList<int>(0);
            lines.Add("empty index of " + none.IndexOf(0) + " " + none.Contains(0));
            return string.Join("\n", lines.ToArray());
        }

        public static string ListIteration()
        {
            List<string> lines = new List<string>();
            EngineList<int> list = new EngineList<int>(4);
            list.SetCountKeep(4);
            for (int i = 0; i < 4; i++)
                list[i] = i;
            List<string> seen = new List<string>();
            foreach (int v in list)
            {
                seen.Add(v.ToString());
                if (v == 1)
                    list.SetCountKeep(2);
            }
            lines.Add("shrink " + string.Join(",", seen.ToArray()));
            seen.Clear();
            foreach (int v in list)
            {
                seen.Add(v.ToString());
                if (v == 0)
                {
                    list.SetCountKeep(5);
                    list[4] = 40;
                }
            }
            lines.Add("grow " + string.Join(",", seen.ToArray()));
            IEnumerator<int> iterator = list.GetEnumerator();
            bool first = iterator.MoveNext();
            iterator.Dispose();
            lines.Add("disposed " + first + " " + iterator.MoveNext());
            System.Collections.IEnumerator plain = ((System.Collections.IEnumerable)list).GetEnumerator();
            plain.MoveNext();
            plain.MoveNext();
            lines.Add("boxed " + plain.Current.GetType().Name + " " + plain.Current);
            lines.Add("reset " + RaisedBy(() => plain.Reset()).Split(':')[0]);
            while (plain.MoveNext())
            {
            }
            lines.Add("finished " + plain.MoveNext());
            EngineList<UIVertex> vertices = new EngineList<UIVertex>(2);
            EngineList<UICharInfo> characters = new EngineList<UICharInfo>(2);
            EngineList<UILineInfo> lineInfos = new EngineList<UILineInfo>(2);
            vertices.SetCountDiscard(3);
            characters.SetCountDiscard(1);
            lineInfos.SetCountDiscard(5);
            int count = 0;
            foreach (UIVertex v in vertices)
                count++;
            lines.Add("engine types " + count + " " + vertices.Capacity + " " + characters.Capacity + " " + lineInfos.Capacity);
            return string.Join("\n", lines.ToArray());
        }
    }
}
