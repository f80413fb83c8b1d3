using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public enum iPhoneScreenOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        AutoRotation = 5
    }

    public enum iPhoneNetworkReachability
    {
        NotReachable = 0,
        ReachableViaCarrierDataNetwork = 1,
        ReachableViaWiFiNetwork = 2
    }

    // The older face of the screen orientation, device facts and location start.
    public sealed class iPhoneSettings
    {
        // Setting it requests the orientation, as Screen.orientation does.
        public static extern iPhoneScreenOrientation screenOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Setting it changes nothing on this device: it prints that the call is not supported.
        public static extern bool verticalOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // True lets the screen dim and lock after idle time.
        public static extern bool screenCanDarken
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string uniqueIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string model
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string systemName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string systemVersion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern iPhoneNetworkReachability internetReachability
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern iPhoneGeneration generation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern LocationServiceStatus locationServiceStatus
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool locationServiceEnabledByUser
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartLocationServiceUpdates(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public static void StartLocationServiceUpdates(float desiredAccuracyInMeters)
        {
            StartLocationServiceUpdates(desiredAccuracyInMeters, 10.0f);
        }

        public static void StartLocationServiceUpdates()
        {
            StartLocationServiceUpdates(10.0f, 10.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopLocationServiceUpdates();
    }
}
