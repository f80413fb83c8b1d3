using System;
using System.Collections;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Text and password fields inside a pass the test opens; the texts they return are kept
    // here from pass to pass, as a behaviour keeps them.
    public static class TextFieldCalls
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;
        static readonly Rect s_RectA = new Rect(0, 0, 100, 20);
        static readonly Rect s_RectB = new Rect(0, 30, 100, 20);
        static string s_A = "";
        static string s_B = "";
        static string s_Password = "iii";

        static int HotTextField()
        {
            return (int)typeof(GUI).GetProperty("hotTextField", kAny).GetValue(null, null);
        }

        // The field at the control ID: "A" (top), "B" (below) or what the ID is.
        static string Name(int id)
        {
            TextEditor editor = (TextEditor)GUIUtility.QueryStateObject(typeof(TextEditor), id);
            if (editor == null)
                return id.ToString();
            return editor.position.y == 0 ? "A" : "B";
        }

        static string Keyboards()
        {
            string which = "";
            IDictionary cache = (IDictionary)typeof(GUIUtility).Assembly.GetType("RivizAdudiv.GUIStateObjectCache").GetField("s_StateCache", kAny).GetValue(null);
            foreach (DictionaryEntry entry in cache)
            {
                TextEditor editor = entry.Value as TextEditor;
                if (editor != null && editor.onScreenKeyboard != null)
                    which += editor.position.y == 0 ? "A" : "B";
            }
            return which.Length == 0 ? "none" : which;
        }

        // "A|B changed hot keyboard-control hot-text-field keyboards" after one pass of two fields.
        public static string Two()
        {
            GUI.changed = false;
            GUIStyle style = new GUIStyle();
            s_A = GUI.TextField(s_RectA, s_A, style);
            s_B = GUI.TextField(s_RectB, s_B, style);
            return s_A + "|" + s_B + " " + GUI.changed + " " + Name(GUIUtility.hotControl) + " " + Name(GUIUtility.keyboardControl) + " " +
                   Name(HotTextField()) + " " + Keyboards();
        }

        // One overload of the table, pressed or repainted: 0 TextField(string, style),
        // 1 TextField(string, int, style), 2 TextArea(string, style), 3 TextArea(string, int,
        // style), 4 TextArea(content, int, style).
        public static string Overload(int which, int maxLength)
        {
            GUIStyle style = new GUIStyle();
            string text = "abcdef";
            switch (which)
            {
                case 0: return GUI.TextField(s_RectA, text, style);
                case 1: return GUI.TextField(s_RectA, text, maxLength, style);
                case 2: return GUI.TextArea(s_RectA, text, style);
                case 3: return GUI.TextArea(s_RectA, text, maxLength, style);
                default: return GUI.TextArea(s_RectA, new GUIContent(text), maxLength, style);
            }
        }

        // "result changed content" of a password field, with GUI.changed as given before it.
        public static string Password(bool changedBefore)
        {
            GUI.changed = changedBefore;
            GUIStyle style = new GUIStyle();
            string result = GUI.PasswordField(s_RectA, s_Password, '*', -1, style);
            string shared = ((GUIContent)typeof(GUIContent).GetField("s_Text", kAny).GetValue(null)).text;
            s_Password = result;
            return result + " " + GUI.changed + " " + shared;
        }

        public static string Mask(string password)
        {
            return (string)typeof(GUI).GetMethod("PasswordFieldGetStrToShow", kAny).Invoke(null, new object[] { password, '#' });
        }
    }
}
