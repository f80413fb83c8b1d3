using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    public class StateA
    {
    }

    public class StateB : StateA
    {
    }

    // Pointer-only references, as the engine would hand them out.
    public class Tracked : TrackedReference
    {
        public static Tracked At(long pointer)
        {
            Tracked tracked = new Tracked();
            typeof(TrackedReference).GetField("nativePtr", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(tracked, new IntPtr(pointer));
            return tracked;
        }
    }

    // The engine API's managed support classes. Each scenario answers its readings,
    // space-separated; "Type" or "Type: message" stands for what a step raised.
    public static class SupportClassCalls
    {
        static string Raised(Action action, bool withMessage)
        {
            try
            {
                action();
                return "-";
            }
            catch (Exception e)
            {
                return withMessage ? e.GetType().Name + ": " + e.Message : e.GetType().Name;
            }
        }

        static string Items<T>(IEnumerable<T> items)
        {
            List<string> texts = new List<string>();
            foreach (T item in items)
                texts.Add(item.ToString());
            return "[" + string.Join(",", texts.ToArray()) + "]";
        }

        public static string TrackedReferences()
        {
            Tracked a = Tracked.At(0x1234);
            Tracked b = Tracked.At(0x1234);
            Tracked c = Tracked.At(0x5678);
            Tracked zero = Tracked.At(0);
            Tracked nothing = null;
            Tracked wide = Tracked.At(0x700000001);
            List<string> r = new List<string>();
            r.Add((a == b) + "," + a.Equals(b) + "," + (a.GetHashCode() == b.GetHashCode()) + "," + (a != c) + "," + a.Equals(c));
            r.Add((zero == null) + "," + (null == zero) + "," + (zero ? "true" : "false") + "," + zero.Equals(null) + "," + zero.Equals("text"));
            r.Add((a == null) + "," + (a != null) + "," + (a ? "true" : "false") + "," + a.Equals("text") + "," + a.Equals(null));
            r.Add((nothing == null) + "," + (nothing ? "true" : "false"));
            r.Add(wide.GetHashCode().ToString());
            r.Add((typeof(AnimationState).BaseType == typeof(TrackedReference)).ToString());
            return string.Join(" ", r.ToArray());
        }

        public static string BufferLists()
        {
            List<string> r = new List<string>();
            BufferList<int> list = new BufferList<int>(4);
            list.Resize(4);
            for (int i = 0; i < 4; ++i)
                list[i] = i + 1;
            list.Resize(5);
            r.Add(list.Capacity + ":" + list.Count + ":" + Items(list));
            int[] before = list.Buffer;
            list.ResizeNoCopy(7);
            r.Add((ReferenceEquals(before, list.Buffer)) + ":" + Items(list));
            list.ResizeNoCopy(9);
            r.Add(list.Capacity + ":" + Items(list));
            for (int i = 0; i < 5; ++i)
                list[i] = 10 + i;
            list.Resize(5);
            list.SetCapacity(2);
            r.Add(list.Capacity + ":" + list.Count + ":" + Items(list));
            BufferList<int> shrink = new BufferList<int>(5);
            shrink.Resize(5);
            for (int i = 0; i < 5; ++i)
                shrink[i] = 20 + i;
            shrink.Resize(3);
            r.Add(shrink.Buffer[3] + ":" + shrink.IndexOf(23) + ":" + shrink.Contains(23) + ":" + shrink.IndexOf(22) + ":" +
                Raised(() => { int unused = shrink[3]; }, false) + ":" + Raised(() => shrink[-1] = 0, false));
            r.Add(shrink.IsReadOnly + ":" + Raised(() => shrink[0] = 7, false) + ":" + shrink[0]);
            string plain = new NotSupportedException().Message;
            List<string> refused = new List<string>();
            foreach (Action call in new Action[] { () => shrink.Add(1), () => shrink.Insert(0, 1), () => shrink.Remove(20), () => shrink.RemoveAt(0), () => shrink.Clear() })
            {
                string raised = Raised(call, true);
                refused.Add(raised == "NotSupportedException: " + plain ? "plain" : raised);
            }
            r.Add(string.Join(",", refused.ToArray()) + ":" + shrink.Count);
            // Growth from nothing ends.
            BufferList<byte> empty = new BufferList<byte>(0);
            empty.Reserve(3);
            r.Add(empty.Capacity.ToString());
            // Copies to the given offset, as a collection must.
            int[] target = { -1, -1, -1, -1, -1 };
            shrink.CopyTo(target, 2);
            r.Add(Items(target) + ":" + Raised(() => shrink.CopyTo(target, 3), false) + ":" + Raised(() => shrink.CopyTo(null, 0), false) + ":" +
                Raised(() => shrink.CopyTo(target, -1), false));
            BufferList<string> copied = new BufferList<string>(1);
            copied.CopyFrom(new List<string> { "a", "b", "c" });
            List<string> enumerated = new List<string>();
            foreach (string s in (IEnumerable)copied)
                enumerated.Add(s);
            r.Add(copied.Count + ":" + copied.Capacity + ":" + string.Join(",", enumerated.ToArray()));
            copied.Resize(1);
            copied.TrimExcess();
            r.Add(copied.Capacity + ":" + copied[0]);
            return string.Join(" ", r.ToArray());
        }

        static SerializationInfo ListInfo(Type type)
        {
            return new SerializationInfo(type, new FormatterConverter());
        }

        public static string ListSurrogates()
        {
            List<string> r = new List<string>();
            CollectionSurrogateSelector selector = new CollectionSurrogateSelector();
            StreamingContext context = new StreamingContext(StreamingContextStates.All);
            ISurrogateSelector chosen;
            foreach (Type type in new Type[] { typeof(ArrayList), typeof(HashSet<int>), typeof(int) })
            {
                ISerializationSurrogate none = selector.GetSurrogate(type, context, out chosen);
                r.Add((none == null) + "," + (chosen == null));
            }
            ISerializationSurrogate ints = selector.GetSurrogate(typeof(List<int>), context, out chosen);
            ISerializationSurrogate texts = selector.GetSurrogate(typeof(List<string>), context, out chosen);
            r.Add(ReferenceEquals(ints, texts) + "," + ReferenceEquals(ints, GenericListSurrogate.Shared) + "," + ReferenceEquals(chosen, selector));

            List<int> original = new List<int> { 1, 2, 3 };
            SerializationInfo info = ListInfo(typeof(List<int>));
            ints.GetObjectData(original, info, context);
            StringBuilder entries = new StringBuilder();
            foreach (SerializationEntry entry in info)
                entries.Append(entry.ObjectType.Name + "=" + (entry.Value is int[] ? Items((int[])entry.Value) : entry.Value) + ";");
            r.Add(entries.ToString());
            object rebuilt = ints.SetObjectData(new List<int> { 9 }, info, context, null);
            r.Add(rebuilt.GetType().Name + ":" + Items((List<int>)rebuilt) + ":" + ReferenceEquals(rebuilt, original));

            SerializationInfo emptyInfo = ListInfo(typeof(List<int>));
            emptyInfo.AddValue("_size", 0);
            r.Add(Items((List<int>)ints.SetObjectData(new List<int>(), emptyInfo, context, null)));
            SerializationInfo shortInfo = ListInfo(typeof(List<int>));
            shortInfo.AddValue("_size", 3);
            shortInfo.AddValue("_items", new int[] { 1 });
            shortInfo.AddValue("_version", 0);
            r.Add(Raised(() => ints.SetObjectData(new List<int>(), shortInfo, context, null), false));
            r.Add(Raised(() => ints.GetObjectData("not a list", ListInfo(typeof(string)), context), false));
            r.Add(Raised(() => selector.ChainSelector(null), false) + "," + Raised(() => selector.GetNextSelector(), false));
            return string.Join(" ", r.ToArray());
        }

        static object ThroughFormatter(object graph)
        {
            BinaryFormatter formatter = new BinaryFormatter();
            formatter.SurrogateSelector = new CollectionSurrogateSelector();
            using (MemoryStream stream = new MemoryStream())
            {
                formatter.Serialize(stream, graph);
                stream.Position = 0;
                return formatter.Deserialize(stream);
            }
        }

        static string Pairs(Dictionary<string, int> dictionary)
        {
            List<string> pairs = new List<string>();
            foreach (KeyValuePair<string, int> pair in dictionary)
                pairs.Add(pair.Key + "=" + pair.Value);
            pairs.Sort(StringComparer.Ordinal);
            return string.Join(",", pairs.ToArray());
        }

        public static string DictionarySurrogates()
        {
            List<string> r = new List<string>();
            Dictionary<string, int> filled = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase);
            filled["One"] = 1;
            filled["two"] = 2;
            Dictionary<string, int> back = (Dictionary<string, int>)ThroughFormatter(filled);
            r.Add(Pairs(back) + ":" + back.Comparer.Equals(StringComparer.OrdinalIgnoreCase) + ":" + back.ContainsKey("ONE"));

            SerializationInfo emptyInfo = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
            new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase).GetObjectData(emptyInfo, new StreamingContext());
            Dictionary<string, int> empty = (Dictionary<string, int>)ThroughFormatter(new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase));
            r.Add(emptyInfo.MemberCount + ":" + empty.Count + ":" + empty.Comparer.Equals(StringComparer.OrdinalIgnoreCase));

            // Held entries once, then emptied: the pairs are still written, as an empty array.
            Dictionary<string, int> emptied = new Dictionary<string, int>();
            emptied["x"] = 1;
            emptied.Remove("x");
            r.Add(((Dictionary<string, int>)ThroughFormatter(emptied)).Count.ToString());

            ISurrogateSelector chosen;
            ISerializationSurrogate surrogate = new CollectionSurrogateSelector().GetSurrogate(typeof(Dictionary<string, int>), new StreamingContext(), out chosen);
            r.Add(surrogate.GetType().Name);
            r.Add(Raised(() => surrogate.GetObjectData(new Dictionary<int, int>(), new SerializationInfo(typeof(Dictionary<int, int>), new FormatterConverter()), new StreamingContext()), false));
            // A list inside the graph goes through the list surrogate.
            List<int> list = (List<int>)ThroughFormatter(new List<int> { 4, 5 });
            r.Add(Items(list));
            Type stack = typeof(MonoBehaviour).Assembly.GetType("RivizAdudiv.ObjectStack");
            r.Add(((Stack)Activator.CreateInstance(stack, true)).Count.ToString());
            return string.Join(" ", r.ToArray());
        }

        static readonly Type Cache = typeof(MonoBehaviour).Assembly.GetType("RivizAdudiv.GUIStateObjectCache");

        static object Get(Type t, int id)
        {
            try
            {
                return Cache.GetMethod("GetStateObject", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { t, id });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static object Query(Type t, int id)
        {
            try
            {
                return Cache.GetMethod("QueryStateObject", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { t, id });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        public static string StateCache()
        {
            List<string> r = new List<string>();
            object first = Get(typeof(StateA), 5);
            r.Add(ReferenceEquals(first, Get(typeof(StateA), 5)) + "," + ReferenceEquals(first, Query(typeof(StateA), 5)));
            object derived = Get(typeof(StateB), 6);
            r.Add(ReferenceEquals(derived, Query(typeof(StateA), 6)) + "," + (Query(typeof(string), 6) == null));
            object replaced = Get(typeof(StateA), 6);
            r.Add(replaced.GetType().Name + "," + ReferenceEquals(replaced, Query(typeof(StateA), 6)) + "," + (Query(typeof(StateB), 6) == null));
            r.Add(Raised(() => Get(typeof(NoDefaultConstructor), 7), false));
            r.Add(Query(typeof(StateA), 123456) == null ? "null" : "found");
            return string.Join(" ", r.ToArray());
        }
    }
}
