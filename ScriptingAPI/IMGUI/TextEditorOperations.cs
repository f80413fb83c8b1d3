using System.Collections.Generic;

namespace RivizAdudiv
{
    // Operations by code, and the key map that binds key chords to them.
    public partial class TextEditor
    {
        public enum TextEditOp
        {
            MoveLeft = 0,
            MoveRight = 1,
            MoveUp = 2,
            MoveDown = 3,
            MoveLineStart = 4,
            MoveLineEnd = 5,
            MoveTextStart = 6,
            MoveTextEnd = 7,
            Reserved8 = 8,
            Reserved9 = 9,
            MoveGraphicalLineStart = 10,
            MoveGraphicalLineEnd = 11,
            MoveWordLeft = 12,
            MoveWordRight = 13,
            MoveParagraphForward = 14,
            MoveParagraphBackward = 15,
            MoveToStartOfNextWord = 16,
            MoveToStartOfPreviousWord = 17,
            SelectLeft = 18,
            SelectRight = 19,
            SelectUp = 20,
            SelectDown = 21,
            SelectTextStart = 22,
            SelectTextEnd = 23,
            Reserved24 = 24,
            Reserved25 = 25,
            ExpandSelectGraphicalLineStart = 26,
            ExpandSelectGraphicalLineEnd = 27,
            SelectGraphicalLineStart = 28,
            SelectGraphicalLineEnd = 29,
            SelectWordLeft = 30,
            SelectWordRight = 31,
            SelectToStartOfPreviousWord = 32,
            SelectToStartOfNextWord = 33,
            SelectParagraphBackward = 34,
            SelectParagraphForward = 35,
            Delete = 36,
            Backspace = 37,
            DeleteWordBack = 38,
            DeleteWordForward = 39,
            DeleteLineBack = 40,
            Cut = 41,
            Copy = 42,
            Paste = 43,
            SelectAll = 44,
            SelectNone = 45
        }

        // Chords bound in both key sets, to different operations (modifier bits: # 0x01, ^ 0x02,
        // & 0x04, % 0x08).
        internal const string kChordK1 = "%left";
        internal const string kChordK2 = "%right";
        internal const string kChordK3 = "^left";
        internal const string kChordK4 = "^right";
        internal const string kChordK5 = "%up";
        internal const string kChordK6 = "%down";
        internal const string kChordK7 = "#home";
        internal const string kChordK8 = "#end";
        internal const string kChordK9 = "#%left";
        internal const string kChordK10 = "#%right";
        internal const string kChordK11 = "#%up";
        internal const string kChordK12 = "#%down";
        internal const string kChordK13 = "^a";
        internal const string kChordK14 = "%backspace";

        const string kNoOperationText = "Unimplemented: ";

        static Dictionary<Event, TextEditOp> s_Keyactions;

        // True exactly when an editing operation changed the text.
        public bool PerformOperation(TextEditOp operation)
        {
            switch (operation)
            {
                case TextEditOp.MoveLeft: MoveLeft(); break;
                case TextEditOp.MoveRight: MoveRight(); break;
                case TextEditOp.MoveUp: MoveUp(); break;
                case TextEditOp.MoveDown: MoveDown(); break;
                case TextEditOp.MoveLineStart: MoveLineStart(); break;
                case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
                case TextEditOp.MoveTextStart: MoveTextStart(); break;
                case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
                case TextEditOp.MoveGraphicalLineStart: MoveGraphicalLineStart(); break;
                case TextEditOp.MoveGraphicalLineEnd: MoveGraphicalLineEnd(); break;
                case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
                case TextEditOp.MoveWordRight: MoveWordRight(); break;
                case TextEditOp.MoveParagraphForward: MoveParagraphForward(); break;
                case TextEditOp.MoveParagraphBackward: MoveParagraphBackward(); break;
                case TextEditOp.MoveToStartOfNextWord: MoveToStartOfNextWord(); break;
                case TextEditOp.MoveToStartOfPreviousWord: MoveToStartOfPreviousWord(); break;
                case TextEditOp.SelectLeft: SelectLeft(); break;
                case TextEditOp.SelectRight: SelectRight(); break;
                case TextEditOp.SelectUp: SelectUp(); break;
                case TextEditOp.SelectDown: SelectDown(); break;
                case TextEditOp.SelectTextStart: SelectTextStart(); break;
                case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
                case TextEditOp.ExpandSelectGraphicalLineStart: ExpandSelectGraphicalLineStart(); break;
                case TextEditOp.ExpandSelectGraphicalLineEnd: ExpandSelectGraphicalLineEnd(); break;
                case TextEditOp.SelectGraphicalLineStart: SelectGraphicalLineStart(); break;
                case TextEditOp.SelectGraphicalLineEnd: SelectGraphicalLineEnd(); break;
                case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
                case TextEditOp.SelectWordRight: SelectWordRight(); break;
                case TextEditOp.SelectToStartOfPreviousWord: SelectToStartOfPreviousWord(); break;
                case TextEditOp.SelectToStartOfNextWord: SelectToStartOfNextWord(); break;
                case TextEditOp.SelectParagraphBackward: SelectParagraphBackward(); break;
                case TextEditOp.SelectParagraphForward: SelectParagraphForward(); break;
                case TextEditOp.Delete: return Delete();
                case TextEditOp.Backspace: return Backspace();
                case TextEditOp.DeleteWordBack: return DeleteWordBack();
                case TextEditOp.DeleteWordForward: return DeleteWordForward();
                case TextEditOp.DeleteLineBack: return DeleteLineBack();
                case TextEditOp.Cut: return Cut();
                case TextEditOp.Copy: Copy(); break;
                case TextEditOp.Paste: return Paste();
                case TextEditOp.SelectAll: SelectAll(); break;
                case TextEditOp.SelectNone: SelectNone(); break;
                default:
                    Debug.Log(kNoOperationText + operation);
                    break;
            }
            return false;
        }

        static void MapKey(string key, TextEditOp action)
        {
            s_Keyactions[Event.ParseKeyChord(key)] = action;
        }

        static void InitKeyActions()
        {
            InitKeyActions(Application.platform);
        }

        // The platform comes in from the caller so that tests can build the other key set.
        internal static void InitKeyActions(RuntimePlatform platform)
        {
            if (s_Keyactions != null)
                return;
            s_Keyactions = new Dictionary<Event, TextEditOp>();

            MapKey("left", TextEditOp.MoveLeft);
            MapKey("right", TextEditOp.MoveRight);
            MapKey("up", TextEditOp.MoveUp);
            MapKey("down", TextEditOp.MoveDown);
            MapKey("#left", TextEditOp.SelectLeft);
            MapKey("#right", TextEditOp.SelectRight);
            MapKey("#up", TextEditOp.SelectUp);
            MapKey("#down", TextEditOp.SelectDown);
            MapKey("delete", TextEditOp.Delete);
            MapKey("backspace", TextEditOp.Backspace);
            MapKey("#backspace", TextEditOp.Backspace);

            int code = (int)platform;
            if (code == 1 || code == 3 || code == 4 || code == 0)
                MapFirstKeySet();
            else
                MapSecondKeySet();
        }

        static void MapFirstKeySet()
        {
            MapKey(kChordK1, TextEditOp.MoveGraphicalLineStart);
            MapKey(kChordK2, TextEditOp.MoveGraphicalLineEnd);
            MapKey("&left", TextEditOp.MoveWordLeft);
            MapKey("&right", TextEditOp.MoveWordRight);
            MapKey("&up", TextEditOp.MoveParagraphBackward);
            MapKey("&down", TextEditOp.MoveParagraphForward);
            MapKey(kChordK3, TextEditOp.MoveGraphicalLineStart);
            MapKey(kChordK4, TextEditOp.MoveGraphicalLineEnd);
            MapKey(kChordK5, TextEditOp.MoveTextStart);
            MapKey(kChordK6, TextEditOp.MoveTextEnd);
            MapKey(kChordK7, TextEditOp.SelectTextStart);
            MapKey(kChordK8, TextEditOp.SelectTextEnd);
            MapKey(kChordK9, TextEditOp.ExpandSelectGraphicalLineStart);
            MapKey(kChordK10, TextEditOp.ExpandSelectGraphicalLineEnd);
            MapKey(kChordK11, TextEditOp.SelectParagraphBackward);
            MapKey(kChordK12, TextEditOp.SelectParagraphForward);
            MapKey("#&left", TextEditOp.SelectWordLeft);
            MapKey("#&right", TextEditOp.SelectWordRight);
            MapKey("#&up", TextEditOp.SelectParagraphBackward);
            MapKey("#&down", TextEditOp.SelectParagraphForward);
            MapKey("#^left", TextEditOp.ExpandSelectGraphicalLineStart);
            MapKey("#^right", TextEditOp.ExpandSelectGraphicalLineEnd);
            MapKey("#^up", TextEditOp.SelectTextStart);
            MapKey("#^down", TextEditOp.SelectTextEnd);
            MapKey("%a", TextEditOp.SelectAll);
            MapKey("%x", TextEditOp.Cut);
            MapKey("%c", TextEditOp.Copy);
            MapKey("%v", TextEditOp.Paste);
            MapKey("^d", TextEditOp.Delete);
            MapKey("^h", TextEditOp.Backspace);
            MapKey("^b", TextEditOp.MoveLeft);
            MapKey("^f", TextEditOp.MoveRight);
            MapKey(kChordK13, TextEditOp.MoveLineStart);
            MapKey("^e", TextEditOp.MoveLineEnd);
            MapKey("&delete", TextEditOp.DeleteWordForward);
            MapKey("&backspace", TextEditOp.DeleteWordBack);
            MapKey(kChordK14, TextEditOp.DeleteLineBack);
        }

        static void MapSecondKeySet()
        {
            MapKey("home", TextEditOp.MoveGraphicalLineStart);
            MapKey("end", TextEditOp.MoveGraphicalLineEnd);
            MapKey(kChordK3, TextEditOp.MoveWordLeft);
            MapKey(kChordK4, TextEditOp.MoveWordRight);
            MapKey(kChordK5, TextEditOp.MoveParagraphBackward);
            MapKey(kChordK6, TextEditOp.MoveParagraphForward);
            MapKey(kChordK1, TextEditOp.MoveToStartOfPreviousWord);
            MapKey(kChordK2, TextEditOp.MoveToStartOfNextWord);
            MapKey("^up", TextEditOp.MoveParagraphBackward);
            MapKey("^down", TextEditOp.MoveParagraphForward);
            MapKey(kChordK9, TextEditOp.SelectToStartOfPreviousWord);
            MapKey(kChordK10, TextEditOp.SelectToStartOfNextWord);
            MapKey(kChordK11, TextEditOp.SelectParagraphBackward);
            MapKey(kChordK12, TextEditOp.SelectParagraphForward);
            MapKey(kChordK7, TextEditOp.SelectGraphicalLineStart);
            MapKey(kChordK8, TextEditOp.SelectGraphicalLineEnd);
            MapKey("^delete", TextEditOp.DeleteWordForward);
            MapKey("^backspace", TextEditOp.DeleteWordBack);
            MapKey(kChordK14, TextEditOp.DeleteLineBack);
            MapKey(kChordK13, TextEditOp.SelectAll);
            MapKey("^x", TextEditOp.Cut);
            MapKey("^c", TextEditOp.Copy);
            MapKey("^v", TextEditOp.Paste);
            MapKey("#delete", TextEditOp.Cut);
            MapKey("^insert", TextEditOp.Copy);
            MapKey("#insert", TextEditOp.Paste);
        }

        // Bit 0x20 never takes part in the lookup; the event's modifiers are as before afterwards.
        public bool HandleKeyEvent(Event e)
        {
            InitKeyActions();
            EventModifiers modifiers = e.modifiers;
            e.modifiers = (EventModifiers)((int)modifiers & ~0x20);
            TextEditOp operation;
            if (s_Keyactions.TryGetValue(e, out operation))
            {
                PerformOperation(operation);
                e.modifiers = modifiers;
                UpdateScrollOffset();
                return true;
            }
            e.modifiers = modifiers;
            return false;
        }
    }
}
