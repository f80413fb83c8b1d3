using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // The first character of a laid-out line and the line's height.
    [StructLayout(LayoutKind.Sequential)]
    public struct UILineInfo
    {
        public int startCharIdx;
        public int height;
    }
}
