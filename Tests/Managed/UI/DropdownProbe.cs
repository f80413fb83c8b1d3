using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Writes down the choices its drop-down reports, by callback and by message, with the list
    // that was current during each.
    public class DropdownRecorder : MonoBehaviour
    {
        public static readonly StringBuilder lines = new StringBuilder();

        static string Current()
        {
            return UIDropdownList.current != null ? UIDropdownList.current.name : "none";
        }

        void OnChoiceChanged(string choice)
        {
            lines.Append(name).Append(":message(").Append(choice).Append(',').Append(Current()).Append(") ");
        }

        public void Callback(string choice)
        {
            lines.Append(name).Append(":callback(").Append(choice).Append(',').Append(Current()).Append(") ");
        }
    }

    // Drop-down lists and stored choices on objects below the panel probe's root, for the sprite
    // probe's command lines. Item lists are comma-separated.
    public static class DropdownProbe
    {
        static UIDropdownList List(string path)
        {
            return PanelProbe.Find(path).GetComponent<UIDropdownList>();
        }

        static string V(Vector3 v)
        {
            return "(" + SpriteProbe.Text(v.x) + "," + SpriteProbe.Text(v.y) + "," + SpriteProbe.Text(v.z) + ")";
        }

        static bool On(string value)
        {
            return value == "on";
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // dropdown PATH ATLAS FONT ITEMS [CHOICE]: sprites "bg" and "hi", not animated;
                // it starts at the next frame.
                case "dropdown":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    UIDropdownList d = go.AddComponent<UIDropdownList>();
                    DropdownRecorder r = go.AddComponent<DropdownRecorder>();
                    d.atlas = a[2] == "none" ? null : SpriteProbe.Atlas(a[2]);
                    d.font = FontProbe.Font(a[3]);
                    d.items.AddRange(a[4].Split(','));
                    d.backgroundSprite = "bg";
                    d.highlightSprite = "hi";
                    d.onChoice += r.Callback;
                    d.receiver = go;
                    d.isAnimated = false;
                    if (a.Length > 5)
                        d.choice = a[5];
                    return SpriteProbe.Handled;
                }
                // dd PATH SETTING VALUE
                case "dd":
                {
                    UIDropdownList d = List(a[1]);
                    switch (a[2])
                    {
                        case "choice": d.Choice = a[3]; break;
                        case "label": d.label = PanelProbe.Find(a[3]).GetComponent<UITextControl>(); break;
                        case "side": d.openSide = (UIDropdownSide)SpriteProbe.I(a[3]); break;
                        case "animated": d.isAnimated = On(a[3]); break;
                        case "localized": d.isLocalized = On(a[3]); break;
                        case "text-scale": d.textScale = SpriteProbe.F(a[3]); break;
                        case "background": d.backgroundSprite = a[3]; break;
                        case "layer": d.gameObject.layer = SpriteProbe.I(a[3]); break;
                        case "links": PanelProbe.Find(a[1]).AddComponent<UIKeySelectLinks>(); break;
                        default: return "unknown setting " + a[2];
                    }
                    return SpriteProbe.Handled;
                }
                case "dd-log":
                {
                    string seen = DropdownRecorder.lines.ToString().Trim();
                    DropdownRecorder.lines.Length = 0;
                    return (seen.Length == 0 ? "nothing" : seen) + " current=" + (UIDropdownList.current != null ? "set" : "none");
                }
                // dd-state PATH: open or closed, the choice, the key links' switch.
                case "dd-state":
                {
                    UIDropdownList d = List(a[1]);
                    UIKeySelectLinks links = d.GetComponent<UIKeySelectLinks>();
                    return (d.IsOpen ? "open" : "closed") + " " + (d.choice ?? "null") + (links != null ? " links=" + links.enabled : "");
                }
                case "dd-selection":
                    PanelProbe.Find(a[1]).SendMessage("SelectionChanged", On(a[2]));
                    return SpriteProbe.Handled;
                case "dd-key":
                    PanelProbe.Find(a[1]).SendMessage("KeyNavigated", (KeyCode)SpriteProbe.I(a[2]));
                    return SpriteProbe.Handled;
                // dd-hover / dd-press PATH INDEX: the item label hears the pointer.
                case "dd-hover":
                    List(a[1]).itemLabels[SpriteProbe.I(a[2])].gameObject.SendMessage("HoverChanged", true);
                    return SpriteProbe.Handled;
                case "dd-press":
                    List(a[1]).itemLabels[SpriteProbe.I(a[2])].gameObject.SendMessage("PressChanged", true);
                    return SpriteProbe.Handled;
                // dd-list PATH: the list object's place, layer and parent, its background's
                // scale and depth.
                case "dd-list":
                {
                    UIDropdownList d = List(a[1]);
                    if (d.listObject == null)
                        return "no list";
                    Transform t = d.listObject.transform;
                    return d.listObject.name + " " + V(t.localPosition) + " layer " + d.listObject.layer + "/" + d.gameObject.layer + " in " + t.parent.name
                        + " bg " + V(d.background.transform.localScale) + " depth " + d.background.depth + " " + d.background.GetType().Name;
                }
                // dd-item PATH INDEX: the label's place and text, its collider's centre and size.
                case "dd-item":
                {
                    UITextControl l = List(a[1]).itemLabels[SpriteProbe.I(a[2])];
                    BoxCollider box = l.GetComponent<BoxCollider>();
                    return l.GetText() + " " + V(l.transform.localPosition) + " box " + V(box.center) + " " + V(box.size) + " on " + box.enabled;
                }
                // dd-highlight PATH: the highlight's place and scale, the label under it.
                case "dd-highlight":
                {
                    UIDropdownList d = List(a[1]);
                    return V(d.highlight.transform.localPosition) + " " + V(d.highlight.transform.localScale) + " "
                        + (d.highlightedLabel != null ? d.highlightedLabel.GetText() : "none");
                }
                // dd-tween PATH INDEX KIND: whether the item's tween of that kind runs, its target.
                case "dd-tween":
                {
                    UIDropdownList d = List(a[1]);
                    int i = SpriteProbe.I(a[2]);
                    GameObject go = i < 0 ? d.highlight.gameObject : i >= d.itemLabels.Count ? d.background.gameObject : d.itemLabels[i].gameObject;
                    UITweener tw = a[3] == "position" ? (UITweener)go.GetComponent<PositionTween>() : a[3] == "scale" ? (UITweener)go.GetComponent<ScaleTween>() : go.GetComponent<ColorTween>();
                    if (tw == null)
                        return "none";
                    string to = tw is PositionTween ? V(((PositionTween)tw).to) : tw is ScaleTween ? V(((ScaleTween)tw).to) : ((ColorTween)tw).to.ToString();
                    return tw.enabled + " " + to + " " + tw.curve + " " + SpriteProbe.Text(tw.duration);
                }
                // dd-alive NAME PARENT: how many objects named so lie directly below the parent.
                case "dd-alive":
                {
                    Transform p = PanelProbe.Find(a[2]).transform;
                    int n = 0;
                    for (int i = 0; i < p.childCount; i++)
                        if (p.GetChild(i).name == a[1].Replace('_', ' '))
                            n++;
                    return n.ToString();
                }
                // dd-ui-camera PATH above|below: a UI camera drawing every layer, ten units high,
                // its centre a unit above or below the object; none: it goes.
                case "dd-ui-camera":
                {
                    GameObject old = GameObject.Find("DropdownCamera");
                    if (old != null)
                        Object.DestroyImmediate(old);
                    if (a[1] == "none")
                        return SpriteProbe.Handled;
                    GameObject go = new GameObject("DropdownCamera");
                    Camera c = go.AddComponent<Camera>();
                    c.orthographic = true;
                    c.orthographicSize = 5f;
                    go.transform.position = PanelProbe.Find(a[1]).transform.position + new Vector3(0f, a[2] == "above" ? 1f : -1f, -10f);
                    go.AddComponent<UICamera>();
                    return SpriteProbe.Handled;
                }
                // dd-table KEY=TEXT...: a text table holding those entries.
                case "dd-table":
                {
                    TextTable table = TextTable.Instance;
                    for (int i = 1; i < a.Length; i++)
                    {
                        string[] kv = a[i].Split('=');
                        table.Set(kv[0], kv[1]);
                    }
                    return SpriteProbe.Handled;
                }
                case "dd-table-destroy":
                    Object.DestroyImmediate(TextTable.Instance.gameObject);
                    return SpriteProbe.Handled;
                case "dd-label":
                    return List(a[1]).label.GetText();
                case "language-loaded":
                    PanelProbe.Find(a[1]).SendMessage("LanguageLoaded", TextTable.Instance);
                    return SpriteProbe.Handled;
                // stored PATH [KEY]: a stored choice on the object.
                case "stored":
                {
                    UIStoredChoice s = PanelProbe.Find(a[1]).AddComponent<UIStoredChoice>();
                    if (a.Length > 2)
                        s.keyName = a[2];
                    return SpriteProbe.Handled;
                }
                case "stored-key":
                    return PanelProbe.Find(a[1]).GetComponent<UIStoredChoice>().Key;
                case "pref":
                    return PlayerPrefs.HasKey(a[1]) ? PlayerPrefs.GetString(a[1]) : "-";
                case "pref-set":
                    PlayerPrefs.SetString(a[1], a[2]);
                    return SpriteProbe.Handled;
                case "pref-clear":
                    PlayerPrefs.DeleteAll();
                    return SpriteProbe.Handled;
                case "active-of":
                    PanelProbe.Find(a[1]).SetActive(On(a[2]));
                    return SpriteProbe.Handled;
                default:
                    return null;
            }
        }
    }
}
