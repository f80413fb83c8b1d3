using System.Reflection;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // A label that writes down every material it is given, so a refresh of its font's users
    // shows as "none" and back; it exposes its fill and its start.
    public class ProbeLabel : UITextControl
    {
        public static readonly StringBuilder materials = new StringBuilder();

        public override void SetMaterial(Material value)
        {
            if (value != material)
                materials.Append(value != null ? value.name : "none").Append(' ');
            base.SetMaterial(value);
        }

        public string Fill()
        {
            UIBufferList<Vector3> p = new UIBufferList<Vector3>();
            UIBufferList<Vector2> uv = new UIBufferList<Vector2>();
            UIBufferList<Color32> c = new UIBufferList<Color32>();
            OnFillHook(p, uv, c);
            return p.count + ": " + FontProbe.Quads(p, uv, c);
        }

        public int FillCount()
        {
            UIBufferList<Vector3> p = new UIBufferList<Vector3>();
            OnFillHook(p, new UIBufferList<Vector2>(), new UIBufferList<Color32>());
            return p.count;
        }

        public void RunStart()
        {
            OnStartHook();
        }
    }

    // Labels of the font probe's fonts, on objects below the root. In texts "_" stands for a
    // space and "|" for a line break.
    public static class LabelProbe
    {
        static ProbeLabel Label(string path)
        {
            return PanelProbe.Find(path).GetComponent<ProbeLabel>();
        }

        static bool On(string value)
        {
            return value == "on";
        }

        static void SetSerialized(UITextControl label, string field, object value)
        {
            typeof(UITextControl).GetField(field, BindingFlags.NonPublic | BindingFlags.Instance).SetValue(label, value);
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // label PATH FONT: a label of the font on a new object.
                case "label":
                {
                    ProbeLabel label = PanelProbe.Child(a[1]).AddComponent<ProbeLabel>();
                    label.SetFont(FontProbe.Font(a[2]));
                    return SpriteProbe.Handled;
                }
                // label-set PATH SETTING VALUE
                case "label-set":
                {
                    ProbeLabel label = Label(a[1]);
                    string v = a[3];
                    switch (a[2])
                    {
                        case "text": label.SetText(v == "null" ? null : FontProbe.Decode(v)); break;
                        case "font": label.SetFont(FontProbe.Font(v)); break;
                        case "wrap": label.SetWrapWidth(SpriteProbe.I(v)); break;
                        case "tags": label.SetColorTags(On(v)); break;
                        case "lines": label.SetLineLimit(SpriteProbe.I(v)); break;
                        case "multi": label.SetMultiLine(On(v)); break;
                        case "masked": label.SetMasked(On(v)); break;
                        case "reveal": label.SetRevealLastChar(On(v)); break;
                        case "effect": label.SetEffect((UITextEffect)SpriteProbe.I(v)); break;
                        case "effect-colour":
                            label.SetEffectColor(new Color(SpriteProbe.F(v), SpriteProbe.F(a[4]), SpriteProbe.F(a[5]), SpriteProbe.F(a[6])));
                            break;
                        case "symbols": label.SetSymbolMode((UISymbolMode)SpriteProbe.I(v)); break;
                        case "pivot": label.SetPivot((UIPivot)SpriteProbe.I(v)); break;
                        case "colour":
                            label.SetColor(new Color(SpriteProbe.F(v), SpriteProbe.F(a[4]), SpriteProbe.F(a[5]), SpriteProbe.F(a[6])));
                            break;
                        case "enabled": label.enabled = On(v); break;
                        default: return "unknown setting " + a[2];
                    }
                    return SpriteProbe.Handled;
                }
                // label-legacy PATH WRAP MULTI: older serialized settings, then the start hook.
                case "label-legacy":
                {
                    ProbeLabel label = Label(a[1]);
                    SetSerialized(label, "legacyWrapWidth", SpriteProbe.F(a[2]));
                    SetSerialized(label, "legacyMultiLine", On(a[3]));
                    label.RunStart();
                    return SpriteProbe.Handled;
                }
                // The settings as they now stand.
                case "label-state":
                {
                    ProbeLabel l = Label(a[1]);
                    return "lines " + l.GetLineLimit() + " multi " + l.IsMultiLine() + " masked " + l.IsMasked() + " tags " + l.GetColorTags()
                        + " wrap " + l.GetWrapWidth();
                }
                case "label-needs":
                    return Label(a[1]).NeedsLayout().ToString();
                case "label-settle":
                    Label(a[1]).GetLayoutText();
                    return SpriteProbe.Handled;
                // The laid-out text and the unit size.
                case "label-layout":
                {
                    ProbeLabel l = Label(a[1]);
                    string shown = l.GetLayoutText();
                    Vector2 size = l.GetUnitSize();
                    return (shown == null ? "null" : shown.Length == 0 ? "\"\"" : FontProbe.Encode(shown)) + " size " + SpriteProbe.Text(size.x) + ","
                        + SpriteProbe.Text(size.y);
                }
                // Gone at once, so that the next case can use the name again.
                case "destroy-now":
                    foreach (string path in a)
                    {
                        GameObject go = path == a[0] ? null : PanelProbe.Find(path);
                        if (go != null)
                            Object.DestroyImmediate(go);
                    }
                    return SpriteProbe.Handled;
                case "label-fill":
                    return Label(a[1]).Fill();
                case "label-fill-count":
                    return Label(a[1]).FillCount().ToString();
                case "label-snap":
                    Label(a[1]).SnapToPixels();
                    return SpriteProbe.Handled;
                case "label-snap-position":
                    Label(a[1]).SnapPosition();
                    return SpriteProbe.Handled;
                case "label-where":
                {
                    Transform t = PanelProbe.Find(a[1]).transform;
                    return "at " + SpriteProbe.Text(t.localPosition.x) + "," + SpriteProbe.Text(t.localPosition.y) + "," + SpriteProbe.Text(t.localPosition.z)
                        + " scale " + SpriteProbe.Text(t.localScale.x) + "," + SpriteProbe.Text(t.localScale.y) + "," + SpriteProbe.Text(t.localScale.z);
                }
                case "label-material":
                {
                    Material m = Label(a[1]).GetMaterial();
                    return m != null ? m.name : "none";
                }
                case "label-materials":
                {
                    string seen = ProbeLabel.materials.ToString().Trim();
                    ProbeLabel.materials.Length = 0;
                    return seen.Length == 0 ? "nothing" : seen;
                }
                default:
                    return null;
            }
        }
    }
}
