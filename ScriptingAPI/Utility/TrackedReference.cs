using System;

namespace RivizAdudiv
{
    // The base of objects that stand for a native structure without an instance ID: identity,
    // equality and truth are those of the native pointer.
    public class TrackedReference
    {
#pragma warning disable 649
        internal IntPtr nativePtr;
#pragma warning restore 649

        protected TrackedReference()
        {
        }

        public static bool operator==(TrackedReference x, TrackedReference y)
        {
            object left = x;
            object right = y;
            if (right == null && left == null)
                return true;
            if (right == null)
                return x.nativePtr == IntPtr.Zero;
            if (left == null)
                return y.nativePtr == IntPtr.Zero;
            return x.nativePtr == y.nativePtr;
        }

        public static bool operator!=(TrackedReference x, TrackedReference y)
        {
            return !(x == y);
        }

        public override bool Equals(object o)
        {
            return (o as TrackedReference) == this;
        }

        public override int GetHashCode()
        {
            return unchecked((int)nativePtr.ToInt64());
        }

        public static implicit operator bool(TrackedReference exists)
        {
            return exists != null;
        }
    }
}
