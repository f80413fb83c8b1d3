using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // One vertex of laid-out UI text: 24 bytes, as the engine writes them.
    [StructLayout(LayoutKind.Sequential)]
    public struct UIVertex
    {
        public Vector3 position;
        public Color32 color;
        public Vector2 uv;
    }
}
