using System;
using System.Diagnostics;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using RivizAdudiv;

namespace DurozTests
{
    // Exceptions and stacks with known frames for the stack-trace texts; the tests find the
    // lines by their "throw site" comments.
    public static class StackProbes
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Innermost()
        {
            throw new ArgumentException("innermost"); // throw site: Innermost
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Middle()
        {
            try
            {
                Innermost();
            }
            catch (Exception inner)
            {
                throw new InvalidOperationException("middle", inner); // throw site: Middle
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Outer()
        {
            try
            {
                Middle();
            }
            catch (Exception inner)
            {
                throw new FormatException("outer", inner); // throw site: Outer
            }
        }

        // Three exceptions, each the inner one of the next.
        public static Exception Chain()
        {
            try
            {
                Outer();
            }
            catch (Exception outer)
            {
                return outer;
            }
            return null;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static Exception Blank()
        {
            try
            {
                throw new InvalidOperationException("   "); // throw site: Blank
            }
            catch (Exception exception)
            {
                return exception;
            }
        }

        public static string OwnTrace(Exception exception)
        {
            return exception.StackTrace;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static string Leaf(int depth)
        {
            return StackTraceUtility.FormatStackTrace(new StackTrace(0, true)); // throw site: Leaf
        }

        // The formatted stack of Leaf, called from here.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static string FormattedStack()
        {
            return Leaf(2); // throw site: FormattedStack
        }

        // Behaviour code's own stack text, taken while the engine's Debug class is on the stack.
        class Message
        {
            public string stackWhileLogging;

            [MethodImpl(MethodImplOptions.NoInlining)]
            public override string ToString()
            {
                stackWhileLogging = StackTraceUtility.ExtractStackTrace(); // throw site: ToString
                return "message";
            }
        }

        public static string StackWhileLogging()
        {
            Message message = new Message();
            RivizAdudiv.Debug.LogError(message);
            return message.stackWhileLogging;
        }

        // "message|HResult" of each constructor of one of the engine's exception types; the
        // serialization constructor restores what a base exception with HResult 5 stored.
        public static string Constructed(string className)
        {
            Type type = typeof(RivizAdudiv.Object).Assembly.GetType("RivizAdudiv." + className);
            Exception inner = new InvalidOperationException("inner");
            Exception plain = (Exception)Activator.CreateInstance(type);
            Exception withMessage = (Exception)Activator.CreateInstance(type, "text");
            Exception withInner = (Exception)Activator.CreateInstance(type, "text", inner);

            Exception stored = new StoredException();
            SerializationInfo info = new SerializationInfo(type, new FormatterConverter());
            StreamingContext context = new StreamingContext(StreamingContextStates.All);
            stored.GetObjectData(info, context);
            Exception restored = (Exception)Activator.CreateInstance(type, System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic,
                                                                     null, new object[] { info, context }, null);
            return String.Join(";", new string[] {
                Describe(plain), Describe(withMessage), Describe(withInner) + (withInner.InnerException == inner ? "+inner" : ""), Describe(restored),
                type.BaseType.FullName
            });
        }

        class StoredException : Exception
        {
            public StoredException()
                : base("stored")
            {
                HResult = 5;
            }
        }

        static string Describe(Exception exception)
        {
            return exception.Message + "|" + exception.HResult.ToString("X8");
        }
    }
}
