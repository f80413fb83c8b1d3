using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public enum WebCamFlags
    {
        FrontFacing = 1
    }

    // One camera of the device, as the platform lists it.
    public struct WebCamDevice
    {
#pragma warning disable 649
        internal string m_Name;
        internal int m_Flags;
#pragma warning restore 649

        public string name { get { return m_Name; } }

        public bool isFrontFacing { get { return (m_Flags & (int)WebCamFlags.FrontFacing) != 0; } }
    }

    // The live picture of a device camera. An empty device name is the first camera; a size or
    // rate of 0 leaves the choice to the engine.
    public class WebCamTexture : Texture
    {
        public WebCamTexture(string deviceName, int requestedWidth, int requestedHeight, int requestedFPS)
        {
            Internal_CreateWebCamTexture(this, deviceName, requestedWidth, requestedHeight, requestedFPS);
        }

        public WebCamTexture(string deviceName, int requestedWidth, int requestedHeight)
        {
            Internal_CreateWebCamTexture(this, deviceName, requestedWidth, requestedHeight, 0);
        }

        public WebCamTexture(string deviceName)
        {
            Internal_CreateWebCamTexture(this, deviceName, 0, 0, 0);
        }

        public WebCamTexture(int requestedWidth, int requestedHeight, int requestedFPS)
        {
            Internal_CreateWebCamTexture(this, "", requestedWidth, requestedHeight, requestedFPS);
        }

        public WebCamTexture(int requestedWidth, int requestedHeight)
        {
            Internal_CreateWebCamTexture(this, "", requestedWidth, requestedHeight, 0);
        }

        public WebCamTexture()
        {
            Internal_CreateWebCamTexture(this, "", 0, 0, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWebCamTexture(WebCamTexture self, string scriptingDevice, int requestedWidth, int requestedHeight,
                                                        int maxFramerate);

        public void Play()
        {
            INTERNAL_CALL_Play(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Play(WebCamTexture self);

        public void Pause()
        {
            INTERNAL_CALL_Pause(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Pause(WebCamTexture self);

        public void Stop()
        {
            INTERNAL_CALL_Stop(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Stop(WebCamTexture self);

        public extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string deviceName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float requestedFPS
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int requestedWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int requestedHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isReadable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void MarkNonReadable();

        public static extern WebCamDevice[] devices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Color GetPixel(int x, int y)
        {
            Color value;
            INTERNAL_CALL_GetPixel(x, y, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetPixel(int x, int y, out Color value);

        public Color[] GetPixels()
        {
            int w = width;
            int h = height;
            return GetPixels(0, 0, w, h);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight);

        public Color32[] GetPixels32()
        {
            return GetPixels32(null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(Color32[] colors);

        public extern int videoRotationAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool videoVerticallyMirrored
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool didUpdateThisFrame
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
