using System;

namespace RivizAdudiv
{
    // A screen the engine can render to; the engine rebuilds the list when screens come and go.
    public sealed class Display
    {
        public delegate void DisplaysUpdatedDelegate();

        internal IntPtr nativeDisplay;

        public static Display[] displays = new Display[] { new Display() };
        static Display s_MainDisplay = displays[0];

        public static event DisplaysUpdatedDelegate onDisplaysUpdated;

        Display()
        {
            nativeDisplay = IntPtr.Zero;
        }

        Display(IntPtr nativeDisplay)
        {
            this.nativeDisplay = nativeDisplay;
        }

        public static Display main
        {
            get { return s_MainDisplay; }
        }

        static void RecreateDisplayList(IntPtr[] nativeDisplays)
        {
            displays = new Display[nativeDisplays.Length];
            for (int i = 0; i < nativeDisplays.Length; i++)
                displays[i] = new Display(nativeDisplays[i]);
            s_MainDisplay = displays[0];
        }

        static void FireDisplaysUpdated()
        {
            DisplaysUpdatedDelegate handler = onDisplaysUpdated;
            if (handler != null)
                handler();
        }
    }
}
