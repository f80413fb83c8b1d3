using System;

namespace RivizAdudiv
{
    // Groups: what is drawn between BeginGroup and EndGroup has the group's corner as origin and
    // is clipped to it. Scroll views show a larger view rect through their position, with bars.
    public partial class GUI
    {
        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Native);
            // A bare group neither draws nor takes the mouse.
            if (!ReferenceEquals(content, GUIContent.none) || !ReferenceEquals(style, GUIStyle.none))
            {
                Event current = Event.current;
                if (current.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(current.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup()
        {
            GUIClip.Pop();
        }

        const float kScrollWheelStep = 20;

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, skin.horizontalScrollbar, skin.verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, skin.horizontalScrollbar, skin.verticalScrollbar,
                                   skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar, skin.scrollView);
        }

        // No background.
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, null);
        }

        // The IDs one bar takes when it is not shown, so those inside the view stay the same.
        static void TakeBarIDs()
        {
            GUIUtility.GetControlID(s_SliderHash, FocusType.Native);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Native);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Native);
        }

        static float Round(float value)
        {
            return (float)Math.Round((double)value);
        }

        internal static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ScrollviewHash, FocusType.Native);
            ScrollViewRecord record = (ScrollViewRecord)GUIUtility.GetStateObject(typeof(ScrollViewRecord), id);
            if (record.apply)
            {
                scrollPosition = record.scrollPosition;
                record.apply = false;
            }
            record.position = position;
            record.scrollPosition = scrollPosition;
            record.viewRect = viewRect;
            record.visibleRect = new Rect(viewRect.x, viewRect.y, position.width, position.height);
            s_ScrollViewStates.Push(record);
            Rect screenRect = position;
            Event current = Event.current;
            if (current.type == EventType.Layout)
            {
                TakeBarIDs();
                TakeBarIDs();
            }
            else if (current.type != EventType.Used)
            {
                bool needsHorizontal = alwaysShowHorizontal;
                bool needsVertical = alwaysShowVertical;
                // The visible rect adds the bar's margin: kept as it is.
                if (needsHorizontal || viewRect.width > screenRect.width)
                {
                    record.visibleRect.height = position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                    screenRect.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                    needsHorizontal = true;
                }
                if (needsVertical || viewRect.height > screenRect.height)
                {
                    record.visibleRect.width = position.width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    screenRect.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    needsVertical = true;
                    if (!needsHorizontal && viewRect.width > screenRect.width)
                    {
                        record.visibleRect.height = position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        screenRect.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        needsHorizontal = true;
                    }
                }
                if (current.type == EventType.Repaint && background != null && !ReferenceEquals(background, GUIStyle.none))
                    background.Draw(position, GUIContent.none, position.Contains(current.mousePosition), false, needsHorizontal && needsVertical, false);
                if (needsHorizontal && !ReferenceEquals(horizontalScrollbar, GUIStyle.none))
                    scrollPosition.x = HorizontalScrollbar(new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight, screenRect.width, horizontalScrollbar.fixedHeight),
                                                           scrollPosition.x, screenRect.width, 0, viewRect.width, horizontalScrollbar);
                else
                {
                    TakeBarIDs();
                    scrollPosition.x = !ReferenceEquals(horizontalScrollbar, GUIStyle.none) ? 0 : Mathf.Clamp(scrollPosition.x, 0, Mathf.Max(viewRect.width - position.width, 0));
                }
                if (needsVertical && !ReferenceEquals(verticalScrollbar, GUIStyle.none))
                    scrollPosition.y = VerticalScrollbar(new Rect(screenRect.xMax + verticalScrollbar.margin.left, screenRect.y, verticalScrollbar.fixedWidth, screenRect.height),
                                                         scrollPosition.y, screenRect.height, 0, viewRect.height, verticalScrollbar);
                else
                {
                    TakeBarIDs();
                    scrollPosition.y = !ReferenceEquals(verticalScrollbar, GUIStyle.none) ? 0 : Mathf.Clamp(scrollPosition.y, 0, Mathf.Max(viewRect.height - position.height, 0));
                }
            }
            GUIClip.Push(screenRect, new Vector2(Round(-scrollPosition.x - viewRect.x), Round(-scrollPosition.y - viewRect.y)), Vector2.zero, false);
            return scrollPosition;
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        public static void EndScrollView(bool handleScrollWheel)
        {
            ScrollViewRecord record = s_ScrollViewStates.Peek();
            GUIUtility.CheckOnGUI();
            GUIClip.Pop();
            s_ScrollViewStates.Pop();
            Event current = Event.current;
            if (handleScrollWheel && current.type == EventType.ScrollWheel && record.position.Contains(current.mousePosition))
            {
                record.scrollPosition.x = Mathf.Clamp(record.scrollPosition.x + current.delta.x * kScrollWheelStep, 0, record.viewRect.width - record.visibleRect.width);
                record.scrollPosition.y = Mathf.Clamp(record.scrollPosition.y + current.delta.y * kScrollWheelStep, 0, record.viewRect.height - record.visibleRect.height);
                record.apply = true;
                current.Use();
            }
        }

        internal static ScrollViewRecord GetTopScrollView()
        {
            return s_ScrollViewStates.Count != 0 ? s_ScrollViewStates.Peek() : null;
        }

        public static void ScrollTo(Rect position)
        {
            ScrollViewRecord top = GetTopScrollView();
            if (top != null)
                top.ScrollTo(position);
        }

        public static bool ScrollTowards(Rect position, float maxDelta)
        {
            ScrollViewRecord top = GetTopScrollView();
            return top != null && top.ScrollTowards(position, maxDelta);
        }
    }
}
