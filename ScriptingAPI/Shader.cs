using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class Shader : Object
    {
        // Compiles every program of every loaded shader now rather than at first use.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WarmupAllShaders();

        // One ID per property name for the process.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PropertyToID(string name);
    }
}
