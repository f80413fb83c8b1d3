using System;
using System.Runtime.CompilerServices;

namespace DurozTests
{
    // The tests find the lines that throw by their "throw site" comments.
    public class Thrower : MonoBehaviourBase
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void Throw()
        {
            throw new InvalidOperationException("boom"); // throw site: Throw
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public void ThrowFromInstance(string text)
        {
            throw new ArgumentException(text); // throw site: ThrowFromInstance
        }

        // The shape of a per-frame message: this, no parameters, nothing returned.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public void ThrowPlain()
        {
            throw new InvalidOperationException("plain call failed"); // throw site: ThrowPlain
        }

        // The runtime turns the faulting read into a NullReferenceException.
        public static string CatchNullDereference()
        {
            try
            {
                return ReadThroughNull(null).ToString();
            }
            catch (NullReferenceException)
            {
                return "caught";
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static int ReadThroughNull(FieldHolder holder)
        {
            return holder.plain; // throw site: ReadThroughNull
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static bool ThrowBool()
        {
            throw new InvalidOperationException("no answer"); // throw site: ThrowBool
        }
    }

    public class MonoBehaviourBase : RivizAdudiv.MonoBehaviour
    {
    }

    public class ThrowingConstructor
    {
        public static int attempts;

        public ThrowingConstructor()
        {
            attempts++;
            throw new InvalidOperationException("constructor failed"); // throw site: ThrowingConstructor
        }
    }

    public class CountingConstructor
    {
        public static int constructed;
        public int value;

        public CountingConstructor()
        {
            constructed++;
            value = 42;
        }

        public CountingConstructor(int start)
        {
            value = start;
        }
    }

    public class NoDefaultConstructor
    {
        public static int constructed;

        public NoDefaultConstructor(int value)
        {
            constructed += value;
        }
    }
}
