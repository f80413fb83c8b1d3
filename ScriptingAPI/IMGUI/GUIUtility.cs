using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class GUIUtility
    {
        // The engine brackets every OnGUI call of a behaviour with these. The skin and the
        // layout cache they select come with the skins and the layout.
        static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
        }

        static void EndGUI(int layoutType)
        {
        }

        // True when the exception only ended the pass early: it is not reported.
        static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            return exception is GUIExitException || exception.InnerException is GUIExitException;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, FocusType focus);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focus, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPermanentControlID();

        // The control that has the mouse (0 for none).
        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHotControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetHotControl(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();

        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        internal static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUISkin Internal_GetDefaultSkin(int skinMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_GetBuiltinSkin(int skin);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetGUIDepth();

        internal static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool hasModalWindow
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        internal static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }

    // Thrown to end the current GUI pass at once, without an error.
    public sealed class GUIExitException : Exception
    {
    }
}
