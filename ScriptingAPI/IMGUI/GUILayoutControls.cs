namespace RivizAdudiv
{
    // Text fields, toolbars, grids, sliders and scrollbars placed by the layout engine.
    public partial class GUILayout
    {
        // Measured with the trough style, these give a bar its default thickness.
        const string kHorizontalSample = "mmmm";
        const string kVerticalSliderSample = "m\nm\nm\nm";
        const string kVerticalScrollbarSample = "m\nm\nm\nm\nm";

        public static string TextField(string text, params GUILayoutOption[] options) { return DoTextField(text, -1, false, GUI.skin.textField, options); }
        public static string TextField(string text, int maxLength, params GUILayoutOption[] options) { return DoTextField(text, maxLength, false, GUI.skin.textField, options); }
        public static string TextField(string text, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, -1, false, style, options); }
        public static string TextField(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, maxLength, true, style, options); }

        public static string TextArea(string text, params GUILayoutOption[] options) { return DoTextField(text, -1, true, GUI.skin.textArea, options); }
        public static string TextArea(string text, int maxLength, params GUILayoutOption[] options) { return DoTextField(text, maxLength, true, GUI.skin.textArea, options); }
        public static string TextArea(string text, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, -1, true, style, options); }
        public static string TextArea(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, maxLength, true, style, options); }

        // A focused field is measured with the composition being typed, and edits without it.
        static string DoTextField(string text, int maxLength, bool multiline, GUIStyle style, GUILayoutOption[] options)
        {
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            GUIContent content = GUIContent.Temp(text);
            bool focused = GUIUtility.keyboardControl == id;
            if (focused)
                content.text = text + Input.compositionString;
            Rect rect = GUILayoutUtility.GetRect(content, style, options);
            if (focused)
                content.text = text;
            GUI.DoTextField(rect, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        public static string PasswordField(string password, char maskChar, params GUILayoutOption[] options) { return PasswordField(password, maskChar, -1, GUI.skin.textField, options); }
        public static string PasswordField(string password, char maskChar, int maxLength, params GUILayoutOption[] options) { return PasswordField(password, maskChar, maxLength, GUI.skin.textField, options); }
        public static string PasswordField(string password, char maskChar, GUIStyle style, params GUILayoutOption[] options) { return PasswordField(password, maskChar, -1, style, options); }

        // Always measured with the skin's text field, whatever it is drawn with.
        public static string PasswordField(string password, char maskChar, int maxLength, GUIStyle style, params GUILayoutOption[] options)
        {
            GUIContent content = GUIContent.Temp(GUI.PasswordFieldGetStrToShow(password, maskChar));
            Rect rect = GUILayoutUtility.GetRect(content, GUI.skin.textField, options);
            return GUI.PasswordField(rect, password, maskChar, maxLength, style);
        }

        public static int Toolbar(int selected, string[] texts, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(texts), GUI.skin.button, options); }
        public static int Toolbar(int selected, Texture[] images, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(images), GUI.skin.button, options); }
        public static int Toolbar(int selected, GUIContent[] content, params GUILayoutOption[] options) { return Toolbar(selected, content, GUI.skin.button, options); }
        public static int Toolbar(int selected, string[] texts, GUIStyle style, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(texts), style, options); }
        public static int Toolbar(int selected, Texture[] images, GUIStyle style, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(images), style, options); }

        // The row is as wide as its widest button times the count, plus the margins between
        // the variants.
        public static int Toolbar(int selected, GUIContent[] contents, GUIStyle style, params GUILayoutOption[] options)
        {
            GUIStyle first, middle, last;
            GUI.FindVariantStyles(ref style, out first, out middle, out last, GUI.kToolbarFirstSuffix, GUI.kToolbarMiddleSuffix, GUI.kToolbarLastSuffix);
            int count = contents.Length;
            Vector2 size = Vector2.zero;
            GUIStyle current = count > 1 ? first : style;
            GUIStyle next = count > 1 ? middle : style;
            GUIStyle end = count > 1 ? last : style;
            int spacing = current.margin.left;
            for (int i = 0; i < count; i++)
            {
                if (i == count - 2)
                {
                    current = next;
                    next = end;
                }
                if (i == count - 1)
                    current = end;
                Vector2 s = current.CalcSize(contents[i]);
                if (s.x > size.x)
                    size.x = s.x;
                if (s.y > size.y)
                    size.y = s.y;
                if (i == count - 1)
                    spacing += current.margin.right;
                else
                    spacing += System.Math.Max(current.margin.right, next.margin.left);
            }
            size.x = size.x * count + spacing;
            Rect rect = GUILayoutUtility.GetRect(size.x, size.y, style, options);
            return GUI.Toolbar(rect, selected, contents, style);
        }

        public static int SelectionGrid(int selected, string[] texts, int xCount, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(texts), xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, Texture[] images, int xCount, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(images), xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, GUIContent[] content, int xCount, params GUILayoutOption[] options) { return SelectionGrid(selected, content, xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, string[] texts, int xCount, GUIStyle style, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(texts), xCount, style, options); }
        public static int SelectionGrid(int selected, Texture[] images, int xCount, GUIStyle style, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(images), xCount, style, options); }

        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.SelectionGrid(GridLayoutEntry.GetRect(contents, xCount, style, options), selected, contents, xCount, style);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            return DoHorizontalSlider(value, leftValue, rightValue, GUI.skin.horizontalSlider, GUI.skin.horizontalSliderThumb, options);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, params GUILayoutOption[] options)
        {
            return DoHorizontalSlider(value, leftValue, rightValue, slider, thumb, options);
        }

        static float DoHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, GUILayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.GetRect(GUIContent.Temp(kHorizontalSample), slider, options);
            return GUI.HorizontalSlider(rect, value, leftValue, rightValue, slider, thumb);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            return DoVerticalSlider(value, topValue, bottomValue, GUI.skin.verticalSlider, GUI.skin.verticalSliderThumb, options);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb, params GUILayoutOption[] options)
        {
            return DoVerticalSlider(value, topValue, bottomValue, slider, thumb, options);
        }

        static float DoVerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb, GUILayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.GetRect(GUIContent.Temp(kVerticalSliderSample), slider, options);
            return GUI.VerticalSlider(rect, value, topValue, bottomValue, slider, thumb);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            return DoHorizontalScrollbar(value, size, leftValue, rightValue, GUI.skin.horizontalScrollbar, options);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoHorizontalScrollbar(value, size, leftValue, rightValue, style, options);
        }

        static float DoHorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle style, GUILayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.GetRect(GUIContent.Temp(kHorizontalSample), style, options);
            return GUI.HorizontalScrollbar(rect, value, size, leftValue, rightValue, style);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            return DoVerticalScrollbar(value, size, topValue, bottomValue, GUI.skin.verticalScrollbar, options);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoVerticalScrollbar(value, size, topValue, bottomValue, style, options);
        }

        static float DoVerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle style, GUILayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.GetRect(GUIContent.Temp(kVerticalScrollbarSample), style, options);
            return GUI.VerticalScrollbar(rect, value, size, topValue, bottomValue, style);
        }
    }
}
