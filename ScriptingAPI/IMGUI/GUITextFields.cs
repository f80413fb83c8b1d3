namespace RivizAdudiv
{
    // Text fields, text areas and password fields: the typing is done by the on-screen keyboard,
    // whose text every repaint copies back until it reports done.
    public partial class GUI
    {
        public static string TextField(Rect position, string text)
        {
            return TextFieldWith(position, text, false, -1, skin.textField);
        }

        public static string TextField(Rect position, string text, int maxLength)
        {
            return TextFieldWith(position, text, false, maxLength, skin.textField);
        }

        public static string TextField(Rect position, string text, GUIStyle style)
        {
            return TextFieldWith(position, text, false, -1, style);
        }

        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextFieldWith(position, text, true, maxLength, style);
        }

        public static string TextArea(Rect position, string text)
        {
            return TextFieldWith(position, text, true, -1, skin.textArea);
        }

        public static string TextArea(Rect position, string text, int maxLength)
        {
            return TextFieldWith(position, text, true, maxLength, skin.textArea);
        }

        public static string TextArea(Rect position, string text, GUIStyle style)
        {
            return TextFieldWith(position, text, true, -1, style);
        }

        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextFieldWith(position, text, false, maxLength, style);
        }

        public static string TextArea(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent edited = GUIContent.Temp(content.text, content.image);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, edited, false, maxLength, style, null, '\0');
            return edited.text;
        }

        static string TextFieldWith(Rect position, string text, bool multiline, int maxLength, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            GUIContent content = GUIContent.Temp(text);
            DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength, GUIStyle style, string secureText,
                                         char maskChar)
        {
            if (maxLength >= 0 && content.text.Length > maxLength)
                content.text = content.text.Substring(0, maxLength);
            GUIUtility.CheckOnGUI();
            TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.SaveBackup();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.ClampCursorIndices();
            Event current = Event.current;
            if (GUIUtility.keyboardControl == id && current.type != EventType.Layout)
                editor.UpdateScrollOffsetIfNeeded();

            switch (current.type)
            {
                case EventType.MouseDown:
                    if (!position.Contains(current.mousePosition))
                        break;
                    GUIUtility.hotControl = id;
                    // The older field's keyboard object is dropped, not closed: there is one keyboard.
                    if (s_HotTextField != -1 && s_HotTextField != id)
                    {
                        TextEditor older = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), s_HotTextField);
                        older.onScreenKeyboard = null;
                    }
                    s_HotTextField = id;
                    if (GUIUtility.keyboardControl != id)
                        GUIUtility.keyboardControl = id;
                    editor.onScreenKeyboard = TouchScreenKeyboard.Open(secureText ?? content.text, TouchScreenKeyboardType.Default, true, multiline,
                                                                       secureText != null);
                    current.Use();
                    break;
                case EventType.Repaint:
                    if (editor.onScreenKeyboard != null)
                    {
                        content.text = editor.onScreenKeyboard.text;
                        if (maxLength >= 0 && content.text.Length > maxLength)
                            content.text = content.text.Substring(0, maxLength);
                        if (editor.onScreenKeyboard.done)
                        {
                            editor.onScreenKeyboard = null;
                            changed = true;
                        }
                    }
                    string shown = content.text;
                    if (secureText != null)
                        content.text = PasswordFieldGetStrToShow(shown, maskChar);
                    style.Draw(position, content, id, false);
                    content.text = shown;
                    break;
            }
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, skin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, skin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }

        // The result is the password argument unless the keyboard edit ended in this call; an
        // earlier change stays reported.
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            GUIContent content = GUIContent.Temp(PasswordFieldGetStrToShow(password, maskChar));
            bool oldChanged = changed;
            changed = false;
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            DoTextField(position, id, content, false, maxLength, style, password, maskChar);
            string result = changed ? content.text : password;
            changed = changed || oldChanged;
            return result;
        }

        // Mask characters where the field is seen (repaint) or pressed, the password itself
        // for every other event.
        internal static string PasswordFieldGetStrToShow(string password, char maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return "".PadRight(password.Length, maskChar);
            return password;
        }
    }
}
