namespace RivizAdudiv
{
    // Windows: registered for the pass here, ordered and run by the native window manager.
    public partial class GUI
    {
        static GUIStyle SkinWindow()
        {
            return skin.window;
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text) { return DoWindow(id, clientRect, func, GUIContent.Temp(text), SkinWindow(), skin, true); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image) { return DoWindow(id, clientRect, func, GUIContent.Temp(image), SkinWindow(), skin, true); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content) { return DoWindow(id, clientRect, func, content, SkinWindow(), skin, true); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style) { return DoWindow(id, clientRect, func, GUIContent.Temp(text), style, skin, true); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style) { return DoWindow(id, clientRect, func, GUIContent.Temp(image), style, skin, true); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style) { return DoWindow(id, clientRect, func, title, style, skin, true); }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text) { return DoModalWindow(id, clientRect, func, GUIContent.Temp(text), SkinWindow(), skin); }
        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image) { return DoModalWindow(id, clientRect, func, GUIContent.Temp(image), SkinWindow(), skin); }
        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content) { return DoModalWindow(id, clientRect, func, content, SkinWindow(), skin); }
        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style) { return DoModalWindow(id, clientRect, func, GUIContent.Temp(text), style, skin); }
        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style) { return DoModalWindow(id, clientRect, func, GUIContent.Temp(image), style, skin); }
        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style) { return DoModalWindow(id, clientRect, func, content, style, skin); }

        internal static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin, bool forceRectOnLayout)
        {
            Rect value;
            INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, skin, forceRectOnLayout, out value);
            return value;
        }

        internal static Rect DoModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style, GUISkin skin)
        {
            Rect value;
            INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, style, skin, out value);
            return value;
        }

        // The native window manager runs a window's function through this, with the window's
        // skin and, on the layout event, the window's own layout group.
        static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width, float height, GUIStyle style)
        {
            GUILayoutUtility.SelectCache(id, true);
            GUISkin oldSkin = GUI.skin;
            if (Event.current.type == EventType.Layout)
            {
                if (forceRect != 0)
                    GUILayoutUtility.BeginWindowLayout(id, style, new GUILayoutOption[] { GUILayout.Width(width), GUILayout.Height(height) });
                else
                    GUILayoutUtility.BeginWindowLayout(id, style, null);
            }
            GUI.skin = skin;
            func(id);
            if (Event.current.type == EventType.Layout)
                GUILayoutUtility.Layout();
            GUI.skin = oldSkin;
        }

        // The part of the window, in its own coordinates, by which it is dragged.
        public static void DragWindow(Rect position)
        {
            INTERNAL_CALL_DragWindow(ref position);
        }

        public static void DragWindow()
        {
            DragWindow(new Rect(0, 0, 10000, 10000));
        }

        // The window passes leave the caller's layout groups and matrix as they were.
        internal static void BeginWindows(int skinMode, int editorWindowInstanceID)
        {
            GUILayoutUtility.LayoutCache cache = GUILayoutUtility.current;
            LayoutGroup currentGroup = cache.currentGroup;
            System.Collections.Generic.Stack<LayoutGroup> groupStack = cache.groupStack;
            LayoutGroup windowsGroup = cache.windowsGroup;
            Matrix4x4 savedMatrix = matrix;
            Internal_BeginWindows();
            matrix = savedMatrix;
            cache.currentGroup = currentGroup;
            cache.groupStack = groupStack;
            cache.windowsGroup = windowsGroup;
        }

        internal static void EndWindows()
        {
            GUILayoutUtility.LayoutCache cache = GUILayoutUtility.current;
            LayoutGroup currentGroup = cache.currentGroup;
            System.Collections.Generic.Stack<LayoutGroup> groupStack = cache.groupStack;
            LayoutGroup windowsGroup = cache.windowsGroup;
            Internal_EndWindows();
            cache.currentGroup = currentGroup;
            cache.groupStack = groupStack;
            cache.windowsGroup = windowsGroup;
        }
    }
}
