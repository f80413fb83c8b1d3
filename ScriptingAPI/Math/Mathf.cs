using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Float helpers of behaviour code. The transcendental and rounding functions go through the
    // class library's double-precision routines; the conversions to int saturate and give 0 for
    // NaN, which a plain cast does not promise.
    public struct Mathf
    {
        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }
        public static float Log(float f, float p) { return (float)Math.Log(f, p); }
        public static float Log(float f) { return (float)Math.Log(f); }
        public static float Log10(float f) { return (float)Math.Log10(f); }
        public static float Ceil(float f) { return (float)Math.Ceiling(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        // Halves go to the even neighbour.
        public static float Round(float f) { return (float)Math.Round(f); }
        public static int CeilToInt(float f) { return SaturatedInt(Math.Ceiling(f)); }
        public static int FloorToInt(float f) { return SaturatedInt(Math.Floor(f)); }
        public static int RoundToInt(float f) { return SaturatedInt(Math.Round(f)); }

        static int SaturatedInt(double value)
        {
            if (double.IsNaN(value))
                return 0;
            if (value >= int.MaxValue)
                return int.MaxValue;
            if (value <= int.MinValue)
                return int.MinValue;
            return (int)value;
        }

        // -0 and NaN come back as they are.
        public static float Abs(float f) { return f < 0f ? -f : f; }
        // int.MinValue raises OverflowException.
        public static int Abs(int value) { return Math.Abs(value); }

        // A NaN in either place gives b.
        public static float Min(float a, float b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }

        // 0 for no values; a null array raises NullReferenceException.
        public static float Min(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float m = values[0];
            for (int i = 1; i < values.Length; i++)
                m = values[i] < m ? values[i] : m;
            return m;
        }

        public static int Min(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int m = values[0];
            for (int i = 1; i < values.Length; i++)
                m = values[i] < m ? values[i] : m;
            return m;
        }

        public static float Max(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float m = values[0];
            for (int i = 1; i < values.Length; i++)
                m = values[i] > m ? values[i] : m;
            return m;
        }

        public static int Max(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int m = values[0];
            for (int i = 1; i < values.Length; i++)
                m = values[i] > m ? values[i] : m;
            return m;
        }

        // 1 for -0, -1 for NaN.
        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        // The lower bound is tested first; a NaN value comes back unchanged.
        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                value = min;
            else if (value > max)
                value = max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                value = min;
            else if (value > max)
                value = max;
            return value;
        }

        public static float Clamp01(float value) { return value < 0f ? 0f : (value > 1f ? 1f : value); }

        // Relative to the larger magnitude, with a floor of 8 times the smallest normal float.
        public static bool Approximately(float a, float b)
        {
            return Abs(b - a) < Max(1e-06f * Max(Abs(a), Abs(b)), 9.40395481e-38f);
        }

        public static float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }

        // Along the shorter way round; the result is not wrapped into 0..360.
        public static float LerpAngle(float a, float b, float t)
        {
            float n = Repeat(b - a, 360f);
            if (n > 180f)
                n -= 360f;
            return a + n * Clamp01(t);
        }

        public static float MoveTowards(float current, float target, float maxDelta)
        {
            if (Abs(target - current) <= maxDelta)
                return target;
            return current + Sign(target - current) * maxDelta;
        }

        public static float MoveTowardsAngle(float current, float target, float maxDelta)
        {
            return MoveTowards(current, current + DeltaAngle(current, target), maxDelta);
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            t = -2f * t * t * t + 3f * t * t;
            return to * t + from * (1f - t);
        }

        public static float Gamma(float value, float absmax, float gamma)
        {
            bool negative = value < 0f;
            float a = Abs(value);
            if (a > absmax)
                return negative ? -a : a;
            float r = Pow(a / absmax, gamma) * absmax;
            return negative ? -r : r;
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        // A critically damped spring that never passes the target. A step that would is the
        // target with the velocity 0; so a paused step (deltaTime 0) at the target keeps the
        // velocity finite.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float e = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float requestedTarget = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * e;
            float output = target + (change + temp) * e;
            if (requestedTarget - current > 0f == output > requestedTarget)
            {
                output = requestedTarget;
                currentVelocity = 0f;
            }
            return output;
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            target = current + DeltaAngle(current, target);
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        public static float Repeat(float t, float length) { return t - Floor(t / length) * length; }

        public static float PingPong(float t, float length)
        {
            t = Repeat(t, length * 2f);
            return length - Abs(t - length);
        }

        // 0 when from equals to, or when either is NaN.
        public static float InverseLerp(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0f;
                if (value > to)
                    return 1f;
                return (value - from) / (to - from);
            }
            if (!(from > to))
                return 0f;
            if (value < to)
                return 1f;
            if (value > from)
                return 0f;
            return 1f - (value - to) / (from - to);
        }

        public static float DeltaAngle(float current, float target)
        {
            float n = Repeat(target - current, 360f);
            return n > 180f ? n - 360f : n;
        }

        // Where the line through p1 and p2 meets the one through p3 and p4; result stays when
        // they are parallel.
        internal static bool LineIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float t;
            if (!LineParameter(p1, p2, p3, p4, out t))
                return false;
            result = p1 + t * (p2 - p1);
            return true;
        }

        // The same for the segments p1 to p2 and p3 to p4.
        internal static bool LineSegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float t;
            if (!LineParameter(p1, p2, p3, p4, out t) || t < 0f || t > 1f)
                return false;
            Vector2 b = p2 - p1;
            Vector2 d = p4 - p3;
            Vector2 c = p3 - p1;
            float u = (c.x * b.y - c.y * b.x) / (b.x * d.y - b.y * d.x);
            if (u < 0f || u > 1f)
                return false;
            result = p1 + t * b;
            return true;
        }

        static bool LineParameter(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, out float t)
        {
            Vector2 b = p2 - p1;
            Vector2 d = p4 - p3;
            float denominator = b.x * d.y - b.y * d.x;
            t = 0f;
            if (denominator == 0f)
                return false;
            Vector2 c = p3 - p1;
            t = (c.x * d.y - c.y * d.x) / denominator;
            return true;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NextPowerOfTwo(int value);

        // True for 0 too.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GammaToLinearSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LinearToGammaSpace(float value);

        // Two-dimensional gradient noise, roughly in 0..1; the same at (x, y), (-x, y) and
        // (x, -y), repeating every 256 units.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);
    }
}
