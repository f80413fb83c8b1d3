using System;
using System.Text;

namespace RivizAdudiv
{
    // What a layout option sets; other codes are accepted and ignored.
    internal enum LayoutOptionKind
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7
    }

    // A size option an automatic-layout control passes to its entry.
    public sealed class GUILayoutOption
    {
        internal LayoutOptionKind kind;
        // A boxed float, or a boxed int for the two stretch kinds.
        internal object value;

        internal GUILayoutOption(LayoutOptionKind kind, object value)
        {
            this.kind = kind;
            this.value = value;
        }
    }

    // One node of the layout tree: the size range of a control, measured (widths, then heights)
    // and given its rect by its group.
    internal class LayoutEntry
    {
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int stretchWidth;
        public int stretchHeight;
        GUIStyle m_Style = GUIStyle.none;

        internal static readonly Rect placeholderRect = new Rect(0, 0, 1, 1);
        protected static int indent;

        public LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            if (style == null)
                style = GUIStyle.none;
            this.style = style;
        }

        public LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUILayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            ApplyOptions(options);
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value;
                ApplyStyleSettings(value);
            }
        }

        public virtual RectOffset margin
        {
            get { return style.margin; }
        }

        public virtual void CalcWidth()
        {
        }

        public virtual void CalcHeight()
        {
        }

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        protected virtual void ApplyStyleSettings(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0 && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0 && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.kind)
                {
                    case LayoutOptionKind.FixedWidth:
                        minWidth = maxWidth = (float)option.value;
                        stretchWidth = 0;
                        break;
                    case LayoutOptionKind.FixedHeight:
                        minHeight = maxHeight = (float)option.value;
                        stretchHeight = 0;
                        break;
                    case LayoutOptionKind.MinWidth:
                        minWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case LayoutOptionKind.MaxWidth:
                        maxWidth = (float)option.value;
                        if (minWidth > maxWidth)
                            minWidth = maxWidth;
                        stretchWidth = 0;
                        break;
                    case LayoutOptionKind.MinHeight:
                        minHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case LayoutOptionKind.MaxHeight:
                        maxHeight = (float)option.value;
                        if (minHeight > maxHeight)
                            minHeight = maxHeight;
                        stretchHeight = 0;
                        break;
                    case LayoutOptionKind.StretchWidth:
                        stretchWidth = (int)option.value;
                        break;
                    case LayoutOptionKind.StretchHeight:
                        stretchHeight = (int)option.value;
                        break;
                }
            }
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        protected static string Indentation()
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < indent; i++)
                text.Append(".");
            return text.ToString();
        }

        public override string ToString()
        {
            return Indentation() + string.Format("{0} [{1}] x {2}..{3} y {4}..{5}", style != null ? style.name : "(no style)", GetType().Name, rect.xMin, rect.xMax, rect.yMin,
                                                 rect.yMax) +
                   " | width " + minWidth + ".." + maxWidth + (stretchWidth != 0 ? " stretching" : "") + " | height " + minHeight + ".." + maxHeight +
                   (stretchHeight != 0 ? " stretching" : "");
        }
    }

    // Keeps width over height: the height follows the width the group gave.
    internal sealed class AspectLayoutEntry : LayoutEntry
    {
        float aspect;

        public AspectLayoutEntry(float aspect, GUILayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            this.aspect = aspect;
            ApplyOptions(options);
        }

        public override void CalcHeight()
        {
            minHeight = maxHeight = rect.width / aspect;
        }
    }

    // A grid of equal cells, measured once when it is made.
    internal sealed class GridLayoutEntry : LayoutEntry
    {
        int count;
        int xCount;
        float minButtonWidth = -1;
        float maxButtonWidth = -1;
        float minButtonHeight = -1;
        float maxButtonHeight = -1;

        int rows
        {
            get { return count / xCount + (count % xCount != 0 ? 1 : 0); }
        }

        GridLayoutEntry(GUIContent[] contents, int xCount, GUIStyle buttonStyle, GUILayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            count = contents.Length;
            // A grid refuses fewer than one cell a row, as the selection grid does.
            this.xCount = xCount < 1 ? 0 : xCount;
            ApplyStyleSettings(buttonStyle);
            ApplyOptions(options);
            if (this.xCount == 0 || count == 0)
                return;
            float hSpacing = Math.Max(buttonStyle.margin.left, buttonStyle.margin.right) * (this.xCount - 1);
            float vSpacing = Math.Max(buttonStyle.margin.top, buttonStyle.margin.bottom) * (rows - 1);
            if (buttonStyle.fixedWidth != 0)
                minButtonWidth = maxButtonWidth = buttonStyle.fixedWidth;
            if (buttonStyle.fixedHeight != 0)
                minButtonHeight = maxButtonHeight = buttonStyle.fixedHeight;
            if (minButtonWidth == -1)
            {
                if (minWidth != 0)
                    minButtonWidth = (minWidth - hSpacing) / this.xCount;
                if (maxWidth != 0)
                    maxButtonWidth = (maxWidth - hSpacing) / this.xCount;
            }
            if (minButtonHeight == -1)
            {
                if (minHeight != 0)
                    minButtonHeight = (minHeight - vSpacing) / rows;
                if (maxHeight != 0)
                    maxButtonHeight = (maxHeight - vSpacing) / rows;
            }
            if (minButtonHeight == -1 || maxButtonHeight == -1 || minButtonWidth == -1 || maxButtonWidth == -1)
            {
                float cw = 0, ch = 0;
                foreach (GUIContent content in contents)
                {
                    Vector2 size = buttonStyle.CalcSize(content);
                    cw = Math.Max(cw, size.x);
                    ch = Math.Max(ch, size.y);
                }
                if (minButtonWidth == -1)
                    minButtonWidth = maxButtonWidth != -1 ? Math.Min(cw, maxButtonWidth) : cw;
                if (maxButtonWidth == -1)
                    maxButtonWidth = minButtonWidth != -1 ? Math.Max(cw, minButtonWidth) : cw;
                if (minButtonHeight == -1)
                    minButtonHeight = maxButtonHeight != -1 ? Math.Min(ch, maxButtonHeight) : ch;
                if (maxButtonHeight == -1)
                {
                    maxButtonHeight = maxHeight;
                    if (minButtonHeight != -1 && minButtonHeight > maxButtonHeight)
                        maxButtonHeight = minButtonHeight;
                }
            }
            minWidth = minButtonWidth * this.xCount + hSpacing;
            maxWidth = maxButtonWidth * this.xCount + hSpacing;
            minHeight = minButtonHeight * rows + vSpacing;
            maxHeight = maxButtonHeight * rows + vSpacing;
        }

        internal static Rect GetRect(GUIContent[] contents, int xCount, GUIStyle style, GUILayoutOption[] options)
        {
            Rect rect = new Rect(0, 0, 0, 0);
            switch (Event.current.type)
            {
                case EventType.Layout:
                    GUILayoutUtility.current.currentGroup.Add(new GridLayoutEntry(contents, xCount, style, options));
                    break;
                case EventType.Used:
                    return placeholderRect;
                default:
                    rect = GUILayoutUtility.current.currentGroup.GetNext().rect;
                    break;
            }
            return rect;
        }
    }

    // Text that wraps: its height follows the width the group gave, unless a height was given.
    internal sealed class WordWrapLayoutEntry : LayoutEntry
    {
        readonly GUIContent content;
        readonly float forcedMinHeight;
        readonly float forcedMaxHeight;

        public WordWrapLayoutEntry(GUIStyle style, GUIContent content, GUILayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            this.content = new GUIContent(content);
            base.ApplyOptions(options);
            forcedMinHeight = minHeight;
            forcedMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth != 0 && maxWidth != 0)
                return;
            float min, max;
            style.CalcMinMaxWidth(content, out min, out max);
            if (minWidth == 0)
                minWidth = min;
            if (maxWidth == 0)
                maxWidth = max;
        }

        public override void CalcHeight()
        {
            if (forcedMinHeight != 0 && forcedMaxHeight != 0)
                return;
            float height = style.CalcHeight(content, rect.width);
            minHeight = forcedMinHeight != 0 ? forcedMinHeight : height;
            maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : height;
        }
    }
}
