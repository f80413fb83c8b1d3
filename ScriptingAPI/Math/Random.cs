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

        public static Vector3 insideUnitSphere
        {
            get
            {
                Vector3 value;
                INTERNAL_get_insideUnitSphere(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_insideUnitSphere(out Vector3 value);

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

        public static Vector3 onUnitSphere
        {
            get
            {
                Vector3 value;
                INTERNAL_get_onUnitSphere(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_onUnitSphere(out Vector3 value);

        public static Quaternion rotation
        {
            get
            {
                Quaternion value;
                INTERNAL_get_rotation(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_rotation(out Quaternion value);

        public static Quaternion rotationUniform
        {
            get
            {
                Quaternion value;
                INTERNAL_get_rotationUniform(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_rotationUniform(out Quaternion value);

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
