using System;

namespace RivizAdudiv
{
    public class GUI
    {
        public delegate void WindowFunction(int id);

        // The native window manager runs a window's function through this.
        static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width, float height, GUIStyle style)
        {
            throw new NotImplementedException("GUI.CallWindowDelegate arrives with the immediate-mode GUI");
        }
    }
}
