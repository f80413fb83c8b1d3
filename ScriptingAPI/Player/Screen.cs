using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The device's screen as the screen manager keeps it: size and density, the requested
    // resolution and orientation, the orientations it may rotate to, and sleep.
    public sealed class Screen
    {
        // None on this device: an empty array.
        public static extern Resolution[] resolutions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The older name of resolutions.
        public static Resolution[] GetResolution
        {
            get { return resolutions; }
        }

        // The screen's size at 60 Hz.
        public static Resolution currentResolution
        {
            get
            {
                Resolution value;
                INTERNAL_get_currentResolution(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_currentResolution(out Resolution value);

        // Recorded for the shell, the sides exchanged to fit the orientation asked for.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate);

        // Any refresh rate.
        public static void SetResolution(int width, int height, bool fullscreen)
        {
            SetResolution(width, height, fullscreen, 0);
        }

        public static extern bool showCursor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool lockCursor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int width
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int height
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern float dpi
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool fullScreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToPortrait
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToPortraitUpsideDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeLeft
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeRight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Setting it asks the shell to rotate on its next frame.
        public static extern ScreenOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // -1 never sleeps; any other value lets the device sleep (and reads back as 15).
        public static extern int sleepTimeout
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
