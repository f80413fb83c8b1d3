using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // A sprite widget that writes down every material it is given, so an atlas's refresh of its
    // users shows as "none" and back; it exposes its fill.
    public class ProbeSprite : UIAtlasWidget
    {
        public static readonly StringBuilder materials = new StringBuilder();

        public override void SetMaterial(Material value)
        {
            if (value != material)
                materials.Append(value != null ? value.name : "none").Append(' ');
            base.SetMaterial(value);
        }

        public string Quad()
        {
            UIBufferList<Vector3> p = new UIBufferList<Vector3>();
            UIBufferList<Vector2> uv = new UIBufferList<Vector2>();
            UIBufferList<Color32> c = new UIBufferList<Color32>();
            OnFillHook(p, uv, c);
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < p.count; i++)
            {
                text.Append(i == 0 ? "" : " ").Append(PanelProbe.Vector(p[i]).Replace(",0)", ")"))
                    .Append(PanelProbe.Text(uv[i].x)).Append(',').Append(PanelProbe.Text(uv[i].y));
            }
            text.Append(" colour ").Append(c[0].r).Append(',').Append(c[0].g).Append(',').Append(c[0].b).Append(',').Append(c[0].a);
            return text.ToString();
        }

        public string EntryName
        {
            get { return spriteEntry != null ? spriteEntry.name : "none"; }
        }
    }

    // Atlases, sprites, pixel cameras, screen roots and fitting components, on top of the panel
    // probe's objects (PanelProbe.Make first): lines of commands, the panel probe's among them.
    public static class SpriteProbe
    {
        static readonly Dictionary<string, UISpriteAtlas> s_Atlases = new Dictionary<string, UISpriteAtlas>();
        static long s_Memory;

        public static void Make()
        {
            s_Atlases.Clear();
            ProbeSprite.materials.Length = 0;
            ProbeLabel.materials.Length = 0;
            FontProbe.Make();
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
                string answer = Command(a) ?? SpriteKindsProbe.Command(a) ?? FontProbe.Command(a) ?? LabelProbe.Command(a) ?? BindingProbe.Command(a) ?? LogProbe.Command(a) ?? EntryProbe.Command(a) ?? ToggleProbe.Command(a) ?? DropdownProbe.Command(a) ?? SliderProbe.Command(a) ?? GridProbe.Command(a) ?? PanelProbe.Command(a);
                if (answer != null && answer != Handled)
                    answers.Append(answer).Append('\n');
            }
            return answers.ToString();
        }

        internal const string Handled = "\u0001";

        internal static float F(string text)
        {
            return PanelProbe.F(text);
        }

        internal static int I(string text)
        {
            return int.Parse(text, CultureInfo.InvariantCulture);
        }

        internal static string Text(float value)
        {
            return PanelProbe.Text(value);
        }

        internal static string RectText(Rect r)
        {
            return "(" + Text(r.x) + "," + Text(r.y) + "," + Text(r.width) + "," + Text(r.height) + ")";
        }

        static string Near(float value)
        {
            return Math.Round(value, 5).ToString(CultureInfo.InvariantCulture);
        }

        static ProbeSprite Sprite(string path)
        {
            return PanelProbe.Find(path).GetComponent<ProbeSprite>();
        }

        internal static UISpriteAtlas Atlas(string name)
        {
            return name == "none" ? null : s_Atlases[name];
        }

        static string AtlasName(UISpriteAtlas atlas)
        {
            return atlas != null ? atlas.name : "none";
        }

        internal static string Named(string text)
        {
            return text == "none" ? null : text == "\"\"" ? "" : text;
        }

        static string Shown(string text)
        {
            return text == null ? "none" : text.Length == 0 ? "\"\"" : text;
        }

        internal static Material MakeMaterial(string name, int width, int height)
        {
            Material m = new Material(Shader.Find("Toolkit/Widgets"));
            m.name = name;
            if (width > 0)
            {
                Texture2D t = new Texture2D(width, height);
                t.name = name;
                m.mainTexture = t;
            }
            return m;
        }

        static string Command(string[] a)
        {
            switch (a[0])
            {
                // atlas NAME [W H | none]: an atlas on an object of its own below the root, its
                // material named after it, with a W x H texture or none; or without material.
                case "atlas":
                {
                    GameObject go = new GameObject(a[1]);
                    go.transform.parent = PanelProbe.Find("Root").transform;
                    UISpriteAtlas atlas = go.AddComponent<UISpriteAtlas>();
                    if (a.Length < 3 || a[2] != "none")
                        atlas.material = MakeMaterial(a[1], a.Length > 2 ? I(a[2]) : 0, a.Length > 3 ? I(a[3]) : 0);
                    s_Atlases[a[1]] = atlas;
                    return Handled;
                }
                // entry ATLAS NAME X Y W H [L R T B]: appends a sprite.
                case "entry":
                {
                    SpriteEntry e = new SpriteEntry();
                    e.name = Named(a[2]);
                    e.frameRect = new Rect(F(a[3]), F(a[4]), F(a[5]), F(a[6]));
                    e.centerRect = e.frameRect;
                    if (a.Length > 10)
                    {
                        e.marginLeft = F(a[7]);
                        e.marginRight = F(a[8]);
                        e.marginTop = F(a[9]);
                        e.marginBottom = F(a[10]);
                    }
                    Atlas(a[1]).entries.Add(e);
                    return Handled;
                }
                // reframe ATLAS INDEX X Y W H: moves an entry's rectangle.
                case "reframe":
                    Atlas(a[1]).GetEntries()[I(a[2])].frameRect = new Rect(F(a[3]), F(a[4]), F(a[5]), F(a[6]));
                    return Handled;
                case "find":
                {
                    SpriteEntry e = Atlas(a[1]).FindEntry(Named(a[2]));
                    return e == null ? "none" : e.name + " " + RectText(e.frameRect);
                }
                case "names":
                    return string.Join(" ", Atlas(a[1]).GetEntryNames().ToArray());
                case "pixel-size":
                    Atlas(a[1]).SetPixelSize(F(a[2]));
                    return Handled;
                case "replace":
                    Atlas(a[1]).SetReplacement(Atlas(a[2]));
                    return Handled;
                // atlas-link ATLAS OTHER: the field set as damaged prefab data may hold it.
                case "atlas-link":
                    Atlas(a[1]).replacement = Atlas(a[2]);
                    return Handled;
                case "coordinates":
                    Atlas(a[1]).SetCoordinateMode((UISpriteAtlas.CoordinateMode)I(a[2]));
                    return Handled;
                case "atlas-material":
                    Atlas(a[1]).SetMaterial(a[2] == "none" ? null : MakeMaterial(a[2], I(a[3]), I(a[4])));
                    return Handled;
                // What an atlas answers: material, first entry, texture size, mode, pixel size,
                // replacement.
                case "describe":
                {
                    UISpriteAtlas atlas = Atlas(a[1]);
                    List<SpriteEntry> entries = atlas.GetEntries();
                    Texture t = atlas.GetTexture();
                    return (atlas.GetMaterial() != null ? atlas.GetMaterial().name : "none") + " "
                        + (entries.Count > 0 ? entries[0].name + RectText(entries[0].frameRect) : "empty") + " "
                        + (t != null ? t.width + "x" + t.height : "no-texture") + " " + atlas.GetCoordinateMode() + " "
                        + Text(atlas.GetPixelSize()) + " -> " + AtlasName(atlas.GetReplacement());
                }
                case "related":
                    return UISpriteAtlas.IsRelated(Atlas(a[1]), Atlas(a[2])).ToString();
                // sprite PATH ATLAS NAME [DEPTH]: a sprite widget on a new object.
                case "sprite":
                {
                    ProbeSprite s = PanelProbe.Child(a[1]).AddComponent<ProbeSprite>();
                    if (a.Length > 4)
                        s.depth = I(a[4]);
                    s.SetAtlas(Atlas(a[2]));
                    s.SetSpriteName(Named(a[3]));
                    return Handled;
                }
                case "create-sprite":
                {
                    UIAtlasWidget w = UIUtil.CreateSprite(PanelProbe.Find(a[1]), Atlas(a[2]), Named(a[3]));
                    return w.GetType().Name + " " + w.name + " depth " + w.depth + " " + AtlasName(w.GetAtlas()) + " " + Shown(w.GetSpriteName());
                }
                case "set-name":
                    PanelProbe.Find(a[1]).GetComponent<UIAtlasWidget>().SetSpriteName(Named(a[2]));
                    return Handled;
                case "set-atlas":
                    PanelProbe.Find(a[1]).GetComponent<UIAtlasWidget>().SetAtlas(Atlas(a[2]));
                    return Handled;
                case "sprite-color":
                    Sprite(a[1]).SetColor(new Color(F(a[2]), F(a[3]), F(a[4]), F(a[5])));
                    return Handled;
                case "sprite-changed":
                    return Sprite(a[1]).IsChanged.ToString();
                case "clear-changed":
                    Sprite(a[1]).RebuildGeometry(Matrix4x4.identity, false, false);
                    return Handled;
                // Name, entry and whether the widget sits in a panel.
                case "sprite-state":
                {
                    ProbeSprite s = Sprite(a[1]);
                    return Shown(s.GetSpriteName()) + " entry " + s.EntryName
                        + " panel " + (s.GetPanel() != null ? "yes" : "no");
                }
                case "entry-of":
                {
                    SpriteEntry e = Sprite(a[1]).GetSpriteEntry();
                    return e == null ? "none" : e.name;
                }
                case "uv":
                    return RectText(Sprite(a[1]).GetFrameUV());
                case "quad":
                    return Sprite(a[1]).Quad();
                case "sprite-fraction":
                {
                    ProbeSprite s = Sprite(a[1]);
                    s.SetPivot((UIPivot)I(a[2]));
                    Vector2 f = s.GetPivotFraction();
                    return Text(f.x) + "," + Text(f.y);
                }
                case "sprite-snap":
                    Sprite(a[1]).SnapToPixels();
                    return Handled;
                case "materials":
                {
                    string text = ProbeSprite.materials.ToString().TrimEnd();
                    ProbeSprite.materials.Length = 0;
                    return text;
                }
                case "entry-frame":
                {
                    SpriteEntry e = Atlas(a[1]).GetEntries()[I(a[2])];
                    return RectText(e.frameRect) + " " + RectText(e.centerRect);
                }
                case "memory":
                    s_Memory = GC.GetTotalMemory(false);
                    return Handled;
                case "memory-grown":
                    return (GC.GetTotalMemory(false) - s_Memory).ToString(CultureInfo.InvariantCulture);
                // camera PATH [Y H]: a camera on a new object, its viewport from y, h high.
                case "camera":
                {
                    Camera c = PanelProbe.Child(a[1]).AddComponent<Camera>();
                    if (a.Length > 3)
                        c.rect = new Rect(0f, F(a[2]), 1f, F(a[3]));
                    return Handled;
                }
                // An orthographic camera at z -10 showing one unit per pixel around the origin.
                case "marker-camera":
                {
                    Camera c = PanelProbe.Find(a[1]).GetComponent<Camera>();
                    c.orthographic = true;
                    c.orthographicSize = Screen.height * 0.5f;
                    c.transform.position = new Vector3(0f, 0f, -10f);
                    return Handled;
                }
                case "pixel-camera":
                    PanelProbe.Find(a[1]).AddComponent<UIPixelCamera>();
                    return Handled;
                case "camera-size":
                {
                    Camera c = PanelProbe.Find(a[1]).GetComponent<Camera>();
                    return Text(c.orthographicSize);
                }
                case "orthographic":
                    return PanelProbe.Find(a[1]).GetComponent<Camera>().orthographic.ToString();
                case "behaviour-enabled":
                    return ((Behaviour)PanelProbe.Find(a[1]).GetComponent(a[2])).enabled.ToString();
                // screen-root PATH follow|HEIGHT: a root on a new object.
                case "screen-root":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    go.SetActive(false);
                    UIScreenRoot root = go.AddComponent<UIScreenRoot>();
                    root.followScreen = a[2] == "follow";
                    if (!root.followScreen)
                        root.designHeight = I(a[2]);
                    go.SetActive(true);
                    return Handled;
                }
                case "root-state":
                {
                    UIScreenRoot root = PanelProbe.Find(a[1]).GetComponent<UIScreenRoot>();
                    return PanelProbe.Vector(root.transform.localScale) + " " + root.designHeight;
                }
                case "roots":
                {
                    StringBuilder text = new StringBuilder();
                    foreach (UIScreenRoot r in UIScreenRoot.GetRoots())
                        text.Append(r != null ? r.name : "destroyed").Append(' ');
                    return text.ToString().TrimEnd();
                }
                case "broadcast":
                    if (a.Length > 2)
                        UIScreenRoot.Broadcast(a[1], a[2] == "none" ? null : a[2]);
                    else
                        UIScreenRoot.Broadcast(a[1]);
                    return Handled;
                case "listen":
                    PanelProbe.Find(a[1]).AddComponent<BroadcastListener>();
                    return Handled;
                case "heard":
                {
                    string text = BroadcastListener.heard.ToString().TrimEnd();
                    BroadcastListener.heard.Length = 0;
                    return text;
                }
                // fit PATH MODE FX FY panel|widget:PATH|camera:PATH|none
                case "fit":
                {
                    GameObject go = PanelProbe.Find(a[1]);
                    go.SetActive(false);
                    UIFitToArea fit = go.AddComponent<UIFitToArea>();
                    fit.fitMode = (UIFitToArea.FitMode)I(a[2]);
                    fit.sizeFactor = new Vector2(F(a[3]), F(a[4]));
                    if (a[5] == "panel")
                        fit.areaPanel = PanelProbe.Panel;
                    else if (a[5].StartsWith("widget:", StringComparison.Ordinal))
                        fit.areaWidget = PanelProbe.Find(a[5].Substring(7)).GetComponent<UIWidget>();
                    else if (a[5].StartsWith("camera:", StringComparison.Ordinal))
                        fit.areaCamera = PanelProbe.Find(a[5].Substring(7)).GetComponent<Camera>();
                    go.SetActive(true);
                    return Handled;
                }
                // region PATH REFERENCE UPPERLEFT LOWERRIGHT: a region camera on a new object.
                case "region":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    go.SetActive(false);
                    go.AddComponent<Camera>();
                    UIRegionCamera region = go.AddComponent<UIRegionCamera>();
                    region.referenceCamera = PanelProbe.Find(a[2]).GetComponent<Camera>();
                    region.upperLeftMarker = PanelProbe.Find(a[3]).transform;
                    region.lowerRightMarker = PanelProbe.Find(a[4]).transform;
                    go.SetActive(true);
                    return Handled;
                }
                case "viewport":
                {
                    Camera c = PanelProbe.Find(a[1]).GetComponent<Camera>();
                    // The marker camera's projection is exact to a few units in the last place.
                    Rect r = c.rect;
                    return "(" + Near(r.x) + "," + Near(r.y) + "," + Near(r.width) + "," + Near(r.height) + ") " + Near(c.orthographicSize);
                }
                case "world":
                    PanelProbe.Find(a[1]).transform.position = new Vector3(F(a[2]), F(a[3]), F(a[4]));
                    return Handled;
                case "world-scale":
                    return Text(PanelProbe.Find(a[1]).transform.lossyScale.y);
                default:
                    return null;
            }
        }
    }

    // Writes down the broadcasts it hears: object, message and argument.
    public class BroadcastListener : MonoBehaviour
    {
        public static readonly StringBuilder heard = new StringBuilder();

        void LanguageLoaded()
        {
            heard.Append(name).Append(":LanguageLoaded ");
        }

        void Refresh(string argument)
        {
            heard.Append(name).Append(":Refresh(").Append(argument).Append(") ");
        }
    }
}
