using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class GUIUtility
    {
        static int s_SkinMode;
        static int s_PassInstanceID;

        internal static int skinMode { get { return s_SkinMode; } }

        // The engine brackets every OnGUI call of a behaviour with BeginGUI and EndGUI, or
        // EndGUIFromException when it threw.
        static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            s_SkinMode = skinMode;
            s_PassInstanceID = instanceID;
            GUI.skin = null;
            if (useGUILayout != 0)
            {
                GUILayoutUtility.SelectCache(instanceID, false);
                GUILayoutUtility.BeginLayout(instanceID);
            }
            GUI.changed = false;
        }

        static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current.type == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.Layout();
                    else if (layoutType == 2)
                        GUILayoutUtility.LayoutToScreenSize();
                }
                // Windows run in between may have selected their own caches.
                GUILayoutUtility.SelectCache(s_PassInstanceID, false);
                GUIContent.ClearStaticCache();
            }
            finally
            {
                Internal_ExitGUI();
            }
        }

        // True when the exception only ended the pass early: it is not reported.
        static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is GUIExitException) && !(exception.InnerException is GUIExitException))
                return false;
            Internal_ExitGUI();
            return true;
        }

        public static void ExitGUI()
        {
            throw new GUIExitException();
        }

        // Controls that need a pass call this first.
        internal static void CheckOnGUI()
        {
            if (Internal_GetGUIDepth() <= 0)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        public static int GetControlID(FocusType focus)
        {
            return GetControlID(0, focus);
        }

        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(contents.hash, focus);
        }

        public static int GetControlID(FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(0, focus, position);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(hint, focus, position);
        }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(contents.hash, focus, position);
        }

        static int Internal_GetNextControlID2(int hint, FocusType focus, Rect rect)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, ref rect);
        }

        public static object GetStateObject(Type t, int controlID)
        {
            return GUIStateObjectCache.GetStateObject(t, controlID);
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            return GUIStateObjectCache.QueryStateObject(t, controlID);
        }

        internal static GUISkin GetDefaultSkin()
        {
            return Internal_GetDefaultSkin(s_SkinMode);
        }

        // Null when the built-in object is no skin.
        internal static GUISkin GetBuiltinSkin(int skin)
        {
            return Internal_GetBuiltinSkin(skin) as GUISkin;
        }

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint);
        }

        // The rect at another corner, its size kept.
        static Rect WithCorner(Rect rect, Vector2 corner)
        {
            rect.x = corner.x;
            rect.y = corner.y;
            return rect;
        }

        internal static Rect GUIToScreenRect(Rect guiRect)
        {
            return WithCorner(guiRect, GUIToScreenPoint(new Vector2(guiRect.x, guiRect.y)));
        }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint);
        }

        public static Rect ScreenToGUIRect(Rect screenRect)
        {
            return WithCorner(screenRect, ScreenToGUIPoint(new Vector2(screenRect.x, screenRect.y)));
        }

        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 saved = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.Euler(0, 0, angle), Vector3.one) *
                          Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one);
            GUI.matrix = m * saved;
        }

        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 saved = GUI.matrix;
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                          Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one);
            GUI.matrix = m * saved;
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
        static extern object Internal_GetBuiltinSkin(int skin);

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
