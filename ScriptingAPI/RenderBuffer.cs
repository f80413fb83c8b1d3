using System;

namespace RivizAdudiv
{
    // A colour or depth buffer: the render texture that owns it (0 for none) and the native
    // surface. Filled only by the engine.
    public struct RenderBuffer
    {
#pragma warning disable 649
        internal int m_RenderTextureInstanceID;
        internal IntPtr m_BufferPtr;
#pragma warning restore 649
    }
}
