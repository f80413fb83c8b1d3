using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class GUILayoutUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect Internal_GetWindowRect(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Rect GetWindowsBounds();
    }
}
