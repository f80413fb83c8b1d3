using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // A system-font label that exposes its change check, its fill and its start.
    public class ProbeSysFontLabel : SysFontLabel
    {
        public bool Check()
        {
            return CheckContentChanged();
        }

        public string Fill()
        {
            UIBufferList<Vector3> p = new UIBufferList<Vector3>();
            UIBufferList<Vector2> uv = new UIBufferList<Vector2>();
            UIBufferList<Color32> c = new UIBufferList<Color32>();
            OnFillHook(p, uv, c);
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < p.count; i++)
            {
                text.Append(i == 0 ? "" : " ").Append(PanelProbe.Text(p[i].x)).Append(',').Append(PanelProbe.Text(p[i].y)).Append(" uv ")
                    .Append(PanelProbe.Text(uv[i].x)).Append(',').Append(PanelProbe.Text(uv[i].y));
            }
            Color32 k = c[0];
            text.Append(" colour ").Append(k.r).Append(',').Append(k.g).Append(',').Append(k.b).Append(',').Append(k.a);
            for (int i = 1; i < c.count; i++)
            {
                if (!c[i].Equals(k))
                    text.Append(" differs at ").Append(i);
            }
            return text.ToString();
        }

        public void RunStart()
        {
            OnStartHook();
        }

        public int Renders
        {
            get { return TextImage.RenderCount; }
        }
    }

    // System-font labels on objects below the panel probe's root, a command a line.
    public static class SysFontProbe
    {
        static readonly Dictionary<string, Texture> s_Kept = new Dictionary<string, Texture>();
        static readonly Dictionary<string, Material> s_Materials = new Dictionary<string, Material>();

        const string Handled = "\u0001";

        static ProbeSysFontLabel Label(string path)
        {
            return PanelProbe.Find(path).GetComponent<ProbeSysFontLabel>();
        }

        // "_" is a space; \uXXXX a UTF-16 unit (a lone surrogate among them) and \0 a NUL;
        // W*N is N letters W.
        static string Decode(string text)
        {
            if (text == "\"\"")
                return "";
            if (text.StartsWith("W*", System.StringComparison.Ordinal))
                return new string('W', int.Parse(text.Substring(2)));
            StringBuilder decoded = new StringBuilder();
            for (int i = 0; i < text.Length; i++)
            {
                if (text[i] == '\\' && i + 1 < text.Length && text[i + 1] == '0')
                {
                    decoded.Append('\0');
                    i++;
                }
                else if (text[i] == '\\' && i + 5 < text.Length && text[i + 1] == 'u')
                {
                    decoded.Append((char)System.Convert.ToInt32(text.Substring(i + 2, 4), 16));
                    i += 5;
                }
                else
                {
                    decoded.Append(text[i] == '_' ? ' ' : text[i]);
                }
            }
            return decoded.ToString();
        }

        public static string Run(string script)
        {
            StringBuilder answers = new StringBuilder();
            foreach (string raw in script.Split('\n'))
            {
                string line = raw.Trim();
                if (line.Length == 0)
                    continue;
                string[] a = line.Split(' ');
                string answer = Command(a) ?? PanelProbe.Command(a);
                if (answer != null && answer != Handled)
                    answers.Append(answer).Append('\n');
            }
            return answers.ToString();
        }

        static string Command(string[] a)
        {
            switch (a[0])
            {
                // sysfont PATH [Z]: a label on a new object placed at z before the label wakes.
                case "sysfont":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    go.transform.localPosition = new Vector3(3f, 4f, a.Length > 2 ? PanelProbe.F(a[2]) : 0f);
                    go.AddComponent<ProbeSysFontLabel>();
                    return Handled;
                }
                // set PATH PROPERTY VALUE
                case "set":
                {
                    ProbeSysFontLabel l = Label(a[1]);
                    string v = a[3];
                    switch (a[2])
                    {
                        case "text": l.SetText(Decode(v)); break;
                        case "font": l.SetFontName(Decode(v)); break;
                        case "font-alt": l.SetFontNameAlt(Decode(v)); break;
                        case "second-font": l.SetSecondFontName(Decode(v)); break;
                        case "size": l.SetFontSize(int.Parse(v)); break;
                        case "bold": l.SetBold(v == "on"); break;
                        case "italic": l.SetItalic(v == "on"); break;
                        case "alignment": l.SetAlignment((SysFont.Alignment)int.Parse(v)); break;
                        case "multi": l.SetMultiLine(v == "on"); break;
                        case "max-width": l.SetMaxWidthPixels(int.Parse(v)); break;
                        case "max-height": l.SetMaxHeightPixels(int.Parse(v)); break;
                        default: return "unknown property " + a[2];
                    }
                    return Handled;
                }
                case "check":
                    return Label(a[1]).Check().ToString();
                case "renders":
                    return Label(a[1]).Renders.ToString();
                case "fill":
                    return Label(a[1]).Fill();
                // Text and texture sizes, and the extent they make.
                case "sizes":
                {
                    ProbeSysFontLabel l = Label(a[1]);
                    return l.GetTextWidth() + "x" + l.GetTextHeight() + " in " + l.GetTextureWidth() + "x" + l.GetTextureHeight() + " extent "
                        + PanelProbe.Text((float)l.GetTextWidth() / l.GetTextureWidth()) + "," + PanelProbe.Text((float)l.GetTextHeight() / l.GetTextureHeight());
                }
                case "names":
                {
                    ProbeSysFontLabel l = Label(a[1]);
                    return l.GetFontName() + "|" + l.GetFontNameAlt() + "|" + l.GetSecondFontName();
                }
                case "position":
                {
                    Vector3 p = PanelProbe.Find(a[1]).transform.localPosition;
                    return PanelProbe.Text(p.x) + "," + PanelProbe.Text(p.y) + "," + PanelProbe.Text(p.z);
                }
                case "snap-label":
                {
                    ProbeSysFontLabel l = Label(a[1]);
                    l.SnapToPixels();
                    Vector3 s = l.transform.localScale;
                    return PanelProbe.Text(s.x) + "," + PanelProbe.Text(s.y) + "," + PanelProbe.Text(s.z);
                }
                case "scale":
                {
                    Vector3 s = Label(a[1]).transform.localScale;
                    return PanelProbe.Text(s.x) + "," + PanelProbe.Text(s.y) + "," + PanelProbe.Text(s.z);
                }
                case "enable-label":
                    Label(a[1]).enabled = a[2] == "on";
                    return Handled;
                case "start":
                    Label(a[1]).RunStart();
                    return Handled;
                // The label's material: its shader, hide flags, whether its texture is the text's.
                case "label-material":
                {
                    ProbeSysFontLabel l = Label(a[1]);
                    Material m = l.GetMaterial();
                    if (m == null)
                        return "none";
                    return m.shader.name + " flags " + (int)m.hideFlags + " texture " + (m.mainTexture != null && m.mainTexture == l.GetTexture() ? "the text's" : "other")
                        + " keeps " + l.KeepsMaterial();
                }
                case "same-shader":
                    return (Label(a[1]).GetMaterial().shader == Label(a[2]).GetMaterial().shader).ToString();
                case "keep":
                    s_Kept[a[1]] = Label(a[1]).GetTexture();
                    s_Materials[a[1]] = Label(a[1]).GetMaterial();
                    return Handled;
                case "destroy-label":
                    Object.DestroyImmediate(Label(a[1]));
                    return Handled;
                // Whether the texture and material kept before are gone.
                case "kept":
                    return "texture " + (s_Kept[a[1]] == null ? "gone" : "left") + " material " + (s_Materials[a[1]] == null ? "gone" : "left");
                case "buffers":
                    return SysFont.LiveBuffers.ToString();
                case "fail":
                    SysFont.SetFailForTests(a[1] == "on");
                    return Handled;
                default:
                    return null;
            }
        }
    }
}
