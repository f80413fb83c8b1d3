using System;
using System.Runtime.CompilerServices;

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

        public int renderingWidth
        {
            get { int w, h; GetRenderingExtImpl(nativeDisplay, out w, out h); return w; }
        }

        public int renderingHeight
        {
            get { int w, h; GetRenderingExtImpl(nativeDisplay, out w, out h); return h; }
        }

        public int systemWidth
        {
            get { int w, h; GetSystemExtImpl(nativeDisplay, out w, out h); return w; }
        }

        public int systemHeight
        {
            get { int w, h; GetSystemExtImpl(nativeDisplay, out w, out h); return h; }
        }

        public RenderBuffer colorBuffer
        {
            get { RenderBuffer color, depth; GetRenderingBuffersImpl(nativeDisplay, out color, out depth); return color; }
        }

        public RenderBuffer depthBuffer
        {
            get { RenderBuffer color, depth; GetRenderingBuffersImpl(nativeDisplay, out color, out depth); return depth; }
        }

        public void Activate()
        {
            ActivateDisplayImpl(nativeDisplay);
        }

        public void SetRenderingResolution(int w, int h)
        {
            SetRenderingResolutionImpl(nativeDisplay, w, h);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ActivateDisplayImpl(IntPtr nativeDisplay);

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
