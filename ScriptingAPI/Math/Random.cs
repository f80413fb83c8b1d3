using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The engine's shared pseudo-random generator: every draw, from any caller, advances one
    // state, so a seed fixes every later result.
    public sealed class Random
    {
        // The first word of the state: it changes with every draw, so setting back a seed read
        // after a draw does not repeat the sequence.
        public static extern int seed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Between min and max, both included, in either order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        // From min up to max, max itself excluded (from max up to min, min included, when min > max).
        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int RandomRangeInt(int min, int max);

        // 0 to 1, both included.
        public static extern float value
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Vector3 insideUnitSphere
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRandomUnitCircle(out Vector2 output);

        public static Vector2 insideUnitCircle
        {
            get
            {
                Vector2 output = new Vector2();
                GetRandomUnitCircle(out output);
                return output;
            }
        }

        public static extern Vector3 onUnitSphere
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Quaternion rotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Quaternion rotationUniform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The older names of Range.
        public static float RandomRange(float min, float max)
        {
            return Range(min, max);
        }

        public static int RandomRange(int min, int max)
        {
            return Range(min, max);
        }
    }
}
