using System;

namespace RivizAdudiv
{
    // Caret and selection moves by characters, lines, paragraphs and words, unit selections and
    // placement from a point.
    public partial class TextEditor
    {
        public enum CharClass
        {
            LetterLike = 0,
            Symbol = 1,
            WhiteSpace = 3
        }

        public bool dragSelectsWholeUnits
        {
            get { return m_DragSelectsWholeUnits; }
            set
            {
                m_DragSelectsWholeUnits = value;
                dragInitialIndex = cursorIndex;
            }
        }

        public SnapMode dragSnapMode
        {
            get { return m_DragSnapMode; }
            set { m_DragSnapMode = value; }
        }

        public bool justSelectedWord
        {
            get { return m_JustSelectedWord; }
        }

        int minIndex { get { return Math.Min(cursorIndex, selectIndex); } }
        int maxIndex { get { return Math.Max(cursorIndex, selectIndex); } }

        public static bool IsWordChar(char c)
        {
            return char.IsLetterOrDigit(c) || c == '\'';
        }

        public static CharClass ClassifyChar(char c)
        {
            if (char.IsWhiteSpace(c))
                return CharClass.WhiteSpace;
            if (IsWordChar(c))
                return CharClass.LetterLike;
            return CharClass.Symbol;
        }

        public int FindNextWordEnd(int i)
        {
            string t = text;
            int j = i;
            while (j < t.Length && !IsWordChar(t[j]))
                j++;
            while (j < t.Length && IsWordChar(t[j]))
                j++;
            return j;
        }

        public int FindPrevWordStart(int i)
        {
            string t = text;
            int j = i - 1;
            while (j > 0 && !IsWordChar(t[j]))
                j--;
            while (j >= 0 && IsWordChar(t[j]))
                j--;
            return j + 1;
        }

        public int FindStartOfNextWord(int i)
        {
            string t = text;
            int length = t.Length;
            if (i == length)
                return i;
            char c = t[i];
            CharClass kind = ClassifyChar(c);
            if (kind != CharClass.WhiteSpace)
            {
                i++;
                while (i < length && ClassifyChar(t[i]) == kind)
                    i++;
            }
            else if (c == '\t' || c == '\n')
            {
                return i + 1;
            }
            if (i == length)
                return i;
            if (t[i] == ' ')
            {
                while (i < length && char.IsWhiteSpace(t[i]))
                    i++;
            }
            return i;
        }

        public int FindStartOfPreviousWord(int i)
        {
            if (i == 0)
                return 0;
            string t = text;
            i--;
            while (i > 0 && t[i] == ' ')
                i--;
            CharClass kind = ClassifyChar(t[i]);
            if (kind != CharClass.WhiteSpace)
            {
                while (i > 0 && ClassifyChar(t[i - 1]) == kind)
                    i--;
            }
            return i;
        }

        public int FindEndOfClassification(int i, int direction)
        {
            string t = text;
            int length = t.Length;
            if (i < 0 || i >= length)
                return i;
            CharClass kind = ClassifyChar(t[i]);
            do
            {
                i += direction;
                if (i < 0)
                    return 0;
                if (i >= length)
                    return length;
            } while (ClassifyChar(t[i]) == kind);
            return direction == 1 ? i : i + 1;
        }

        public int GetGraphicalLineStart(int i)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, i);
            point.x = 0;
            return style.GetCursorStringIndex(position, content, point);
        }

        public int GetGraphicalLineEnd(int i)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, i);
            point.x += 5000;
            return style.GetCursorStringIndex(position, content, point);
        }

        // The line feeds searched from a start clamped into the text, so a drag past either end
        // selects up to that end; -1 when there is none.
        int LastLineFeedAtOrBefore(int start)
        {
            string t = text;
            if (t.Length == 0)
                return -1;
            return t.LastIndexOf('\n', Mathf.Clamp(start, 0, t.Length - 1));
        }

        int FirstLineFeedAtOrAfter(int start)
        {
            string t = text;
            return t.IndexOf('\n', Mathf.Clamp(start, 0, t.Length));
        }

        void MoveBothTo(int index)
        {
            cursorIndex = selectIndex = index;
        }

        public void MoveLeft()
        {
            if (!hasSelection)
                MoveBothTo(Math.Max(cursorIndex - 1, 0));
            else
                MoveBothTo(minIndex);
            ClearCursorPos();
            UpdateScrollOffset();
        }

        public void MoveRight()
        {
            ClearCursorPos();
            if (!hasSelection)
            {
                cursorIndex++;
                ClampCursorIndices();
                selectIndex = cursorIndex;
            }
            else
            {
                MoveBothTo(maxIndex);
            }
            UpdateScrollOffset();
        }

        public void MoveUp()
        {
            MoveBothTo(maxIndex);
            GrabGraphicalCursorPos();
            graphicalCursorPos.y -= 1;
            MoveBothTo(style.GetCursorStringIndex(position, content, graphicalCursorPos));
            if (cursorIndex <= 0)
                ClearCursorPos();
            UpdateScrollOffset();
        }

        public void MoveDown()
        {
            MoveBothTo(minIndex);
            GrabGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5;
            MoveBothTo(style.GetCursorStringIndex(position, content, graphicalCursorPos));
            if (cursorIndex == text.Length)
                ClearCursorPos();
            UpdateScrollOffset();
        }

        public void MoveLineStart()
        {
            for (int i = minIndex - 1; i >= 0; i--)
            {
                if (text[i] == '\n')
                {
                    MoveBothTo(i + 1);
                    return;
                }
            }
            MoveBothTo(0);
            UpdateScrollOffset();
        }

        public void MoveLineEnd()
        {
            string t = text;
            for (int i = maxIndex; i < t.Length; i++)
            {
                if (t[i] == '\n')
                {
                    MoveBothTo(i);
                    return;
                }
            }
            MoveBothTo(t.Length);
            UpdateScrollOffset();
        }

        public void MoveTextStart()
        {
            MoveBothTo(0);
            UpdateScrollOffset();
        }

        public void MoveTextEnd()
        {
            MoveBothTo(text.Length);
            UpdateScrollOffset();
        }

        public void MoveGraphicalLineStart()
        {
            MoveBothTo(GetGraphicalLineStart(minIndex));
            UpdateScrollOffset();
        }

        public void MoveGraphicalLineEnd()
        {
            MoveBothTo(GetGraphicalLineEnd(maxIndex));
            UpdateScrollOffset();
        }

        public void MoveWordLeft()
        {
            cursorIndex = minIndex;
            MoveBothTo(FindPrevWordStart(cursorIndex));
            UpdateScrollOffset();
        }

        public void MoveWordRight()
        {
            cursorIndex = maxIndex;
            MoveBothTo(FindNextWordEnd(cursorIndex));
            ClearCursorPos();
            UpdateScrollOffset();
        }

        public void MoveParagraphForward()
        {
            cursorIndex = maxIndex;
            if (cursorIndex < text.Length)
            {
                int found = text.IndexOf('\n', cursorIndex + 1);
                MoveBothTo(found == -1 ? text.Length : found);
            }
            UpdateScrollOffset();
        }

        public void MoveParagraphBackward()
        {
            cursorIndex = minIndex;
            if (cursorIndex > 1)
                MoveBothTo(text.LastIndexOf('\n', cursorIndex - 2) + 1);
            else
                MoveBothTo(0);
            UpdateScrollOffset();
        }

        public void MoveToStartOfNextWord()
        {
            ClearCursorPos();
            if (hasSelection)
            {
                MoveRight();
                return;
            }
            MoveBothTo(FindStartOfNextWord(cursorIndex));
            UpdateScrollOffset();
        }

        public void MoveToStartOfPreviousWord()
        {
            ClearCursorPos();
            if (hasSelection)
            {
                MoveLeft();
                return;
            }
            MoveBothTo(FindStartOfPreviousWord(cursorIndex));
            UpdateScrollOffset();
        }

        public void SelectLeft()
        {
            if (m_JustSelectedWord && cursorIndex > selectIndex)
                SwapEnds();
            m_JustSelectedWord = false;
            cursorIndex = Math.Max(cursorIndex - 1, 0);
            UpdateScrollOffset();
        }

        public void SelectRight()
        {
            if (m_JustSelectedWord && cursorIndex < selectIndex)
                SwapEnds();
            m_JustSelectedWord = false;
            cursorIndex = Math.Min(cursorIndex + 1, text.Length);
            UpdateScrollOffset();
        }

        void SwapEnds()
        {
            int caret = cursorIndex;
            cursorIndex = selectIndex;
            selectIndex = caret;
        }

        public void SelectUp()
        {
            GrabGraphicalCursorPos();
            graphicalCursorPos.y -= 1;
            cursorIndex = style.GetCursorStringIndex(position, content, graphicalCursorPos);
            UpdateScrollOffset();
        }

        public void SelectDown()
        {
            GrabGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5;
            cursorIndex = style.GetCursorStringIndex(position, content, graphicalCursorPos);
            UpdateScrollOffset();
        }

        public void SelectTextStart()
        {
            cursorIndex = 0;
            UpdateScrollOffset();
        }

        public void SelectTextEnd()
        {
            cursorIndex = text.Length;
            UpdateScrollOffset();
        }

        public void ExpandSelectGraphicalLineStart()
        {
            ClearCursorPos();
            if (cursorIndex < selectIndex)
            {
                cursorIndex = GetGraphicalLineStart(cursorIndex);
            }
            else
            {
                int caret = cursorIndex;
                cursorIndex = GetGraphicalLineStart(selectIndex);
                selectIndex = caret;
            }
            UpdateScrollOffset();
        }

        public void ExpandSelectGraphicalLineEnd()
        {
            ClearCursorPos();
            if (cursorIndex > selectIndex)
            {
                cursorIndex = GetGraphicalLineEnd(cursorIndex);
            }
            else
            {
                int caret = cursorIndex;
                cursorIndex = GetGraphicalLineEnd(selectIndex);
                selectIndex = caret;
            }
            UpdateScrollOffset();
        }

        public void SelectGraphicalLineStart()
        {
            ClearCursorPos();
            cursorIndex = GetGraphicalLineStart(cursorIndex);
            UpdateScrollOffset();
        }

        public void SelectGraphicalLineEnd()
        {
            ClearCursorPos();
            cursorIndex = GetGraphicalLineEnd(cursorIndex);
            UpdateScrollOffset();
        }

        // The caret moves a word left but never across the anchor.
        public void SelectWordLeft()
        {
            ClearCursorPos();
            int anchor = selectIndex;
            if (cursorIndex > selectIndex)
            {
                selectIndex = cursorIndex;
                MoveWordLeft();
                selectIndex = anchor;
                if (cursorIndex < anchor)
                    cursorIndex = anchor;
                return;
            }
            selectIndex = cursorIndex;
            MoveWordLeft();
            selectIndex = anchor;
            UpdateScrollOffset();
        }

        public void SelectWordRight()
        {
            ClearCursorPos();
            int anchor = selectIndex;
            if (cursorIndex < selectIndex)
            {
                selectIndex = cursorIndex;
                MoveWordRight();
                selectIndex = anchor;
                if (cursorIndex > anchor)
                    cursorIndex = anchor;
                return;
            }
            selectIndex = cursorIndex;
            MoveWordRight();
            selectIndex = anchor;
            UpdateScrollOffset();
        }

        public void SelectToStartOfPreviousWord()
        {
            ClearCursorPos();
            cursorIndex = FindStartOfPreviousWord(cursorIndex);
            UpdateScrollOffset();
        }

        public void SelectToStartOfNextWord()
        {
            ClearCursorPos();
            cursorIndex = FindStartOfNextWord(cursorIndex);
            UpdateScrollOffset();
        }

        public void SelectParagraphBackward()
        {
            ClearCursorPos();
            bool wasAfter = cursorIndex > selectIndex;
            if (cursorIndex > 1)
            {
                cursorIndex = text.LastIndexOf('\n', cursorIndex - 2) + 1;
                if (wasAfter && cursorIndex < selectIndex)
                    cursorIndex = selectIndex;
            }
            else
            {
                MoveBothTo(0);
            }
            UpdateScrollOffset();
        }

        public void SelectParagraphForward()
        {
            ClearCursorPos();
            bool wasBefore = cursorIndex < selectIndex;
            if (cursorIndex < text.Length)
            {
                int found = text.IndexOf('\n', cursorIndex + 1);
                cursorIndex = found == -1 ? text.Length : found;
                if (wasBefore && cursorIndex > selectIndex)
                    cursorIndex = selectIndex;
            }
            UpdateScrollOffset();
        }

        // The run of same-class characters around the caret: anchor at its start, caret at its end.
        public void SelectCurrentWord()
        {
            ClearCursorPos();
            int length = text.Length;
            selectIndex = cursorIndex;
            if (length == 0)
                return;
            if (cursorIndex >= length)
                cursorIndex = length - 1;
            if (selectIndex >= length)
                selectIndex--;
            if (cursorIndex < selectIndex)
            {
                cursorIndex = FindEndOfClassification(cursorIndex, -1);
                selectIndex = FindEndOfClassification(selectIndex, 1);
            }
            else
            {
                cursorIndex = FindEndOfClassification(cursorIndex, 1);
                selectIndex = FindEndOfClassification(selectIndex, -1);
            }
            m_JustSelectedWord = true;
            UpdateScrollOffset();
        }

        public void SelectCurrentParagraph()
        {
            ClearCursorPos();
            int length = text.Length;
            if (cursorIndex < length)
            {
                int found = text.IndexOf('\n', cursorIndex);
                cursorIndex = found == -1 ? length : found + 1;
            }
            if (selectIndex != 0)
                selectIndex = text.LastIndexOf('\n', selectIndex - 1) + 1;
            UpdateScrollOffset();
        }

        int IndexUnder(Vector2 point)
        {
            return style.GetCursorStringIndex(position, content, point + scrollOffset);
        }

        // With modifier bit 0x01 held only the anchor moves, extending the selection to the point.
        public void MoveCursorToPosition(Vector2 cursorPosition)
        {
            selectIndex = IndexUnder(cursorPosition);
            Event current = Event.current;
            if (current == null || !current.modifierBit01)
                cursorIndex = selectIndex;
            ClampCursorIndices();
            UpdateScrollOffset();
        }

        public void MoveAltCursorToPosition(Vector2 cursorPosition)
        {
            altCursorIndex = IndexUnder(cursorPosition);
            ClampCursorIndices();
            UpdateScrollOffset();
        }

        public bool IsOverSelection(Vector2 cursorPosition)
        {
            int index = IndexUnder(cursorPosition);
            return index < maxIndex && index > minIndex;
        }

        public void SelectToPosition(Vector2 cursorPosition)
        {
            int index = IndexUnder(cursorPosition);
            int initial = dragInitialIndex;
            int length = text.Length;
            if (!m_DragSelectsWholeUnits)
            {
                cursorIndex = index;
            }
            else if (m_DragSnapMode == SnapMode.Words)
            {
                if (index < initial)
                {
                    cursorIndex = FindEndOfClassification(index, -1);
                    selectIndex = FindEndOfClassification(initial, 1);
                }
                else
                {
                    if (index >= length)
                        index = length - 1;
                    cursorIndex = FindEndOfClassification(index, 1);
                    selectIndex = FindEndOfClassification(initial - 1, -1);
                }
            }
            else if (index < initial)
            {
                cursorIndex = index > 0 ? LastLineFeedAtOrBefore(index - 2) + 1 : 0;
                selectIndex = LastLineFeedAtOrBefore(initial);
            }
            else
            {
                if (index < length)
                {
                    cursorIndex = FirstLineFeedAtOrAfter(index + 1) + 1;
                    if (cursorIndex <= 0)
                        cursorIndex = length;
                }
                else
                {
                    cursorIndex = length;
                }
                selectIndex = LastLineFeedAtOrBefore(initial - 2) + 1;
            }
            // A drag over an empty text or to before the first line feed stays inside the text.
            cursorIndex = Mathf.Clamp(cursorIndex, 0, length);
            selectIndex = Mathf.Clamp(selectIndex, 0, length);
            UpdateScrollOffset();
        }
    }
}
