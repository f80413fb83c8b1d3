using System;

namespace RivizAdudiv
{
    // Toolbars and selection grids: one control over a grid of buttons, one of them selected.
    public partial class GUI
    {
        // A skin's toolbar variants are named after the style plus these.
        internal const string kToolbarFirstSuffix = " first";
        internal const string kToolbarMiddleSuffix = " middle";
        internal const string kToolbarLastSuffix = " last";

        static GUIStyle SkinButton()
        {
            return SkinStyle(s => s.button);
        }

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, GUIContent.Temp(texts), SkinButton()); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, GUIContent.Temp(images), SkinButton()); }
        public static int Toolbar(Rect position, int selected, GUIContent[] content) { return Toolbar(position, selected, content, SkinButton()); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(images), style); }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            FindVariantStyles(ref style, out first, out middle, out last, kToolbarFirstSuffix, kToolbarMiddleSuffix, kToolbarLastSuffix);
            return DoButtonGrid(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] content, int xCount) { return SelectionGrid(position, selected, content, xCount, null); }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, style); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, style); }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = skin.button;
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        // A missing middle variant is the style itself; missing ends are the middle one.
        internal static void FindVariantStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last, string firstSuffix,
                                               string middleSuffix, string lastSuffix)
        {
            if (style == null)
                style = skin.button;
            string name = style.name;
            middle = skin.FindStyle(name + middleSuffix) ?? style;
            first = skin.FindStyle(name + firstSuffix) ?? middle;
            last = skin.FindStyle(name + lastSuffix) ?? middle;
        }

        // The horizontal gaps of one row together.
        internal static int CalcGridSpacing(int xCount, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Math.Max(first.margin.right, last.margin.left);
            int inner = Math.Max(middle.margin.left, middle.margin.right);
            return Math.Max(first.margin.right, middle.margin.left) + Math.Max(middle.margin.right, last.margin.left) + inner * (xCount - 3);
        }

        internal static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style, GUIStyle first, GUIStyle middle,
                                         GUIStyle last)
        {
            GUIUtility.CheckOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            if (xCount <= 0)
            {
                Debug.LogWarning("A button grid needs a positive number of columns");
                return selected;
            }
            int id = GUIUtility.GetControlID(s_ButtonGridHash, FocusType.Passive, position);
            int rows = count / xCount + (count % xCount != 0 ? 1 : 0);
            float hSpacing = CalcGridSpacing(xCount, style, first, middle, last);
            float vSpacing = Math.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float elemWidth = (position.width - hSpacing) / xCount;
            float elemHeight = (position.height - vSpacing) / rows;
            if (style.fixedWidth != 0)
                elemWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                elemHeight = style.fixedHeight;

            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(current.mousePosition))
                    {
                        Rect[] rects = CalcGridRects(position, count, xCount, elemWidth, elemHeight, style, first, middle, last, false);
                        if (HitTestGrid(rects, current.mousePosition, true) != -1)
                        {
                            GUIUtility.hotControl = id;
                            current.Use();
                        }
                    }
                    return selected;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                        current.Use();
                    return selected;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return selected;
                    GUIUtility.hotControl = 0;
                    current.Use();
                    changed = true;
                    return HitTestGrid(CalcGridRects(position, count, xCount, elemWidth, elemHeight, style, first, middle, last, false), current.mousePosition,
                                       true);
                case EventType.Repaint:
                    DrawButtonGrid(position, selected, contents, xCount, elemWidth, elemHeight, style, first, middle, last, id);
                    return selected;
                default:
                    return selected;
            }
        }

        // The selected button is drawn last, over its neighbours' margins.
        static void DrawButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, float elemWidth, float elemHeight, GUIStyle style,
                                   GUIStyle first, GUIStyle middle, GUIStyle last, int id)
        {
            Event current = Event.current;
            int count = contents.Length;
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
            Rect local = new Rect(0, 0, position.width, position.height);
            Rect[] rects = CalcGridRects(local, count, xCount, elemWidth, elemHeight, style, first, middle, last, false);
            bool isHot = GUIUtility.hotControl == id;
            int hover = HitTestGrid(rects, current.mousePosition, isHot);
            GUIUtility.mouseUsed = GUIUtility.mouseUsed || local.Contains(current.mousePosition);
            bool hoverAllowed = (enabled || isHot) && (isHot || GUIUtility.hotControl == 0);
            GUIStyle selectedStyle = null;
            for (int i = 0; i < count; i++)
            {
                GUIStyle buttonStyle = i == 0 ? first : middle;
                if (i == count - 1)
                    buttonStyle = last;
                if (count == 1)
                    buttonStyle = style;
                if (i == selected)
                {
                    selectedStyle = buttonStyle;
                    continue;
                }
                buttonStyle.Draw(rects[i], contents[i], i == hover && hoverAllowed, isHot && enabled, false, false);
            }
            if (selected >= 0 && selected < count)
                selectedStyle.Draw(rects[selected], contents[selected], selected == hover && hoverAllowed, isHot, true, false);
            if (hover >= 0)
                tooltip = contents[hover].tooltip;
            GUIClip.Pop();
        }

        // Every gap uses the first style's right margin against the next style's left one.
        internal static Rect[] CalcGridRects(Rect position, int count, int xCount, float elemWidth, float elemHeight, GUIStyle style, GUIStyle first,
                                             GUIStyle middle, GUIStyle last, bool addBorders)
        {
            Rect[] rects = new Rect[count];
            float x = position.x;
            float y = position.y;
            int column = 0;
            GUIStyle currentStyle = count > 1 ? first : style;
            for (int i = 0; i < count; i++)
            {
                Rect r = new Rect(x, y, elemWidth, elemHeight);
                if (addBorders)
                    r = currentStyle.margin.Add(r);
                float left = Mathf.Round(r.x);
                r.width = Mathf.Round(r.x + r.width) - left;
                r.x = left;
                rects[i] = r;
                GUIStyle nextStyle = i == count - 2 ? last : middle;
                x += elemWidth + Math.Max(currentStyle.margin.right, nextStyle.margin.left);
                column++;
                if (column >= xCount)
                {
                    column = 0;
                    y += elemHeight + Math.Max(style.margin.top, style.margin.bottom);
                    x = position.x;
                }
            }
            return rects;
        }

        // The first rect holding the point, else (when asked) the nearest one.
        internal static int HitTestGrid(Rect[] rects, Vector2 point, bool findNearest)
        {
            for (int i = 0; i < rects.Length; i++)
            {
                if (rects[i].Contains(point))
                    return i;
            }
            if (!findNearest)
                return -1;
            float best = 10000000;
            int nearest = -1;
            for (int i = 0; i < rects.Length; i++)
            {
                Rect r = rects[i];
                Vector2 closest = new Vector2(Mathf.Clamp(point.x, r.x, r.x + r.width), Mathf.Clamp(point.y, r.y, r.y + r.height));
                float distance = (point - closest).sqrMagnitude;
                if (distance < best)
                {
                    best = distance;
                    nearest = i;
                }
            }
            return nearest;
        }
    }
}
