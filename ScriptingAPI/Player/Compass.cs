using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The device's compass; Input.compass hands out the one object.
    public sealed class Compass
    {
        // Degrees.
        public extern float magneticHeading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float trueHeading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Never measured here: 0.
        public extern float headingAccuracy
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Vector3 rawVector
        {
            get
            {
                Vector3 value;
                INTERNAL_get_rawVector(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rawVector(out Vector3 value);

        // Seconds since 1970 of the last heading.
        public extern double timestamp
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // True while headings arrive; false stops them only then.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
