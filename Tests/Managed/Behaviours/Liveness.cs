using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using RivizAdudiv;

namespace DurozTests
{
    public class LivenessNode
    {
        public LivenessNode next;
        public object payload;
    }

    public struct LivenessPair
    {
        public int number;
        public object first;
        public LivenessNode second;
    }

    public struct LivenessNested
    {
        public double weight;
        public LivenessPair pair;
    }

    // The shapes in which a static field reaches an engine object; each Hold* keeps only its
    // argument, Clear lets go of everything.
    public static class LivenessRoots
    {
        public static object direct;
        public static LivenessNode chain;
        public static object[] array;
        public static LivenessNode cycle;
        public static LivenessNested nested;
        public static LivenessPair[] pairs;
        public static List<RivizAdudiv.Object> list;
        public static object boxed;
        // Only the walk reads it.
#pragma warning disable 414
        static LivenessNode hidden;
#pragma warning restore 414
        public const string Constant = "not stored";
        [ThreadStatic]
        public static object perThread;

        public static void Clear()
        {
            direct = null;
            chain = null;
            array = null;
            cycle = null;
            nested = default(LivenessNested);
            pairs = null;
            list = null;
            boxed = null;
            hidden = null;
            perThread = null;
            LivenessGeneric<RivizAdudiv.Object>.Hold(null);
        }

        public static void HoldDirect(RivizAdudiv.Object target) { direct = target; }

        public static void HoldInChain(RivizAdudiv.Object target)
        {
            chain = new LivenessNode { next = new LivenessNode { next = new LivenessNode { payload = target } } };
        }

        public static void HoldInArray(RivizAdudiv.Object target)
        {
            array = new object[] { "text", null, new object[] { 3, target } };
        }

        // Three nodes in a ring, the target hanging off the last.
        public static void HoldInCycle(RivizAdudiv.Object target)
        {
            LivenessNode a = new LivenessNode();
            LivenessNode b = new LivenessNode();
            LivenessNode c = new LivenessNode { payload = target };
            a.next = b;
            b.next = c;
            c.next = a;
            cycle = a;
        }

        public static void HoldInStruct(RivizAdudiv.Object target)
        {
            nested.pair.second = new LivenessNode { payload = target };
        }

        public static void HoldInStructArray(RivizAdudiv.Object target)
        {
            pairs = new LivenessPair[3];
            pairs[2].first = target;
        }

        public static void HoldInList(RivizAdudiv.Object target)
        {
            list = new List<RivizAdudiv.Object>();
            list.Add(target);
        }

        public static void HoldBoxed(RivizAdudiv.Object target)
        {
            LivenessPair pair = new LivenessPair();
            pair.first = target;
            boxed = pair;
        }

        // A fresh chain, one node per target, each node allocated after the last.
        public static LivenessNode HoldChainOf(RivizAdudiv.Object[] targets)
        {
            LivenessNode head = null;
            for (int i = targets.Length - 1; i >= 0; i--)
                head = new LivenessNode { next = head, payload = targets[i] };
            chain = head;
            return head;
        }

        public static void HoldPerThread(RivizAdudiv.Object target) { perThread = target; }

        public static void HoldPrivately(RivizAdudiv.Object target) { hidden = new LivenessNode { payload = target }; }
    }

    // A static constructor the walk must not run: reading statics never initialises a class.
    public static class LivenessUntouched
    {
        public static object held = Make();

        static object Make()
        {
            Recorder.Record("LivenessUntouched initialised");
            return new object();
        }
    }

    // Statics of generic classes belong to their instantiations, not to the definition.
    public static class LivenessGeneric<T>
    {
        public static T held;

        public static void Hold(T value) { held = value; }
    }

    public static class LivenessGenericUser
    {
        public static void Hold(RivizAdudiv.Object target) { LivenessGeneric<RivizAdudiv.Object>.Hold(target); }
    }

    // Stands for a managed GUI style: its first field holds the native style's address, kept
    // first by the sequential layout.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LivenessStyle
    {
        public IntPtr m_Ptr;
        public LivenessNode extra;
    }

    public static class LivenessStyles
    {
        public static LivenessStyle style;

        public static LivenessStyle Hold(long native)
        {
            style = new LivenessStyle { m_Ptr = new IntPtr(native) };
            return style;
        }

        public static void Clear() { style = null; }
    }

    // A script object that records its unload callbacks.
    public class LivenessScriptObject : ScriptableObject
    {
        public object held;

        void OnDisable() { Recorder.Record("LivenessScriptObject.OnDisable"); }
    }

    public class LivenessBehaviour : MonoBehaviour
    {
        public object held;

        void OnDisable() { Recorder.Record("LivenessBehaviour.OnDisable"); }
    }

    // A coroutine whose enumerator alone keeps an engine object across its wait.
    public class LivenessCoroutineBehaviour : RivizAdudiv.MonoBehaviour
    {
        System.Collections.IEnumerator Hold(RivizAdudiv.Object target)
        {
            RivizAdudiv.Object kept = target;
            yield return null;
            Recorder.Record(kept == null ? "gone" : "kept");
        }
    }
}
