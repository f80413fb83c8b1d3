// Classes of one name in the engine's namespaces and in the library's, for the lookups that
// prefer one namespace or assembly over another.
namespace RivizAdudiv
{
    public static class NamespaceProbe
    {
        public static string Where()
        {
            return "RivizAdudiv";
        }
    }
}

namespace DurozEditor
{
    public static class NamespaceProbe
    {
        public static string Where()
        {
            return "DurozEditor";
        }
    }

    public static class EditorOnlyProbe
    {
        public static string Where()
        {
            return "DurozEditor";
        }
    }
}

namespace DurozEditorInternal
{
    public static class InternalOnlyProbe
    {
        public static string Where()
        {
            return "DurozEditorInternal";
        }
    }
}

namespace System
{
    // The core library's class of this name comes first.
    public class Random
    {
    }
}

namespace DurozTests
{
    public static class Shadowed
    {
        public static string Where()
        {
            return "TestBehaviours";
        }
    }

    public static class Threads
    {
        static int touched;

        public static void Touch()
        {
            System.Threading.Interlocked.Increment(ref touched);
        }

        public static int Touched()
        {
            return System.Threading.Interlocked.CompareExchange(ref touched, 0, 0);
        }
    }
}
