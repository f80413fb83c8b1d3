using RivizAdudiv;

namespace DurozTests
{
    // Text-table bindings on the sprite probe's objects (labels, sprites) and on system-font
    // labels, for the sprite probe's command lines.
    public static class BindingProbe
    {
        static TextTableBinding Binding(string path)
        {
            return PanelProbe.Find(path).GetComponent<TextTableBinding>();
        }

        static string Shown(string text)
        {
            return text == null ? "null" : text.Length == 0 ? "\"\"" : text.Replace(' ', '_');
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // bind PATH text|sysfont [KEY]
                case "bind":
                {
                    GameObject go = PanelProbe.Find(a[1]);
                    TextTableBinding b = a[2] == "sysfont" ? (TextTableBinding)go.AddComponent<SysFontTextTableBinding>() : go.AddComponent<UITextTableBinding>();
                    b.key = a.Length > 3 ? a[3] : null;
                    return SpriteProbe.Handled;
                }
                case "bind-enabled":
                    Binding(a[1]).enabled = a[2] == "on";
                    return SpriteProbe.Handled;
                case "bind-state":
                {
                    TextTableBinding b = Binding(a[1]);
                    return "key " + Shown(b.key) + " language " + Shown(b.lastLanguage);
                }
                // The table's announcement of a language, to one binding only.
                case "bind-loaded":
                    Binding(a[1]).SendMessage(TextTable.LoadedMessage, TextTable.Instance);
                    return SpriteProbe.Handled;
                case "language":
                    TextTable.Instance.SetLanguage(a[1]);
                    return SpriteProbe.Handled;
                case "sysfont-label":
                {
                    SysFontLabel l = PanelProbe.Child(a[1]).AddComponent<SysFontLabel>();
                    l.SetText(a.Length > 2 ? a[2] : "");
                    return SpriteProbe.Handled;
                }
                // What the object's widget shows: a label's text or a sprite's name and size.
                case "shows":
                {
                    GameObject go = PanelProbe.Find(a[1]);
                    UITextControl label = go.GetComponent<UITextControl>();
                    if (label != null)
                        return Shown(label.GetText());
                    SysFontLabel sys = go.GetComponent<SysFontLabel>();
                    if (sys != null)
                        return Shown(sys.GetText());
                    UIAtlasWidget sprite = go.GetComponent<UIAtlasWidget>();
                    if (sprite != null)
                        return Shown(sprite.GetSpriteName()) + " " + go.transform.localScale.x + "x" + go.transform.localScale.y;
                    return "no widget";
                }
                default:
                    return null;
            }
        }
    }
}
