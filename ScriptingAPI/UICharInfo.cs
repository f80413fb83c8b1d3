using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // Where a character of laid-out text starts, and its advance.
    [StructLayout(LayoutKind.Sequential)]
    public struct UICharInfo
    {
        public Vector2 cursorPos;
        public float charWidth;
    }
}
