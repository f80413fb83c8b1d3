using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The device's location updates; Input.location hands out the one object.
    public sealed class LocationService
    {
        // The platform's location-services switch.
        public extern bool isEnabledByUser
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern LocationServiceStatus status
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The last fix; while updates do not run this prints a reminder to the console first.
        public extern LocationInfo lastData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The values take effect at a start; while the service runs they wait for the next.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public void Start(float desiredAccuracyInMeters)
        {
            Start(desiredAccuracyInMeters, 10.0f);
        }

        public void Start()
        {
            Start(10.0f, 10.0f);
        }

        // Only while running.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();
    }
}
