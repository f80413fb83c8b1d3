using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Writes down the text entry notifications its object receives.
    public class EntryRecorder : MonoBehaviour
    {
        public int edits;
        public readonly StringBuilder submits = new StringBuilder();

        void TextEdited(UITextEntry entry)
        {
            if (entry != null)
                edits++;
        }

        void Submitted(string text)
        {
            submits.Append("message ").Append(text).Append(" current ").Append(UITextEntry.current != null ? UITextEntry.current.name : "none").Append(' ');
        }
    }

    // Text entries on labels of the font probe's fonts, for the sprite probe's command lines. In
    // typed texts "_" is a space, "<" a backspace, "^" a carriage return; "/" shows a line break.
    public static class EntryProbe
    {
        static UICamera s_Camera;

        static UITextEntry Entry(string path)
        {
            return PanelProbe.Find(path).GetComponent<UITextEntry>();
        }

        // \uXXXX is one UTF-16 unit (a half of a pair among them); a*N is N letters a.
        static string Typed(string text)
        {
            if (text == "\"\"")
                return "";
            if (text.StartsWith("a*", System.StringComparison.Ordinal))
                return new string('a', SpriteProbe.I(text.Substring(2)));
            StringBuilder typed = new StringBuilder();
            for (int i = 0; i < text.Length; i++)
            {
                char c = text[i];
                if (c == '\\' && i + 5 < text.Length && text[i + 1] == 'u')
                {
                    typed.Append((char)System.Convert.ToInt32(text.Substring(i + 2, 4), 16));
                    i += 5;
                }
                else
                {
                    typed.Append(c == '_' ? ' ' : c == '<' ? '\b' : c == '^' ? '\r' : c);
                }
            }
            return typed.ToString();
        }

        // Units outside ASCII are shown as \uXXXX.
        static string Shown(string text)
        {
            if (text == null)
                return "null";
            if (text.Length == 0)
                return "\"\"";
            StringBuilder shown = new StringBuilder();
            foreach (char c in text)
            {
                if (c > 0x7E)
                    shown.Append("\\u").Append(((int)c).ToString("X4"));
                else
                    shown.Append(c == '\n' ? '/' : c == ' ' ? '_' : c);
            }
            return shown.ToString();
        }

        static char DropDigits(string text, char c)
        {
            return c >= '0' && c <= '9' ? '\0' : c;
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // text-entry PATH FONT PLACEHOLDER [stored KEY]: an entry on PATH, its single-line label
                // "Label" below it (grey, MiddleLeft, at x 7, scale 10) showing the placeholder.
                case "text-entry":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    GameObject child = PanelProbe.Child(a[1] + "/Label");
                    child.transform.localPosition = new Vector3(7f, 0f, 0f);
                    child.transform.localScale = new Vector3(10f, 10f, 1f);
                    UITextControl label = child.AddComponent<UITextControl>();
                    label.SetFont(FontProbe.Font(a[2]));
                    label.SetText(Typed(a[3]));
                    label.SetPivot(UIPivot.MiddleLeft);
                    label.SetLineLimit(1);
                    label.SetColor(new Color(0.5f, 0.5f, 0.5f, 1f));
                    go.AddComponent<EntryRecorder>();
                    if (a.Length > 5 && a[4] == "stored")
                        go.AddComponent<UIStoredTextEntry>().prefsKey = a[5];
                    else
                        go.AddComponent<UITextEntry>();
                    return SpriteProbe.Handled;
                }
                case "entry-bare":
                    PanelProbe.Child(a[1]).AddComponent<UITextEntry>();
                    return SpriteProbe.Handled;
                // entry-set PATH SETTING VALUE
                case "entry-set":
                {
                    UITextEntry e = Entry(a[1]);
                    e.Prepare();
                    string v = a[3];
                    switch (a[2])
                    {
                        case "max": e.maxLength = SpriteProbe.I(v); break;
                        case "password": e.isPassword = v == "on"; break;
                        case "lines": e.label.SetLineLimit(SpriteProbe.I(v)); break;
                        case "wrap": e.label.SetWrapWidth(SpriteProbe.I(v)); break;
                        case "filter": e.validator = DropDigits; break;
                        case "caret": e.caretText = v; break;
                        case "text": e.SetText(Typed(v)); break;
                        case "callback":
                        {
                            EntryRecorder r = e.GetComponent<EntryRecorder>();
                            e.submitCallback = t => r.submits.Append("callback ").Append(t).Append(" current ")
                                .Append(UITextEntry.current != null ? UITextEntry.current.name : "none").Append(' ');
                            break;
                        }
                        default: return "unknown setting " + a[2];
                    }
                    return SpriteProbe.Handled;
                }
                // The UI camera of the current event, with Return as its confirm key or not.
                case "event-camera":
                {
                    if (s_Camera == null)
                        s_Camera = PanelProbe.Child("EventCamera").AddComponent<UICamera>();
                    s_Camera.confirmKey = a[1] == "return" ? KeyCode.Return : KeyCode.Space;
                    s_Camera.confirmKeyAlt = KeyCode.JoystickButton0;
                    UICamera.eventCamera = a[1] == "none" ? null : s_Camera;
                    return SpriteProbe.Handled;
                }
                // focus / blur PATH PLATFORM: the selection moves, and the entry hears of it.
                case "focus":
                    UICamera.SetSelection(PanelProbe.Find(a[1]));
                    Entry(a[1]).OnSelection(true, SpriteProbe.I(a[2]));
                    return SpriteProbe.Handled;
                case "blur":
                    UICamera.SetSelection(null);
                    Entry(a[1]).OnSelection(false, SpriteProbe.I(a[2]));
                    return SpriteProbe.Handled;
                case "type":
                    Entry(a[1]).OnTyped(Typed(a[2]), SpriteProbe.I(a[3]));
                    return SpriteProbe.Handled;
                case "entry-state":
                {
                    UITextEntry e = Entry(a[1]);
                    string text = e.GetText();
                    if (e.label == null)
                        return "text " + Shown(text) + " no label enabled " + e.enabled;
                    UITextControl l = e.label;
                    Color32 c = l.GetColor();
                    return "text " + Shown(text) + " shows " + Shown(l.GetText()) + " colour " + c.r + " pivot " + l.GetPivot() + " x "
                        + SpriteProbe.Text(l.transform.localPosition.x) + " masked " + l.IsMasked() + " reveal " + l.GetRevealLastChar()
                        + " focus " + e.HasFocus();
                }
                case "edits":
                {
                    EntryRecorder r = Entry(a[1]).GetComponent<EntryRecorder>();
                    string seen = r.edits + " " + r.submits.ToString().Trim();
                    r.edits = 0;
                    r.submits.Length = 0;
                    return seen.Trim();
                }
                // The entry's keyboard: its text and whether it is up, or none.
                case "keyboard":
                {
                    TouchScreenKeyboard k = Entry(a[1]).Keyboard;
                    return k == null ? "no keyboard" : "keyboard " + Shown(k.text) + " active " + k.active;
                }
                case "selection":
                    return UICamera.GetSelection() != null ? UICamera.GetSelection().name : "None";
                case "current":
                    return UITextEntry.current != null ? UITextEntry.current.name : "none";
                case "save-stored":
                    ((UIStoredTextEntry)Entry(a[1])).SaveStored();
                    return SpriteProbe.Handled;
                case "load-stored":
                    ((UIStoredTextEntry)Entry(a[1])).LoadStored();
                    return SpriteProbe.Handled;
                case "prefs-set":
                    PlayerPrefs.SetString(a[1], Typed(a[2]));
                    return SpriteProbe.Handled;
                case "prefs-delete":
                    PlayerPrefs.DeleteKey(a[1]);
                    return SpriteProbe.Handled;
                case "prefs":
                    return PlayerPrefs.HasKey(a[1]) ? Shown(PlayerPrefs.GetString(a[1])) : "unset";
                default:
                    return null;
            }
        }
    }
}
