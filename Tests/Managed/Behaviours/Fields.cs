using System;
using System.Collections.Generic;

namespace DurozTests
{
    [AttributeUsage(AttributeTargets.All)]
    public class MarkAttribute : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.All)]
    public class OtherAttribute : Attribute
    {
    }

    public enum Kind
    {
        First,
        Second
    }

    public class Inner
    {
        public int value;

        public Inner()
        {
            value = 7;
            Recorder.Record("Inner()");
        }
    }

    [Mark]
    public class FieldHolder
    {
        public Inner inner;
        public List<int> numbers;
        [Mark] public int marked;
        public int plain;
        public Kind kind;
        int hidden = 1;

        public int Hidden()
        {
            return hidden;
        }

        [Mark]
        public void MarkedMethod()
        {
        }

        public void PlainMethod()
        {
        }

        public static List<int> ThreeNumbers()
        {
            return new List<int> { 4, 5, 6 };
        }
    }

    public struct InnerHolder
    {
        public int before;
        public Inner inner;
    }

    public static class InnerHolders
    {
        public static object Make()
        {
            InnerHolder holder = new InnerHolder();
            holder.before = 3;
            return holder;
        }

        public static string Describe(object boxed)
        {
            InnerHolder holder = (InnerHolder)boxed;
            return holder.before + ":" + (holder.inner == null ? "null" : holder.inner.value.ToString());
        }
    }
}
