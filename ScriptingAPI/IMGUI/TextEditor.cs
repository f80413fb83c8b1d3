using System;

namespace RivizAdudiv
{
    // The state of one editable text control: its text, a caret and an anchor in UTF-16 units,
    // the focus it last saw, a scroll offset that keeps the caret in view and a one-step backup.
    public partial class TextEditor
    {
        public enum SnapMode : byte
        {
            Words = 0,
            Paragraphs = 1
        }

        public TouchScreenKeyboard onScreenKeyboard;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        public string backupText;
        public int cursorIndex;
        public int selectIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool isPasswordField;
        public bool hasFocus;
        public Vector2 scrollOffset;
        public bool scrollUpdatePending;
        public Vector2 graphicalCursorPos;
        public Vector2 graphicalSelectCursorPos;
        bool m_DragSelectsWholeUnits;
        public int dragInitialIndex;
        SnapMode m_DragSnapMode;
        bool m_JustSelectedWord;
        public int altCursorIndex = -1;
        public int backupCursorIndex;
        public int backupSelectIndex;

        string text
        {
            get { return content.text; }
            set { content.text = value; }
        }

        public void ClearCursorPos()
        {
            altCursorIndex = -1;
        }

        public bool hasSelection
        {
            get { return cursorIndex != selectIndex; }
        }

        public string SelectedText
        {
            get
            {
                int length = text.Length;
                if (cursorIndex > length)
                    cursorIndex = length;
                if (selectIndex > length)
                    selectIndex = length;
                if (cursorIndex == selectIndex)
                    return "";
                int from = Math.Min(cursorIndex, selectIndex);
                return text.Substring(from, Math.Max(cursorIndex, selectIndex) - from);
            }
        }

        public void SelectAll()
        {
            cursorIndex = 0;
            selectIndex = text.Length;
            ClearCursorPos();
        }

        public void SelectNone()
        {
            selectIndex = cursorIndex;
            ClearCursorPos();
        }

        public void OnFocus()
        {
            if (multiline)
                cursorIndex = selectIndex = 0;
            else
                SelectAll();
            hasFocus = true;
        }

        public void OnLostFocus()
        {
            hasFocus = false;
            scrollOffset = Vector2.zero;
        }

        // Follows the keyboard focus and keeps both ends inside the text; the alt cursor is only
        // ever lowered.
        public void ClampCursorIndices()
        {
            int keyboard = GUIUtility.keyboardControl;
            if (hasFocus && controlID != keyboard)
            {
                hasFocus = false;
                scrollOffset = Vector2.zero;
            }
            if (!hasFocus && controlID == keyboard)
                OnFocus();
            int length = text.Length;
            cursorIndex = Mathf.Clamp(cursorIndex, 0, length);
            selectIndex = Mathf.Clamp(selectIndex, 0, length);
            if (altCursorIndex > length)
                altCursorIndex = length;
        }

        public void GrabGraphicalCursorPos()
        {
            graphicalCursorPos = style.GetCursorPixelPosition(position, content, cursorIndex);
            graphicalSelectCursorPos = style.GetCursorPixelPosition(position, content, selectIndex);
        }

        public bool DeleteSelection()
        {
            int length = text.Length;
            if (cursorIndex > length)
                cursorIndex = length;
            if (selectIndex > length)
                selectIndex = length;
            if (cursorIndex == selectIndex)
                return false;
            if (cursorIndex < selectIndex)
            {
                text = text.Substring(0, cursorIndex) + text.Substring(selectIndex);
                selectIndex = cursorIndex;
            }
            else
            {
                text = text.Substring(0, selectIndex) + text.Substring(cursorIndex);
                cursorIndex = selectIndex;
            }
            ClearCursorPos();
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            text = text.Insert(cursorIndex, replace);
            selectIndex = cursorIndex += replace.Length;
            ClearCursorPos();
            UpdateScrollOffset();
            scrollUpdatePending = true;
        }

        public void Insert(char c)
        {
            ReplaceSelection(c.ToString());
        }

        public bool Delete()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            if (cursorIndex < text.Length)
            {
                text = text.Remove(cursorIndex, 1);
                return true;
            }
            return false;
        }

        public bool Backspace()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            if (cursorIndex > 0)
            {
                text = text.Remove(cursorIndex - 1, 1);
                selectIndex = cursorIndex = cursorIndex - 1;
                ClearCursorPos();
                return true;
            }
            return false;
        }

        public bool DeleteWordBack()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int start = FindStartOfPreviousWord(cursorIndex);
            if (start == cursorIndex)
                return false;
            text = text.Remove(start, cursorIndex - start);
            selectIndex = cursorIndex = start;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int end = FindStartOfNextWord(cursorIndex);
            if (cursorIndex < text.Length)
            {
                text = text.Remove(cursorIndex, end - cursorIndex);
                return true;
            }
            return false;
        }

        public bool DeleteLineBack()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int start = 0;
            for (int i = cursorIndex - 1; i >= 0; i--)
            {
                if (text[i] == '\n')
                {
                    start = i + 1;
                    break;
                }
            }
            if (start == cursorIndex)
                return false;
            text = text.Remove(start, cursorIndex - start);
            selectIndex = cursorIndex = start;
            return true;
        }

        // Moves the selected text to the drop position of the alt cursor.
        public void MoveSelectionToAltCursor()
        {
            if (altCursorIndex == -1)
                return;
            int drop = altCursorIndex;
            string moved = SelectedText;
            text = text.Insert(drop, moved);
            if (drop < cursorIndex)
            {
                cursorIndex += moved.Length;
                selectIndex += moved.Length;
            }
            DeleteSelection();
            selectIndex = cursorIndex = drop;
            ClearCursorPos();
            UpdateScrollOffset();
        }

        // A password never reaches the copy buffer.
        public void Copy()
        {
            if (selectIndex == cursorIndex || isPasswordField)
                return;
            GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Cut()
        {
            if (isPasswordField)
                return false;
            Copy();
            return DeleteSelection();
        }

        public bool Paste()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (pasted != "")
            {
                ReplaceSelection(pasted);
                return true;
            }
            return false;
        }

        public bool CanPaste()
        {
            return GUIUtility.systemCopyBuffer.Length != 0;
        }

        public void SaveBackup()
        {
            backupText = text;
            backupCursorIndex = cursorIndex;
            backupSelectIndex = selectIndex;
        }

        public void Undo()
        {
            text = backupText;
            cursorIndex = backupCursorIndex;
            selectIndex = backupSelectIndex;
            UpdateScrollOffset();
        }

        public void UpdateScrollOffsetIfNeeded()
        {
            if (!scrollUpdatePending)
                return;
            UpdateScrollOffset();
            scrollUpdatePending = false;
        }

        // Scrolls the text just far enough for the caret to show. The width test is against the
        // whole control, the height test against the padded view.
        public void UpdateScrollOffset()
        {
            RectOffset padding = style.padding;
            graphicalCursorPos = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content, cursorIndex);
            Rect view = padding.Remove(position);
            Vector2 contentSize = new Vector2(style.CalcSize(content).x, style.CalcHeight(content, position.width));
            Vector2 caret = graphicalCursorPos;
            if (contentSize.x < position.width)
            {
                scrollOffset.x = 0;
            }
            else
            {
                if (scrollOffset.x + view.width < caret.x + 1)
                    scrollOffset.x = caret.x - view.width;
                if (caret.x < scrollOffset.x + padding.left)
                    scrollOffset.x = caret.x - padding.left;
            }
            if (contentSize.y < view.height)
            {
                scrollOffset.y = 0;
            }
            else
            {
                float line = style.lineHeight;
                if (scrollOffset.y + view.height + padding.top < caret.y + line)
                    scrollOffset.y = caret.y - view.height - padding.top + line;
                if (caret.y < scrollOffset.y + padding.top)
                    scrollOffset.y = caret.y - padding.top;
                if (scrollOffset.y > 0 && contentSize.y - scrollOffset.y < view.height)
                    scrollOffset.y = contentSize.y - view.height - padding.top - padding.bottom;
            }
            scrollOffset.y = scrollOffset.y < 0 ? 0 : scrollOffset.y;
        }

        // Draws text with the selection and caret, showing a pending input-method composition at
        // the caret; the content, offsets and clip of the style are as before afterwards.
        public void DrawCursor(string newText)
        {
            string savedText = text;
            string composition = Input.compositionString;
            int caret = cursorIndex;
            if (!string.IsNullOrEmpty(composition))
            {
                text = newText.Substring(0, cursorIndex) + composition + newText.Substring(selectIndex);
                caret += composition.Length;
            }
            else
            {
                text = newText;
            }
            graphicalCursorPos = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content, caret);
            Vector2 savedOffset = style.contentOffset;
            style.contentOffset = savedOffset - scrollOffset;
            style.Internal_clipOffset = scrollOffset;
            Input.compositionCursorPos = graphicalCursorPos + new Vector2(position.x, position.y + style.lineHeight) - scrollOffset;
            if (!string.IsNullOrEmpty(composition))
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, cursorIndex + composition.Length, true);
            else
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, selectIndex);
            if (altCursorIndex != -1)
                style.DrawCursor(position, content, controlID, altCursorIndex);
            style.contentOffset = savedOffset;
            style.Internal_clipOffset = Vector2.zero;
            text = savedText;
        }
    }
}
