using System;

namespace RivizAdudiv
{
    // The current local time for the GUI's repeat timing. Tests install a fixed time.
    internal static class ClockSource
    {
        static DateTime? s_Fixed;

        internal static DateTime now
        {
            get { return s_Fixed.HasValue ? s_Fixed.Value : DateTime.Now; }
        }

        // Null goes back to the wall clock.
        internal static void SetFixedNow(DateTime? time)
        {
            s_Fixed = time;
        }
    }

    // The drag of one slider control, kept between events by the state-object store.
    internal sealed class SliderState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }

    // One slider control for one event: drags, pages while held in the trough, draws, and
    // answers the slider's new value.
    internal struct SliderHandler
    {
        const float kMinimumSelection = 12;
        const double kFirstRepeatMilliseconds = 250;
        const double kRepeatMilliseconds = 30;

        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle slider;
        readonly GUIStyle thumb;
        readonly bool horiz;
        readonly int id;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.slider = slider;
            this.thumb = thumb;
            this.horiz = horiz;
            this.id = id;
        }

        public float Handle()
        {
            if (slider == null || thumb == null)
                return currentValue;
            switch (EventTypeForControl())
            {
                case EventType.MouseDown:
                    return MouseDown();
                case EventType.MouseDrag:
                    return MouseDrag();
                case EventType.MouseUp:
                    return MouseUp();
                case EventType.Repaint:
                    return Repaint();
                default:
                    return currentValue;
            }
        }

        float MouseDown()
        {
            if (!position.Contains(CurrentEvent().mousePosition) || IsEmpty())
                return currentValue;
            GUI.scrollTroughSide = 0;
            GUIUtility.hotControl = id;
            CurrentEvent().Use();
            if (ThumbSelectionRect().Contains(CurrentEvent().mousePosition))
            {
                StartDragging(ClampedValue());
                return currentValue;
            }
            GUI.changed = true;
            if (SupportsPaging())
            {
                SliderState().isDragging = false;
                GUI.nextScrollStepTime = ClockSource.now.AddMilliseconds(kFirstRepeatMilliseconds);
                GUI.scrollTroughSide = TroughSide();
                return PageValue();
            }
            // A trough no longer than its padding and thumb has no value per pixel.
            if (!HasPixelsPerValue())
            {
                StartDragging(ClampedValue());
                return ClampedValue();
            }
            float value = ValueForMouse();
            StartDragging(value);
            return Clamp(value);
        }

        float MouseDrag()
        {
            if (GUIUtility.hotControl != id)
                return currentValue;
            SliderState state = SliderState();
            if (!state.isDragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent().Use();
            if (!HasPixelsPerValue())
                return ClampedValue();
            float deltaPixels = MouseAlong() - state.dragStartPos;
            return Clamp(state.dragStartValue + deltaPixels / PixelsPerValue());
        }

        float MouseUp()
        {
            if (GUIUtility.hotControl == id)
            {
                CurrentEvent().Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float Repaint()
        {
            slider.Draw(position, GUIContent.none, id);
            thumb.Draw(ThumbRect(), GUIContent.none, id);
            if (GUIUtility.hotControl != id || !position.Contains(CurrentEvent().mousePosition) || IsEmpty())
                return currentValue;
            if (ThumbRect().Contains(CurrentEvent().mousePosition))
            {
                // The paging has reached the thumb.
                if (GUI.scrollTroughSide != 0)
                    GUIUtility.hotControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            if (ClockSource.now < GUI.nextScrollStepTime)
                return currentValue;
            if (TroughSide() != GUI.scrollTroughSide)
                return currentValue;
            GUI.nextScrollStepTime = ClockSource.now.AddMilliseconds(kRepeatMilliseconds);
            if (SupportsPaging())
            {
                SliderState().isDragging = false;
                GUI.changed = true;
                return PageValue();
            }
            return ClampedValue();
        }

        float PageValue()
        {
            int sign = start > end ? -1 : 1;
            float value = MouseAlong() > PageUpBound() ? currentValue + size * sign * 0.9f : currentValue - size * sign * 0.9f;
            return Clamp(value);
        }

        float PageUpBound()
        {
            Rect thumbRect = ThumbRect();
            return horiz ? thumbRect.xMax - position.x : thumbRect.yMax - position.y;
        }

        Event CurrentEvent()
        {
            return Event.current;
        }

        EventType EventTypeForControl()
        {
            return CurrentEvent().GetTypeForControl(id);
        }

        // In the control's coordinates, without taking the position off.
        int TroughSide()
        {
            Vector2 mouse = CurrentEvent().mousePosition;
            Rect thumbRect = ThumbRect();
            return (horiz ? mouse.x > thumbRect.x : mouse.y > thumbRect.y) ? 1 : -1;
        }

        bool IsEmpty()
        {
            return start == end;
        }

        bool SupportsPaging()
        {
            return size != 0 && GUI.usePageScrollbars;
        }

        float ValueForMouse()
        {
            Rect thumbRect = ThumbRect();
            float half = (horiz ? thumbRect.width : thumbRect.height) * 0.5f;
            return (MouseAlong() - half) / PixelsPerValue() + start - size * 0.5f;
        }

        float Clamp(float value)
        {
            return Mathf.Clamp(value, MinValue(), MaxValue());
        }

        Rect ThumbSelectionRect()
        {
            Rect rect = ThumbRect();
            if (rect.width < kMinimumSelection)
            {
                rect.x -= (kMinimumSelection - rect.width) / 2;
                rect.width = kMinimumSelection;
            }
            if (rect.height < kMinimumSelection)
            {
                rect.y -= (kMinimumSelection - rect.height) / 2;
                rect.height = kMinimumSelection;
            }
            return rect;
        }

        void StartDragging(float dragStartValue)
        {
            SliderState state = SliderState();
            state.dragStartPos = MouseAlong();
            state.dragStartValue = dragStartValue;
            state.isDragging = true;
        }

        SliderState SliderState()
        {
            return (SliderState)GUIUtility.GetStateObject(typeof(SliderState), id);
        }

        internal Rect ThumbRect()
        {
            return horiz ? ThumbRectAcross() : ThumbRectDown();
        }

        Rect ThumbRectDown()
        {
            float ppv = PixelsPerValue();
            RectOffset p = slider.padding;
            float v = ClampedValue();
            if (start < end)
                return new Rect(position.x + p.left, (v - start) * ppv + position.y + p.top, position.width - p.horizontal, size * ppv + ThumbSize());
            return new Rect(position.x + p.left, (v + size - start) * ppv + position.y + p.top, position.width - p.horizontal, size * -ppv + ThumbSize());
        }

        Rect ThumbRectAcross()
        {
            float ppv = PixelsPerValue();
            RectOffset p = slider.padding;
            float v = ClampedValue();
            if (start < end)
                return new Rect((v - start) * ppv + position.x + p.left, position.y + p.top, size * ppv + ThumbSize(), position.height - p.vertical);
            return new Rect((v + size - start) * ppv + position.x + p.left, position.y + p.top, size * -ppv + ThumbSize(), position.height - p.vertical);
        }

        float ClampedValue()
        {
            return Clamp(currentValue);
        }

        float MouseAlong()
        {
            Vector2 mouse = CurrentEvent().mousePosition;
            return horiz ? mouse.x - position.x : mouse.y - position.y;
        }

        // Negative when the range runs backwards.
        float PixelsPerValue()
        {
            RectOffset p = slider.padding;
            if (horiz)
                return (position.width - p.horizontal - ThumbSize()) / (end - start);
            return (position.height - p.vertical - ThumbSize()) / (end - start);
        }

        bool HasPixelsPerValue()
        {
            float ppv = PixelsPerValue();
            return ppv != 0 && !float.IsNaN(ppv) && !float.IsInfinity(ppv);
        }

        float ThumbSize()
        {
            if (horiz)
                return thumb.fixedWidth != 0 ? thumb.fixedWidth : thumb.padding.horizontal;
            return thumb.fixedHeight != 0 ? thumb.fixedHeight : thumb.padding.vertical;
        }

        float MaxValue()
        {
            return Mathf.Max(start, end) - size;
        }

        float MinValue()
        {
            return Mathf.Min(start, end);
        }
    }
}
