using System;
using System.Collections;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The text editor called directly, over a style on the engine's default font; internal
    // members are reached by name.
    public static class TextEditorCalls
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;

        static string Buffer
        {
            get { return (string)typeof(GUIUtility).GetProperty("systemCopyBuffer", kAny).GetValue(null, null); }
            set { typeof(GUIUtility).GetProperty("systemCopyBuffer", kAny).SetValue(null, value, null); }
        }

        // Padding 4 left and right, 2 top and bottom.
        static GUIStyle PaddedStyle()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(4, 4, 2, 2);
            return style;
        }

        static TextEditor E(string text, int cursor, int select)
        {
            TextEditor editor = new TextEditor();
            editor.style = PaddedStyle();
            editor.position = new Rect(0, 0, 200, 100);
            editor.content.text = text;
            editor.cursorIndex = cursor;
            editor.selectIndex = select;
            // Not the keyboard control (0), so clamping does not focus it.
            editor.controlID = 77;
            return editor;
        }

        static string S(TextEditor e)
        {
            return e.content.text + " " + e.cursorIndex + " " + e.selectIndex;
        }

        static string V(Vector2 v)
        {
            return Raised.F(v.x) + "," + Raised.F(v.y);
        }

        // The local point over column i of a line (advance 8, padding 4, lines of 16).
        static Vector2 Over(int i, int line = 0)
        {
            return new Vector2(4 + 8 * i, 5 + 16 * line);
        }

        public static string Edits()
        {
            string r = "";
            TextEditor e = E("abc", 1, 1);
            e.SelectAll();
            r += e.cursorIndex + " " + e.selectIndex + " " + e.SelectedText + " " + e.altCursorIndex;
            e = E("abc", 0, 0);
            r += "|" + e.Backspace() + " " + S(e);
            e = E("abc", 2, 2);
            r += "|" + e.Backspace() + " " + S(e);
            e = E("abc", 3, 3);
            r += "|" + e.Delete() + " " + S(e);
            e = E("abc", 3, 3);
            r += "|" + e.DeleteWordForward();
            e = E("ab\ncd", 2, 2);
            r += "|" + e.DeleteWordForward() + " " + S(e).Replace("\n", "/");
            e = E("ab\ncd", 5, 5);
            r += "|" + e.DeleteLineBack() + " " + S(e).Replace("\n", "/");
            r += "|" + e.DeleteLineBack();
            e = E("abc", 1, 2);
            e.ReplaceSelection("xy");
            r += "|" + S(e) + " " + e.scrollUpdatePending;
            // "de" dropped after the "f": the text moves, the caret lands on the drop index.
            e = E("abcdefg", 3, 5);
            e.altCursorIndex = 6;
            e.MoveSelectionToAltCursor();
            r += "|" + S(e) + " " + e.altCursorIndex;
            e = E("abcdefg", 5, 3);
            e.altCursorIndex = 0;
            e.MoveSelectionToAltCursor();
            r += "|" + S(e);
            e = E("abc", 1, 2);
            e.MoveSelectionToAltCursor();
            r += "|" + S(e);
            e = E("abc", 7, 1);
            r += "|" + e.SelectedText + " " + e.cursorIndex;
            return r;
        }

        public static string Clipboard()
        {
            string r = "";
            Buffer = "keep";
            TextEditor p = E("secret", 0, 6);
            p.isPasswordField = true;
            p.Copy();
            r += Buffer + " " + p.Cut() + " " + S(p);
            TextEditor e = E("abc", 0, 2);
            e.Copy();
            r += "|" + Buffer + " " + e.CanPaste();
            r += "|" + e.Cut() + " " + S(e);
            e = E("c", 1, 1);
            r += "|" + e.Paste() + " " + S(e);
            Buffer = "";
            r += "|" + e.Paste() + " " + e.CanPaste() + " " + S(e);
            e = E("abc", 1, 2);
            e.SaveBackup();
            e.ReplaceSelection("zz");
            e.cursorIndex = 0;
            e.Undo();
            r += "|" + S(e);
            return r;
        }

        public static string Focus()
        {
            string r = "";
            TextEditor m = E("abc", 2, 2);
            m.multiline = true;
            m.OnFocus();
            r += m.cursorIndex + " " + m.selectIndex + " " + m.hasFocus;
            TextEditor s = E("abc", 2, 2);
            s.OnFocus();
            r += "|" + s.cursorIndex + " " + s.selectIndex + " " + s.hasFocus;

            // The keyboard control moves away: focus and scroll go; the ends come inside the text;
            // the alt cursor is lowered, never raised.
            GUIUtility.keyboardControl = 5;
            TextEditor c = E("abc", 9, -2);
            c.controlID = 5;
            c.hasFocus = true;
            c.scrollOffset = new Vector2(3, 4);
            c.altCursorIndex = 10;
            GUIUtility.keyboardControl = 6;
            c.ClampCursorIndices();
            r += "|" + c.hasFocus + " " + V(c.scrollOffset) + " " + c.cursorIndex + " " + c.selectIndex + " " + c.altCursorIndex;
            c.altCursorIndex = 1;
            c.ClampCursorIndices();
            r += " " + c.altCursorIndex;
            // And back: the single-line editor takes the focus and selects everything.
            c.cursorIndex = c.selectIndex = 1;
            GUIUtility.keyboardControl = 5;
            c.ClampCursorIndices();
            r += "|" + c.hasFocus + " " + c.cursorIndex + " " + c.selectIndex;
            return r;
        }

        // "x,y" of the scroll offset after one update, from a given offset.
        static string Scrolled(string text, int cursor, float width, float height, Vector2 from)
        {
            TextEditor e = E(text, cursor, cursor);
            e.position = new Rect(0, 0, width, height);
            e.scrollOffset = from;
            e.UpdateScrollOffset();
            return V(e.scrollOffset);
        }

        public static string Scroll()
        {
            string r = "";
            // 9 characters of 8 and a narrow "i" of 4 (76 + 8 padding) in 40: the caret at the end
            // (4 + 76) shows at the view's right edge (32 wide).
            r += Scrolled("abcdefghij", 10, 40, 20, Vector2.zero);
            r += "|" + Scrolled("abcdefghij", 0, 40, 20, new Vector2(52, 0));
            // 28 + 8 = 36 is narrower than the control (40), not than its view (32): no scroll.
            r += "|" + Scrolled("abci", 4, 40, 20, new Vector2(10, 0));
            // Three lines of 16 (52 with padding) in 22 (view 18): the third line shows.
            r += "|" + Scrolled("a\nb\nc", 5, 40, 22, Vector2.zero);
            r += "|" + Scrolled("a\nb\nc", 0, 40, 22, new Vector2(0, -30));
            // One line (20 with padding) in 22: its view (18) is the smaller, so it scrolls, but
            // never below 0.
            r += "|" + Scrolled("ab", 2, 40, 22, new Vector2(0, -3));
            return r;
        }

        public static string Moves()
        {
            string r = "";
            TextEditor e = E("abcdef", 5, 2);
            e.MoveLeft();
            r += e.cursorIndex + " " + e.selectIndex;
            e = E("abcdef", 5, 2);
            e.MoveRight();
            r += "|" + e.cursorIndex + " " + e.selectIndex;
            // Up from line 2: the index one pixel above the caret, on line 1.
            e = E("ab\ncd", 4, 4);
            e.altCursorIndex = 2;
            e.MoveUp();
            r += "|" + e.cursorIndex + " " + e.altCursorIndex;
            e = E("ab\ncd", 0, 0);
            e.altCursorIndex = 2;
            e.MoveUp();
            r += "|" + e.cursorIndex + " " + e.altCursorIndex;
            e = E("ab\ncd", 1, 1);
            e.altCursorIndex = 2;
            e.MoveDown();
            r += "|" + e.cursorIndex + " " + e.altCursorIndex;
            e = E("ab\ncd", 4, 4);
            e.scrollOffset = new Vector2(9, 9);
            e.MoveLineStart();
            r += "|" + e.cursorIndex + " " + e.selectIndex + " " + V(e.scrollOffset);
            e = E("ab\ncd", 1, 1);
            e.MoveLineEnd();
            r += "|" + e.cursorIndex;
            e = E("ab\ncd", 5, 1);
            e.MoveParagraphForward();
            r += "|" + e.cursorIndex + " " + e.selectIndex;
            e = E("ab\ncd\nef", 7, 7);
            e.MoveParagraphBackward();
            r += "|" + e.cursorIndex;
            e = E("ab cd", 0, 0);
            r += "|" + e.FindStartOfNextWord(0) + " " + e.FindNextWordEnd(0) + " " + e.FindPrevWordStart(5);
            e = E("a\rb", 0, 0);
            r += " " + e.FindStartOfNextWord(1);
            e = E("a\tb", 0, 0);
            r += " " + e.FindStartOfNextWord(1);
            e = E("ab  ", 4, 4);
            r += " " + e.FindStartOfPreviousWord(4);
            e = E("ab.,cd", 0, 0);
            r += " " + e.FindStartOfNextWord(2) + " " + e.FindEndOfClassification(3, -1) + " " + e.FindEndOfClassification(9, 1);
            e = E("", 0, 3);
            e.SelectCurrentWord();
            r += "|" + e.cursorIndex + " " + e.selectIndex + " " + e.justSelectedWord;
            e = E("ab cd", 4, 4);
            e.SelectCurrentWord();
            r += " " + e.cursorIndex + " " + e.selectIndex + " " + e.justSelectedWord;
            e.SelectLeft();
            r += " " + e.cursorIndex + " " + e.selectIndex;
            e = E("ab cd", 0, 1);
            e.SelectWordRight();
            r += "|" + e.cursorIndex + " " + e.selectIndex;
            e = E("ab cd", 5, 4);
            e.SelectWordLeft();
            r += " " + e.cursorIndex + " " + e.selectIndex;
            e = E("ab cd", 5, 0);
            e.SelectWordLeft();
            r += " " + e.cursorIndex + " " + e.selectIndex;
            e = E("ab\ncd\nef", 1, 1);
            e.SelectCurrentParagraph();
            r += "|" + e.cursorIndex + " " + e.selectIndex;
            e = E("ab\ncd\nef", 4, 4);
            e.SelectCurrentParagraph();
            r += " " + e.cursorIndex + " " + e.selectIndex;
            return r;
        }

        public static string Mouse()
        {
            string r = "";
            TextEditor e = E("abcdef", 4, 1);
            r += e.IsOverSelection(Over(1)) + " " + e.IsOverSelection(Over(4)) + " " + e.IsOverSelection(Over(2));
            e = E("abcdef", 0, 0);
            e.MoveCursorToPosition(Over(3));
            r += "|" + e.cursorIndex + " " + e.selectIndex;
            e.MoveAltCursorToPosition(Over(5));
            r += " " + e.altCursorIndex;
            // Whole words: from inside "cd" back into "ab" selects from "ab"'s start to "cd"'s end.
            e = E("ab cd", 4, 4);
            e.dragSelectsWholeUnits = true;
            e.SelectToPosition(Over(1));
            r += "|" + e.cursorIndex + " " + e.selectIndex;
            e.SelectToPosition(Over(5));
            r += " " + e.cursorIndex + " " + e.selectIndex;
            e = E("ab cd", 2, 2);
            e.SelectToPosition(Over(4));
            r += " " + e.cursorIndex + " " + e.selectIndex;
            return r;
        }

        // Paragraph drags whose searches would start outside the text: "caret anchor" or what
        // was raised.
        public static string ParagraphDrags()
        {
            string r = "";
            // Drag start, then the point's column and line.
            int[][] cases = { new int[] { 5, 1, 0 }, new int[] { 0, 1, 1 }, new int[] { 5, 2, 1 }, new int[] { 1, 0, 0 } };
            foreach (int[] c in cases)
            {
                TextEditor e = E("ab\ncd", c[0], c[0]);
                e.dragSnapMode = TextEditor.SnapMode.Paragraphs;
                e.dragSelectsWholeUnits = true;
                r += (r.Length > 0 ? "|" : "") + Raised.By(() => e.SelectToPosition(Over(c[1], c[2])));
                r += " " + e.cursorIndex + " " + e.selectIndex;
            }
            TextEditor empty = E("", 0, 0);
            empty.dragSnapMode = TextEditor.SnapMode.Paragraphs;
            empty.dragSelectsWholeUnits = true;
            r += "|" + Raised.By(() => empty.SelectToPosition(Over(0))) + " " + empty.cursorIndex + " " + empty.selectIndex;
            empty.dragSnapMode = TextEditor.SnapMode.Words;
            r += "|" + Raised.By(() => empty.SelectToPosition(Over(0))) + " " + empty.cursorIndex + " " + empty.selectIndex;
            return r;
        }

        // What each operation returns and leaves: "code result text caret anchor" per line.
        public static string Operations()
        {
            string r = "";
            object[][] cases = {
                new object[] { 36, "ab cd", 1, 1 }, new object[] { 36, "ab", 2, 2 },
                new object[] { 37, "ab cd", 1, 1 }, new object[] { 37, "ab", 0, 0 },
                new object[] { 38, "ab cd", 5, 5 }, new object[] { 38, "ab", 0, 0 },
                new object[] { 39, "ab cd", 0, 0 }, new object[] { 39, "ab", 2, 2 },
                new object[] { 40, "ab\ncd", 5, 5 }, new object[] { 40, "ab\ncd", 3, 3 },
                new object[] { 41, "ab cd", 0, 2 }, new object[] { 41, "ab", 1, 1 },
                new object[] { 42, "ab cd", 0, 2 }, new object[] { 43, "ab", 1, 1 },
                new object[] { 44, "ab", 1, 1 }, new object[] { 45, "ab", 0, 2 }, new object[] { 0, "ab", 1, 1 },
            };
            foreach (object[] c in cases)
            {
                Buffer = "P";
                TextEditor e = E((string)c[1], (int)c[2], (int)c[3]);
                bool result = e.PerformOperation((TextEditor.TextEditOp)(int)c[0]);
                r += c[0] + " " + result + " " + S(e).Replace("\n", "/") + " " + Buffer + "\n";
            }
            return r;
        }

        public static string NoOperation(int code)
        {
            Debug.Log("plain");
            TextEditor e = E("ab", 1, 1);
            return e.PerformOperation((TextEditor.TextEditOp)code) + " " + S(e);
        }

        static IDictionary KeyMap()
        {
            return (IDictionary)typeof(TextEditor).GetField("s_Keyactions", kAny).GetValue(null);
        }

        static string Chord(string name)
        {
            return (string)typeof(TextEditor).GetField("kChordK" + name, kAny).GetValue(null);
        }

        // Builds the key map for the platform (the player's own when negative) and answers its
        // size.
        public static int BuildKeyMap(int platform)
        {
            typeof(TextEditor).GetField("s_Keyactions", kAny).SetValue(null, null);
            if (platform < 0)
                new TextEditor().HandleKeyEvent(new Event());
            else
                typeof(TextEditor).GetMethod("InitKeyActions", kAny, null, new Type[] { typeof(RuntimePlatform) }, null).Invoke(null, new object[] { (RuntimePlatform)platform });
            return KeyMap().Count;
        }

        // "handled text caret anchor" after the chord's event (a K name for the shared chords),
        // with the modifier bits added and the event's type.
        public static string Key(string chord, int addedModifiers, int type, string text, int cursor, int select)
        {
            Event key = Event.ParseKeyChord(chord.StartsWith("K") ? Chord(chord.Substring(1)) : chord);
            key.modifiers = (EventModifiers)((int)key.modifiers | addedModifiers);
            key.type = (EventType)type;
            int before = (int)key.modifiers;
            TextEditor e = E(text, cursor, select);
            bool handled = e.HandleKeyEvent(key);
            string restored = (int)key.modifiers == before ? "" : " modifiers " + (int)key.modifiers;
            return handled + " " + S(e).Replace("\n", "/") + restored;
        }

        public static string KeyCodeOf(string chord)
        {
            Event key = Event.ParseKeyChord(chord);
            return (int)key.keyCode + " " + (int)key.type;
        }
    }
}
