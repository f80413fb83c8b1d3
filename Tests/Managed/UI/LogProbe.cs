using RivizAdudiv;

namespace DurozTests
{
    // Text logs on labels of the font probe's fonts, for the sprite probe's command lines. In
    // texts "_" stands for a space and "|" for a line break.
    public static class LogProbe
    {
        static UITextLog.Entry s_Kept;

        static UITextLog s_Boxed;

        // A log on an object of world scale 10 with a box collider of the size and a label of
        // wrap width 300, its label found at start (a scene with physics).
        public static void MakeBoxed(float width, float height)
        {
            GameObject go = new GameObject("Boxed");
            go.transform.localScale = new Vector3(10f, 10f, 1f);
            go.AddComponent<UITextControl>().SetWrapWidth(300);
            go.AddComponent<BoxCollider>().size = new Vector3(width, height, 1f);
            s_Boxed = go.AddComponent<UITextLog>();
        }

        public static string BoxedSizes()
        {
            return Sizes(s_Boxed);
        }

        static string Sizes(UITextLog log)
        {
            return "page " + SpriteProbe.Text(log.pageHeight) + " width " + SpriteProbe.Text(log.lineWidth) + " label "
                + (log.logLabel != null ? "wrap " + log.logLabel.GetWrapWidth() : "none");
        }

        static UITextLog Log(string path)
        {
            return PanelProbe.Find(path).GetComponent<UITextLog>();
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // log PATH FONT: a label of the font at scale 10 with a log on its object.
                case "log":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    go.transform.localScale = new Vector3(10f, 10f, 1f);
                    UITextControl label = go.AddComponent<UITextControl>();
                    label.SetFont(FontProbe.Font(a[2]));
                    go.AddComponent<UITextLog>().logLabel = label;
                    return SpriteProbe.Handled;
                }
                case "log-add":
                    for (int i = 2; i < a.Length; i++)
                        Log(a[1]).Add(FontProbe.Decode(a[i]));
                    return SpriteProbe.Handled;
                case "log-clear":
                    Log(a[1]).Clear();
                    return SpriteProbe.Handled;
                // log-set PATH SETTING VALUE
                case "log-set":
                {
                    UITextLog log = Log(a[1]);
                    string v = a[3];
                    switch (a[2])
                    {
                        case "order": log.logOrder = (LogOrder)SpriteProbe.I(v); break;
                        case "page": log.pageHeight = SpriteProbe.F(v); break;
                        case "width": log.lineWidth = SpriteProbe.F(v); break;
                        case "limit": log.entryLimit = SpriteProbe.I(v); break;
                        case "offset": log.scrollOffset = SpriteProbe.F(v); break;
                        case "selected": log.SendMessage("SelectionChanged", v == "on"); break;
                        case "wheel": log.SendMessage("WheelScrolled", SpriteProbe.F(v)); break;
                        case "refresh": log.Refresh(); break;
                        default: return "unknown setting " + a[2];
                    }
                    return SpriteProbe.Handled;
                }
                // Entries, their texts, the line total, the offset and what the label shows.
                case "log-state":
                {
                    UITextLog log = Log(a[1]);
                    string texts = "";
                    for (int i = 0; i < log.EntryCount; i++)
                        texts += (i == 0 ? "" : ",") + FontProbe.Encode(log.GetEntry(i).text);
                    string shown = log.logLabel != null ? log.logLabel.GetText() : "no label";
                    return "entries " + texts + " lines " + log.TotalLines + " offset " + SpriteProbe.Text(log.scrollOffset) + " shows "
                        + (shown.Length == 0 ? "\"\"" : FontProbe.Encode(shown));
                }
                case "log-keep-oldest":
                    s_Kept = Log(a[1]).GetEntry(0);
                    return SpriteProbe.Handled;
                case "log-newest-is-kept":
                {
                    UITextLog log = Log(a[1]);
                    return ReferenceEquals(log.GetEntry(log.EntryCount - 1), s_Kept).ToString();
                }
                default:
                    return null;
            }
        }
    }
}
