using System;

namespace RivizAdudiv
{
    // The state of one scroll view, kept per control ID: what it showed last and the scroll it
    // wants its caller to take at the next BeginScrollView.
    internal sealed class ScrollViewRecord
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool apply;

        public void ScrollTo(Rect position)
        {
            ScrollTowards(position, float.PositiveInfinity);
        }

        // True when a scroll is needed; it moves at most maxDelta.
        public bool ScrollTowards(Rect position, float maxDelta)
        {
            Vector2 needed = ScrollNeeded(position);
            if (needed.sqrMagnitude < 0.0001f)
                return false;
            if (maxDelta == 0)
                return true;
            if (needed.magnitude > maxDelta)
                needed = needed.normalized * maxDelta;
            scrollPosition += needed;
            apply = true;
            return true;
        }

        public Vector2 ScrollNeeded(Rect position)
        {
            Rect shown = visibleRect;
            shown.x += scrollPosition.x;
            shown.y += scrollPosition.y;
            // A rect wider (or taller) than the visible part is centred.
            float excess = position.width - visibleRect.width;
            if (excess > 0)
            {
                position.width -= excess;
                position.x += excess * 0.5f;
            }
            excess = position.height - visibleRect.height;
            if (excess > 0)
            {
                position.height -= excess;
                position.y += excess * 0.5f;
            }
            Vector2 needed = Vector2.zero;
            if (position.xMax > shown.xMax)
                needed.x += position.xMax - shown.xMax;
            else if (position.x < shown.x)
                needed.x -= shown.x - position.x;
            if (position.yMax > shown.yMax)
                needed.y += position.yMax - shown.yMax;
            else if (position.y < shown.y)
                needed.y -= shown.y - position.y;
            float maxWidth = Mathf.Max(viewRect.width, visibleRect.width);
            float maxHeight = Mathf.Max(viewRect.height, visibleRect.height);
            needed.x = Mathf.Clamp(needed.x, viewRect.xMin - scrollPosition.x, maxWidth + viewRect.xMin - visibleRect.width - scrollPosition.x);
            needed.y = Mathf.Clamp(needed.y, viewRect.yMin - scrollPosition.y, maxHeight + viewRect.yMin - visibleRect.height - scrollPosition.y);
            return needed;
        }
    }
}
