using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public enum CursorMode
    {
        Auto = 0,
        ForceSoftware = 1
    }

    // The hardware cursor's image; nothing draws it on this platform.
    public sealed class Cursor
    {
        public Cursor()
        {
        }

        public static void SetCursor(Texture2D texture, CursorMode cursorMode)
        {
            SetCursor(texture, Vector2.zero, cursorMode);
        }

        // A null or destroyed texture gives the default cursor; the mode is not used.
        public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode cursorMode)
        {
            INTERNAL_CALL_SetCursor(texture, ref hotspot, cursorMode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode cursorMode);
    }
}
