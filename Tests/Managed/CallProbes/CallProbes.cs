using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using RivizAdudiv;

namespace DurozProbes
{
    // Declarations for the registration check's own tests, which register native sides for them
    // rightly and wrongly. Nothing calls them.
    public static class CallProbe
    {
        // Every kind of argument, each registered with its matching native type.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Matching(bool flag, sbyte small, short middle, char unit, int number, long wide, float single, double precise,
                                           string text, object any, int[] numbers, Type type, IntPtr pointer, ref Vector3 position,
                                           out int count, out GameObject found, ref IntPtr handle, SendMessageOptions option);

        // A struct result of 9 to 16 bytes through a last out parameter, and results of other sizes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReturnsAValue(ref Quaternion rotation, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector2 ReturnsASmallValue(ref Quaternion rotation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 ReturnsALargeValue(ProbeValue value, Bounds bounds);

        // Values that MethodInfo.Invoke would pass otherwise than a call: listed as pending, so
        // only that is reported.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Quaternion ReturnsAMiddleValue();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TakesAFloatValue(int index, Color color);

        // Registered raw, once rightly and once with a native type unlike the managed one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Raw(ref Vector3 position, float scale);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RawWrongType(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Missing();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool BoolAsInt(bool flag);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RefAsValue(ref Vector3 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WrongCount(int first, int second);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StillPending();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Pending();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Twice();

        [DllImport("__Internal")]
        public static extern int duroz_call_probe_exported();

        [DllImport("__Internal")]
        public static extern int duroz_call_probe_not_exported();

        // Another library: the player's exports do not matter for it.
        [DllImport("libc")]
        public static extern int getpid();

        public class Nested
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            public extern int Instance(float scale);

            public class Deeper
            {
                [MethodImpl(MethodImplOptions.InternalCall)]
                public static extern void Deepest();
            }
        }
    }

    public struct ProbeValue
    {
        public int value;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int Add(int other);
    }
}
