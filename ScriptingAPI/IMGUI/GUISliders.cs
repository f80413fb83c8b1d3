using System;

namespace RivizAdudiv
{
    // Sliders and scrollbars: sliders whose thumb has a size, with a stepping arrow at each end.
    public partial class GUI
    {
        // A bar style's name plus these names its parts, as the skin's role keys do.
        internal const string kScrollbarThumbSuffix = "Thumb";
        internal const string kScrollbarLeftButtonSuffix = "LeftButton";
        internal const string kScrollbarRightButtonSuffix = "RightButton";
        internal const string kScrollbarUpButtonSuffix = "UpButton";
        internal const string kScrollbarDownButtonSuffix = "DownButton";

        const double kFirstStepMilliseconds = 250;
        const double kStepMilliseconds = 30;

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position));
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.CheckOnGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return Scroller(position, value, size, leftValue, rightValue, skin.horizontalScrollbar, skin.horizontalScrollbarThumb, skin.horizontalScrollbarLeftButton,
                            skin.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            GUISkin current = skin;
            return Scroller(position, value, size, leftValue, rightValue, style, current.GetStyle(style.name + kScrollbarThumbSuffix),
                            current.GetStyle(style.name + kScrollbarLeftButtonSuffix), current.GetStyle(style.name + kScrollbarRightButtonSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return Scroller(position, value, size, topValue, bottomValue, skin.verticalScrollbar, skin.verticalScrollbarThumb, skin.verticalScrollbarUpButton,
                            skin.verticalScrollbarDownButton, false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            GUISkin current = skin;
            return Scroller(position, value, size, topValue, bottomValue, style, current.GetStyle(style.name + kScrollbarThumbSuffix),
                            current.GetStyle(style.name + kScrollbarUpButtonSuffix), current.GetStyle(style.name + kScrollbarDownButtonSuffix), false);
        }

        internal static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, GUIStyle leftButton,
                                       GUIStyle rightButton, bool horiz)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position);
            Rect trough, first, second;
            if (horiz)
            {
                trough = new Rect(position.x + leftButton.fixedWidth, position.y, position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
                first = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                second = new Rect(position.xMax - rightButton.fixedWidth, position.y, rightButton.fixedWidth, position.height);
            }
            else
            {
                trough = new Rect(position.x, position.y + leftButton.fixedHeight, position.width, position.height - leftButton.fixedHeight - rightButton.fixedHeight);
                first = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                second = new Rect(position.x, position.yMax - rightButton.fixedHeight, position.width, rightButton.fixedHeight);
            }
            value = Slider(trough, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            bool wasMouseUp = Event.current.type == EventType.MouseUp;
            float sign = leftValue < rightValue ? 1 : -1;
            if (ScrollStepButton(id, first, leftButton))
                value -= s_ScrollStepSize * sign;
            if (ScrollStepButton(id, second, rightButton))
                value += s_ScrollStepSize * sign;
            // The release that ends an arrow press.
            if (wasMouseUp && Event.current.type == EventType.Used)
                s_ScrollControlId = 0;
            if (leftValue < rightValue)
                return ClampScroll(value, leftValue, rightValue - size);
            return ClampScroll(value, rightValue, leftValue - size);
        }

        // The minimum first: a size larger than the range gives the minimum below it and the
        // far end minus size otherwise.
        static float ClampScroll(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        internal static bool ScrollStepButton(int scrollerID, Rect rect, GUIStyle style)
        {
            bool stepped = false;
            if (DoRepeatButton(rect, GUIContent.none, style, FocusType.Native))
            {
                bool first = s_ScrollControlId != scrollerID;
                s_ScrollControlId = scrollerID;
                DateTime now = ClockSource.now;
                if (first)
                {
                    stepped = true;
                    s_NextScrollStepTime = now.AddMilliseconds(kFirstStepMilliseconds);
                }
                else if (now >= s_NextScrollStepTime)
                {
                    stepped = true;
                    s_NextScrollStepTime = now.AddMilliseconds(kStepMilliseconds);
                }
                if (Event.current.type == EventType.Repaint)
                    InternalRepaintEditorWindow();
            }
            return stepped;
        }
    }
}
