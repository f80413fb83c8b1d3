namespace RivizAdudiv
{
    // Areas at an explicit rectangle, scroll views and windows whose content is laid out.
    public partial class GUILayout
    {
        // BeginScrollView(position, style) finds its bars by the style's name plus these.
        internal const string kScrollViewVerticalSuffix = "VerticalBar";
        internal const string kScrollViewHorizontalSuffix = "HorizontalBar";

        public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, string text) { BeginArea(screenRect, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, Texture image) { BeginArea(screenRect, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIContent content) { BeginArea(screenRect, content, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIStyle style) { BeginArea(screenRect, GUIContent.none, style); }
        public static void BeginArea(Rect screenRect, string text, GUIStyle style) { BeginArea(screenRect, GUIContent.Temp(text), style); }
        public static void BeginArea(Rect screenRect, Texture image, GUIStyle style) { BeginArea(screenRect, GUIContent.Temp(image), style); }

        // The layout pass sizes the area; its corner is always the one given.
        public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            LayoutGroup group = GUILayoutUtility.BeginArea(style, typeof(LayoutGroup));
            if (Event.current.type == EventType.Layout)
            {
                group.resetCoords = true;
                group.minWidth = group.maxWidth = screenRect.width;
                group.minHeight = group.maxHeight = screenRect.height;
                group.rect = Rect.MinMaxRect(screenRect.x, screenRect.y, group.rect.x + group.rect.width, group.rect.y + group.rect.height);
            }
            GUI.BeginGroup(group.rect, content, style);
        }

        // On a used event nothing is popped: neither the group nor the clip of the begin.
        public static void EndArea()
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type == EventType.Used)
                return;
            GUILayoutUtility.current.groupStack.Pop();
            GUILayoutUtility.current.currentGroup = GUILayoutUtility.current.groupStack.Peek();
            GUI.EndGroup();
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, GUI.skin.horizontalScrollbar, GUI.skin.verticalScrollbar, GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, GUI.skin.horizontalScrollbar, GUI.skin.verticalScrollbar,
                                   GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar, GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, GUI.skin.scrollView,
                                   options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style)
        {
            return BeginScrollView(scrollPosition, style, null);
        }

        // The bars are the skin's styles named after the view's, or the skin's own bars.
        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style, params GUILayoutOption[] options)
        {
            string name = style.name;
            GUIStyle vertical = GUI.skin.FindStyle(name + kScrollViewVerticalSuffix) ?? GUI.skin.verticalScrollbar;
            GUIStyle horizontal = GUI.skin.FindStyle(name + kScrollViewHorizontalSuffix) ?? GUI.skin.horizontalScrollbar;
            return BeginScrollView(scrollPosition, false, false, horizontal, vertical, style, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar, GUIStyle background, params GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            ScrollLayoutGroup group = (ScrollLayoutGroup)GUILayoutUtility.BeginGroup(background, null, typeof(ScrollLayoutGroup));
            if (Event.current.type == EventType.Layout)
            {
                group.resetCoords = true;
                group.isVertical = true;
                group.stretchWidth = 1;
                group.stretchHeight = 1;
                group.verticalScrollbar = verticalScrollbar;
                group.horizontalScrollbar = horizontalScrollbar;
                group.needsVerticalScrollbar = alwaysShowVertical;
                group.needsHorizontalScrollbar = alwaysShowHorizontal;
                group.ApplyOptions(options);
            }
            return GUI.BeginScrollView(group.rect, scrollPosition, new Rect(0, 0, group.clientWidth, group.clientHeight), alwaysShowHorizontal,
                                       alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        public static void EndScrollView(bool handleScrollWheel)
        {
            GUILayoutUtility.EndGroup();
            GUI.EndScrollView(handleScrollWheel);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, params GUILayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Temp(text), GUI.skin.window, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, params GUILayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Temp(image), GUI.skin.window, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, params GUILayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, content, GUI.skin.window, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Temp(text), style, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Temp(image), style, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, content, style, options);
        }

        static Rect DoWindow(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            LayoutWindowRunner runner = new LayoutWindowRunner(func, screenRect, content, options, style);
            return GUI.Window(id, screenRect, runner.DoWindow, content, style);
        }
    }

    // The window function of a layout window: sets up the window's group, then runs the
    // caller's function. Lives as long as the window manager keeps the pass's delegate.
    internal sealed class LayoutWindowRunner
    {
        readonly GUI.WindowFunction m_Func;
        readonly GUILayoutOption[] m_Options;
        readonly GUIStyle m_Style;
        readonly Rect m_ScreenRect;

        public LayoutWindowRunner(GUI.WindowFunction func, Rect screenRect, GUIContent content, GUILayoutOption[] options, GUIStyle style)
        {
            m_Func = func;
            m_ScreenRect = screenRect;
            m_Options = options;
            m_Style = style;
        }

        // The rectangle first, then the options, so an option overrides it.
        public void DoWindow(int windowID)
        {
            LayoutGroup group = GUILayoutUtility.current.currentGroup;
            if (Event.current.type == EventType.Layout)
            {
                group.resetCoords = true;
                group.rect = m_ScreenRect;
                if (m_Options != null)
                    group.ApplyOptions(m_Options);
                group.isWindow = true;
                group.windowID = windowID;
                group.style = m_Style;
            }
            else
            {
                group.ResetCursor();
            }
            m_Func(windowID);
        }
    }
}
