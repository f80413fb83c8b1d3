using System;
using System.Collections.Generic;
using System.Text;

namespace RivizAdudiv
{
    // An inner node of the layout tree: stacks its entries vertically or horizontally, collapsing
    // neighbouring margins, and hands their rects out in order in the passes after the layout.
    internal class LayoutGroup : LayoutEntry
    {
        public List<LayoutEntry> entries = new List<LayoutEntry>();
        public bool isVertical = true;
        // Set by areas and automatic-layout windows.
#pragma warning disable 649
        public bool resetCoords;
        public bool isWindow;
#pragma warning restore 649
        public int windowID = -1;
        public int cursor;
        protected int stretchableCountX = 100;
        protected int stretchableCountY = 100;
        protected bool heightOptionGiven;
        protected bool widthOptionGiven;
        protected float childMinWidth = 100;
        protected float childMaxWidth = 100;
        protected float childMinHeight = 100;
        protected float childMaxHeight = 100;
        readonly RectOffset m_Margin = new RectOffset();

        public LayoutGroup()
            : base(0, 0, 0, 0, GUIStyle.none)
        {
        }

        public LayoutGroup(GUIStyle style, GUILayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            if (options != null)
                ApplyOptions(options);
            CopyMargin(style.margin);
        }

        void CopyMargin(RectOffset from)
        {
            m_Margin.left = from.left;
            m_Margin.right = from.right;
            m_Margin.top = from.top;
            m_Margin.bottom = from.bottom;
        }

        // The group's own margin: copied from its style or absorbed from its children.
        public override RectOffset margin
        {
            get { return m_Margin; }
        }

        protected override void ApplyStyleSettings(GUIStyle style)
        {
            base.ApplyStyleSettings(style);
            CopyMargin(style.margin);
        }

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyOptions(options);
            foreach (GUILayoutOption option in options)
            {
                switch (option.kind)
                {
                    case LayoutOptionKind.FixedWidth:
                    case LayoutOptionKind.MinWidth:
                    case LayoutOptionKind.MaxWidth:
                        widthOptionGiven = true;
                        break;
                    case LayoutOptionKind.FixedHeight:
                    case LayoutOptionKind.MinHeight:
                    case LayoutOptionKind.MaxHeight:
                        heightOptionGiven = true;
                        break;
                }
            }
        }

        public void Add(LayoutEntry entry)
        {
            entries.Add(entry);
        }

        public void ResetCursor()
        {
            cursor = 0;
        }

        ArgumentException Mismatch()
        {
            return new ArgumentException("Getting control " + cursor + "'s position in a group with only " + entries.Count + " controls when doing " + Event.current.rawType +
                                         "; the layout pass asked for fewer rectangles than this pass");
        }

        public LayoutEntry GetNext()
        {
            if (cursor >= entries.Count)
                throw Mismatch();
            return entries[cursor++];
        }

        public Rect PeekNext()
        {
            if (cursor >= entries.Count)
                throw Mismatch();
            return entries[cursor].rect;
        }

        public Rect GetLast()
        {
            if (cursor == 0)
            {
                Debug.LogError("You cannot call GetLast immediately after beginning a group.");
                return placeholderRect;
            }
            if (cursor > entries.Count)
            {
                Debug.LogError("Getting control " + cursor + "'s position in a group with only " + entries.Count + " controls when doing " + Event.current.type);
                return placeholderRect;
            }
            return entries[cursor - 1].rect;
        }

        static bool IsSpacer(LayoutEntry entry)
        {
            return GUILayoutUtility.IsSpaceStyle(entry.style);
        }

        static float Clamp(float v, float lo, float hi)
        {
            return v < lo ? lo : hi < v ? hi : v;
        }

        static float Lerp(float a, float b, float t)
        {
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            return a + (b - a) * t;
        }

        // The runtime's rounding of the float value: halves to even.
        static float Round(float v)
        {
            return (float)Math.Round((double)v);
        }

        bool UsesPadding(bool crossOptionGiven)
        {
            return !ReferenceEquals(style, GUIStyle.none) || crossOptionGiven;
        }

        public override void CalcWidth()
        {
            RectOffset pad = style.padding;
            if (entries.Count == 0)
            {
                maxWidth = minWidth = pad.horizontal;
                return;
            }
            childMinWidth = 0;
            childMaxWidth = 0;
            int leftMarginMin = 0, rightMarginMin = 0;
            stretchableCountX = 0;
            if (isVertical)
            {
                bool first = true;
                foreach (LayoutEntry child in entries)
                {
                    child.CalcWidth();
                    RectOffset m = child.margin;
                    if (!IsSpacer(child))
                    {
                        if (first)
                        {
                            leftMarginMin = m.left;
                            rightMarginMin = m.right;
                            first = false;
                        }
                        else
                        {
                            leftMarginMin = Math.Min(m.left, leftMarginMin);
                            rightMarginMin = Math.Min(m.right, rightMarginMin);
                        }
                        childMinWidth = Math.Max(child.minWidth + m.horizontal, childMinWidth);
                        childMaxWidth = Math.Max(child.maxWidth + m.horizontal, childMaxWidth);
                    }
                    stretchableCountX += child.stretchWidth;
                }
                childMinWidth -= leftMarginMin + rightMarginMin;
                childMaxWidth -= leftMarginMin + rightMarginMin;
            }
            else
            {
                int lastMargin = 0;
                bool first = true;
                foreach (LayoutEntry child in entries)
                {
                    child.CalcWidth();
                    RectOffset m = child.margin;
                    if (!IsSpacer(child))
                    {
                        int gap = first ? 0 : Math.Max(m.left, lastMargin);
                        first = false;
                        childMinWidth += child.minWidth + gap;
                        childMaxWidth += child.maxWidth + gap;
                        lastMargin = m.right;
                    }
                    else
                    {
                        childMinWidth += child.minWidth;
                        childMaxWidth += child.maxWidth;
                    }
                    stretchableCountX += child.stretchWidth;
                }
                leftMarginMin = entries[0].margin.left;
                rightMarginMin = lastMargin;
            }
            float padLeft, padRight;
            if (UsesPadding(heightOptionGiven))
            {
                padLeft = Math.Max(pad.left, leftMarginMin);
                padRight = Math.Max(pad.right, rightMarginMin);
            }
            else
            {
                margin.left = leftMarginMin;
                margin.right = rightMarginMin;
                padLeft = padRight = 0;
            }
            minWidth = Math.Max(minWidth, childMinWidth + padLeft + padRight);
            if (maxWidth == 0)
            {
                stretchWidth += stretchableCountX + (style.stretchWidth ? 1 : 0);
                maxWidth = childMaxWidth + padLeft + padRight;
            }
            else
                stretchWidth = 0;
            maxWidth = Math.Max(maxWidth, minWidth);
            if (style.fixedWidth != 0)
            {
                maxWidth = minWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        public override void CalcHeight()
        {
            RectOffset pad = style.padding;
            if (entries.Count == 0)
            {
                maxHeight = minHeight = pad.vertical;
                return;
            }
            childMinHeight = 0;
            childMaxHeight = 0;
            int topMarginMin = 0, bottomMarginMin = 0;
            stretchableCountY = 0;
            if (isVertical)
            {
                int lastMargin = 0;
                bool first = true;
                foreach (LayoutEntry child in entries)
                {
                    child.CalcHeight();
                    RectOffset m = child.margin;
                    if (!IsSpacer(child))
                    {
                        int gap = first ? 0 : Math.Max(m.top, lastMargin);
                        first = false;
                        childMinHeight += child.minHeight + gap;
                        childMaxHeight += child.maxHeight + gap;
                        lastMargin = m.bottom;
                    }
                    else
                    {
                        childMinHeight += child.minHeight;
                        childMaxHeight += child.maxHeight;
                    }
                    stretchableCountY += child.stretchHeight;
                }
                topMarginMin = entries[0].margin.top;
                bottomMarginMin = lastMargin;
            }
            else
            {
                bool first = true;
                foreach (LayoutEntry child in entries)
                {
                    child.CalcHeight();
                    RectOffset m = child.margin;
                    if (!IsSpacer(child))
                    {
                        if (first)
                        {
                            topMarginMin = m.top;
                            bottomMarginMin = m.bottom;
                            first = false;
                        }
                        else
                        {
                            topMarginMin = Math.Min(m.top, topMarginMin);
                            bottomMarginMin = Math.Min(m.bottom, bottomMarginMin);
                        }
                        childMinHeight = Math.Max(child.minHeight, childMinHeight);
                        childMaxHeight = Math.Max(child.maxHeight, childMaxHeight);
                    }
                    stretchableCountY += child.stretchHeight;
                }
            }
            float padTop, padBottom;
            if (UsesPadding(widthOptionGiven))
            {
                padTop = Math.Max(pad.top, topMarginMin);
                padBottom = Math.Max(pad.bottom, bottomMarginMin);
            }
            else
            {
                margin.top = topMarginMin;
                margin.bottom = bottomMarginMin;
                padTop = padBottom = 0;
            }
            minHeight = Math.Max(minHeight, childMinHeight + padTop + padBottom);
            if (maxHeight == 0)
            {
                stretchHeight += stretchableCountY + (style.stretchHeight ? 1 : 0);
                maxHeight = childMaxHeight + padTop + padBottom;
            }
            else
                stretchHeight = 0;
            maxHeight = Math.Max(maxHeight, minHeight);
            if (style.fixedHeight != 0)
            {
                maxHeight = minHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            if (resetCoords)
                x = 0;
            RectOffset pad = style.padding;
            if (isVertical)
            {
                if (!ReferenceEquals(style, GUIStyle.none))
                {
                    foreach (LayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        float offsetLeft = Math.Max(m.left, pad.left);
                        float childX = x + offsetLeft;
                        float childWidth = width - Math.Max(m.right, pad.right) - offsetLeft;
                        child.SetHorizontal(childX, child.stretchWidth != 0 ? childWidth : Clamp(childWidth, child.minWidth, child.maxWidth));
                    }
                }
                else
                {
                    float x2 = x - margin.left;
                    float width2 = width + margin.horizontal;
                    foreach (LayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        float childWidth = width2 - m.horizontal;
                        child.SetHorizontal(x2 + m.left, child.stretchWidth != 0 ? childWidth : Clamp(childWidth, child.minWidth, child.maxWidth));
                    }
                }
                return;
            }
            if (!ReferenceEquals(style, GUIStyle.none))
            {
                float padLeft = pad.left, padRight = pad.right;
                if (entries.Count != 0)
                {
                    padLeft = Math.Max(padLeft, entries[0].margin.left);
                    padRight = Math.Max(padRight, entries[entries.Count - 1].margin.right);
                }
                x += padLeft;
                width -= padLeft + padRight;
            }
            float t = 0;
            if (childMinWidth != childMaxWidth)
                t = Clamp((width - childMinWidth) / (childMaxWidth - childMinWidth), 0, 1);
            float extra = 0;
            if (width > childMaxWidth && stretchableCountX > 0)
                extra = (width - childMaxWidth) / stretchableCountX;
            int lastMargin = 0;
            bool first = true;
            foreach (LayoutEntry child in entries)
            {
                float w = Lerp(child.minWidth, child.maxWidth, t) + extra * child.stretchWidth;
                if (!IsSpacer(child))
                {
                    RectOffset m = child.margin;
                    int gap = first ? 0 : m.left;
                    first = false;
                    x += Math.Max(gap, lastMargin);
                    lastMargin = m.right;
                }
                child.SetHorizontal(Round(x), Round(w));
                x += w;
            }
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            if (entries.Count == 0)
                return;
            if (resetCoords)
                y = 0;
            RectOffset pad = style.padding;
            if (!isVertical)
            {
                if (!ReferenceEquals(style, GUIStyle.none))
                {
                    foreach (LayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        float offsetTop = Math.Max(m.top, pad.top);
                        float childY = y + offsetTop;
                        float childHeight = height - Math.Max(m.bottom, pad.bottom) - offsetTop;
                        child.SetVertical(childY, child.stretchHeight != 0 ? childHeight : Clamp(childHeight, child.minHeight, child.maxHeight));
                    }
                }
                else
                {
                    float y2 = y - margin.top;
                    float height2 = height + margin.vertical;
                    foreach (LayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        float childHeight = height2 - m.vertical;
                        child.SetVertical(y2 + m.top, child.stretchHeight != 0 ? childHeight : Clamp(childHeight, child.minHeight, child.maxHeight));
                    }
                }
                return;
            }
            if (!ReferenceEquals(style, GUIStyle.none))
            {
                float padTop = Math.Max(pad.top, entries[0].margin.top);
                float padBottom = Math.Max(pad.bottom, entries[entries.Count - 1].margin.bottom);
                y += padTop;
                height -= padTop + padBottom;
            }
            float t = 0;
            if (childMinHeight != childMaxHeight)
                t = Clamp((height - childMinHeight) / (childMaxHeight - childMinHeight), 0, 1);
            float extra = 0;
            if (height > childMaxHeight && stretchableCountY > 0)
                extra = (height - childMaxHeight) / stretchableCountY;
            int lastMargin = 0;
            bool first = true;
            foreach (LayoutEntry child in entries)
            {
                float h = Lerp(child.minHeight, child.maxHeight, t) + extra * child.stretchHeight;
                if (!IsSpacer(child))
                {
                    RectOffset m = child.margin;
                    int gap = first ? 0 : m.top;
                    first = false;
                    y += Math.Max(gap, lastMargin);
                    lastMargin = m.bottom;
                }
                child.SetVertical(Round(y), Round(h));
                y += h;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder(base.ToString() + " <" + childMinHeight + ">\n");
            string own = Indentation();
            indent += 4;
            foreach (LayoutEntry child in entries)
                text.Append(child.ToString() + "\n");
            indent -= 4;
            return text.Append(own + "[end]").ToString();
        }
    }

    // A vertical group whose content may be larger than the room it gets: it records the content
    // size for its scroll view and whether bars are needed.
    internal sealed class ScrollLayoutGroup : LayoutGroup
    {
        // Set by the layout scroll view.
#pragma warning disable 649
        public GUIStyle horizontalScrollbar;
        public GUIStyle verticalScrollbar;
#pragma warning restore 649
        public float calcMinWidth;
        public float calcMaxWidth;
        public float calcMinHeight;
        public float calcMaxHeight;
        public float clientWidth;
        public float clientHeight;
        public bool allowHorizontalScroll = true;
        public bool allowVerticalScroll = true;
        public bool needsHorizontalScrollbar;
#pragma warning disable 649
        public bool needsVerticalScrollbar;
#pragma warning restore 649

        public override void CalcWidth()
        {
            float givenMin = minWidth, givenMax = maxWidth;
            if (allowHorizontalScroll)
            {
                minWidth = 0;
                maxWidth = 0;
            }
            base.CalcWidth();
            calcMinWidth = minWidth;
            calcMaxWidth = maxWidth;
            if (!allowHorizontalScroll)
                return;
            // A scrolling axis asks its parent for at most 32 units unless a minimum was given.
            if (minWidth > 32)
                minWidth = 32;
            if (givenMin != 0)
                minWidth = givenMin;
            if (givenMax != 0)
            {
                maxWidth = givenMax;
                stretchWidth = 0;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            float clientW = needsVerticalScrollbar ? width - verticalScrollbar.fixedWidth - verticalScrollbar.margin.left : width;
            if (allowHorizontalScroll && clientW < calcMinWidth)
            {
                needsHorizontalScrollbar = true;
                minWidth = calcMinWidth;
                maxWidth = calcMaxWidth;
                base.SetHorizontal(x, calcMinWidth);
                rect.width = width;
                clientWidth = calcMinWidth;
                return;
            }
            needsHorizontalScrollbar = false;
            if (allowHorizontalScroll)
            {
                minWidth = calcMinWidth;
                maxWidth = calcMaxWidth;
            }
            base.SetHorizontal(x, clientW);
            rect.width = width;
            clientWidth = clientW;
        }

        public override void CalcHeight()
        {
            float givenMin = minHeight, givenMax = maxHeight;
            if (allowVerticalScroll)
            {
                minHeight = 0;
                maxHeight = 0;
            }
            base.CalcHeight();
            calcMinHeight = minHeight;
            calcMaxHeight = maxHeight;
            if (needsHorizontalScrollbar)
            {
                float bar = horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                minHeight += bar;
                maxHeight += bar;
            }
            if (!allowVerticalScroll)
                return;
            if (minHeight > 32)
                minHeight = 32;
            if (givenMin != 0)
                minHeight = givenMin;
            if (givenMax != 0)
            {
                maxHeight = givenMax;
                stretchHeight = 0;
            }
        }

        public override void SetVertical(float y, float height)
        {
            float clientH = needsHorizontalScrollbar ? height - horizontalScrollbar.fixedHeight - horizontalScrollbar.margin.top : height;
            if (allowVerticalScroll && clientH < calcMinHeight)
            {
                if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
                {
                    // Measured again at the width left beside the vertical bar.
                    clientWidth = rect.width - verticalScrollbar.fixedWidth - verticalScrollbar.margin.left;
                    if (clientWidth < calcMinWidth)
                        clientWidth = calcMinWidth;
                    float outerWidth = rect.width;
                    SetHorizontal(rect.x, clientWidth);
                    CalcHeight();
                    rect.width = outerWidth;
                }
                float savedMin = minHeight, savedMax = maxHeight;
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
                base.SetVertical(y, calcMinHeight);
                minHeight = savedMin;
                maxHeight = savedMax;
                rect.height = height;
                clientHeight = calcMinHeight;
                return;
            }
            if (allowVerticalScroll)
            {
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
            }
            base.SetVertical(y, clientH);
            rect.height = height;
            clientHeight = clientH;
        }
    }
}
