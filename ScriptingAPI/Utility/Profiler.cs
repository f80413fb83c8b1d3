using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The profiler is not built into the player: samples do nothing, settings are refused.
    public sealed class Profiler
    {
        public Profiler()
        {
        }

        public static extern bool supported { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string logFile
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enableBinaryLog
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern uint usedHeapSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddFramesFromFile(string file);

        public static void BeginSample(string name)
        {
            BeginSampleOnly(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginSample(string name, Object targetObject);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void BeginSampleOnly(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndSample();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetRuntimeMemorySize(Object o);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetMonoHeapSize();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetMonoUsedSize();

        // The memory manager's totals, in bytes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalAllocatedMemory();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalReservedMemory();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalUnusedReservedMemory();
    }
}
