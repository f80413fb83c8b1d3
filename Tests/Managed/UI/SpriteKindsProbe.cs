using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Commands of the sprite probe for the bordered, tiled and filled sprites, the image widget
    // and the flipbook; the geometry of any widget as its kind fills it, in the unit box.
    public static class SpriteKindsProbe
    {
        static readonly MethodInfo s_Fill = typeof(UIWidget).GetMethod("OnFillHook", BindingFlags.Instance | BindingFlags.NonPublic);
        static readonly Dictionary<string, Material> s_Shared = new Dictionary<string, Material>();
        static Material s_Remembered;

        static string Handled
        {
            get { return SpriteProbe.Handled; }
        }

        static float F(string text)
        {
            return SpriteProbe.F(text);
        }

        static string Text(float value)
        {
            return SpriteProbe.Text(value);
        }

        static T Get<T>(string path) where T : Component
        {
            return PanelProbe.Find(path).GetComponent<T>();
        }

        static string Quads(UIBufferList<Vector3> p, UIBufferList<Vector2> uv, bool textures)
        {
            if (p.count == 0)
                return "nothing";
            StringBuilder text = new StringBuilder();
            text.Append(p.count / 4).Append(" quads");
            if (p.count / 4 > 20)
                return text.ToString();
            text.Append(':');
            for (int q = 0; q + 3 < p.count; q += 4)
            {
                float x0 = float.MaxValue, x1 = -float.MaxValue, y0 = float.MaxValue, y1 = -float.MaxValue;
                for (int i = q; i < q + 4; i++)
                {
                    Vector2 v = textures ? uv[i] : new Vector2(p[i].x, p[i].y);
                    x0 = Mathf.Min(x0, v.x);
                    x1 = Mathf.Max(x1, v.x);
                    y0 = Mathf.Min(y0, v.y);
                    y1 = Mathf.Max(y1, v.y);
                }
                text.Append(' ').Append(Near(x0)).Append("..").Append(Near(x1)).Append(',').Append(Near(y0)).Append("..").Append(Near(y1));
            }
            return text.ToString();
        }

        static string Near(float value)
        {
            return Math.Round(value, 4).ToString(CultureInfo.InvariantCulture);
        }

        static void Fill(UIWidget w, out UIBufferList<Vector3> p, out UIBufferList<Vector2> uv, out UIBufferList<Color32> c)
        {
            p = new UIBufferList<Vector3>();
            uv = new UIBufferList<Vector2>();
            c = new UIBufferList<Color32>();
            // Their refresh, as a rebuild runs it, first.
            UIAtlasWidget sprite = w as UIAtlasWidget;
            if (sprite != null)
                sprite.RefreshUVs(false);
            s_Fill.Invoke(w, new object[] { p, uv, c });
        }

        static string Corners(Vector2[] c)
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < c.Length; i++)
                text.Append(i == 0 ? "" : " ").Append('(').Append(Near(c[i].x)).Append(',').Append(Near(c[i].y)).Append(')');
            return text.ToString();
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // inner ATLAS NAME X Y W H IX IY IW IH: a sprite with an inner rectangle.
                case "inner":
                {
                    SpriteEntry e = new SpriteEntry();
                    e.name = a[2];
                    e.frameRect = new Rect(F(a[3]), F(a[4]), F(a[5]), F(a[6]));
                    e.centerRect = new Rect(F(a[7]), F(a[8]), F(a[9]), F(a[10]));
                    SpriteProbe.Atlas(a[1]).entries.Add(e);
                    return Handled;
                }
                // kind bordered|tiled|filled PATH ATLAS NAME: a sprite widget of that kind.
                case "kind":
                {
                    GameObject go = PanelProbe.Child(a[2]);
                    UIAtlasWidget w = a[1] == "bordered" ? go.AddComponent<UIBorderedAtlasWidget>()
                        : a[1] == "tiled" ? go.AddComponent<UITiledAtlasWidget>()
                        : (UIAtlasWidget)go.AddComponent<UIFilledAtlasWidget>();
                    w.SetAtlas(SpriteProbe.Atlas(a[3]));
                    w.SetSpriteName(SpriteProbe.Named(a[4]));
                    return Handled;
                }
                case "geometry":
                {
                    UIBufferList<Vector3> p;
                    UIBufferList<Vector2> uv;
                    UIBufferList<Color32> c;
                    Fill(Get<UIWidget>(a[1]), out p, out uv, out c);
                    return Quads(p, uv, false);
                }
                // The nine cells' column and row boundaries, from the first column's cells and the
                // top row's.
                case "cuts":
                {
                    UIBufferList<Vector3> p;
                    UIBufferList<Vector2> uv;
                    UIBufferList<Color32> c;
                    Fill(Get<UIWidget>(a[1]), out p, out uv, out c);
                    if (p.count != 36)
                        return p.count / 4 + " cells";
                    return "x " + Near(p[2].x) + " " + Near(p[0].x) + " " + Near(p[12].x) + " " + Near(p[24].x)
                        + " y " + Near(p[0].y) + " " + Near(p[1].y) + " " + Near(p[5].y) + " " + Near(p[9].y);
                }
                case "texture-geometry":
                {
                    UIBufferList<Vector3> p;
                    UIBufferList<Vector2> uv;
                    UIBufferList<Color32> c;
                    Fill(Get<UIWidget>(a[1]), out p, out uv, out c);
                    return Quads(p, uv, true);
                }
                case "border":
                {
                    Vector4 b = Get<UIAtlasWidget>(a[1]).GetBorder();
                    return Text(b.x) + "," + Text(b.y) + "," + Text(b.z) + "," + Text(b.w);
                }
                case "inner-bounds":
                {
                    Bounds b = UIMath.LocalInnerSpriteBounds(PanelProbe.Find("Panel").transform, Get<UIBorderedAtlasWidget>(a[1]));
                    return PanelProbe.Vector(b.min) + " " + PanelProbe.Vector(b.max);
                }
                case "widget-bounds":
                {
                    Bounds b = UIMath.LocalWidgetBounds(PanelProbe.Find("Panel").transform, Get<UIWidget>(a[1]));
                    return PanelProbe.Vector(b.min) + " " + PanelProbe.Vector(b.max);
                }
                case "draw-middle":
                    Get<UIBorderedAtlasWidget>(a[1]).SetDrawMiddle(a[2] == "on");
                    return Handled;
                case "kind-pivot":
                    Get<UIWidget>(a[1]).SetPivot((UIPivot)SpriteProbe.I(a[2]));
                    return Handled;
                case "kind-snap":
                    Get<UIWidget>(a[1]).SnapToPixels();
                    return Handled;
                case "kind-changed":
                    return Get<UIWidget>(a[1]).IsChanged.ToString();
                // Refills once, as a rebuild does, which clears the change flag.
                case "kind-rebuild":
                    Get<UIWidget>(a[1]).RebuildGeometry(Matrix4x4.identity, false, false);
                    return Handled;
                case "refresh":
                    Get<UIAtlasWidget>(a[1]).RefreshUVs(false);
                    return Handled;
                // fill PATH MODE FRACTION [reversed]
                case "fill":
                {
                    UIFilledAtlasWidget w = Get<UIFilledAtlasWidget>(a[1]);
                    w.SetFillMode((UIFillMode)SpriteProbe.I(a[2]));
                    w.SetFillFraction(F(a[3]));
                    w.SetReverseFill(a.Length > 4 && a[4] == "reversed");
                    return Handled;
                }
                case "fraction":
                    return Text(Get<UIFilledAtlasWidget>(a[1]).GetFillFraction());
                case "rotate":
                {
                    Vector2[] c = { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) };
                    UIFilledAtlasWidget.RotateCorners(c, SpriteProbe.I(a[1]));
                    return Corners(c);
                }
                case "image":
                    PanelProbe.Child(a[1]).AddComponent<UIImageWidget>();
                    return Handled;
                case "image-texture":
                    Get<UIImageWidget>(a[1]).SetMainTexture(new Texture2D(SpriteProbe.I(a[2]), SpriteProbe.I(a[3])));
                    return Handled;
                case "image-uv":
                    Get<UIImageWidget>(a[1]).SetUVRect(new Rect(F(a[2]), F(a[3]), F(a[4]), F(a[5])));
                    return Handled;
                // image-material PATH NAME|own|none: a shared material of that name, the own one, or none.
                case "image-material":
                {
                    UIImageWidget w = Get<UIImageWidget>(a[1]);
                    Material m = a[2] == "none" ? null : a[2] == "own" ? w.GetMaterial() : null;
                    if (a[2] != "none" && a[2] != "own")
                    {
                        if (!s_Shared.TryGetValue(a[2], out m) || m == null)
                            s_Shared[a[2]] = m = SpriteProbe.MakeMaterial(a[2], 16, 16);
                    }
                    w.SetMaterial(m);
                    return Handled;
                }
                case "remember-material":
                    s_Remembered = Get<UIImageWidget>(a[1]).GetMaterial();
                    return Handled;
                case "remembered-alive":
                    return (s_Remembered != null).ToString();
                case "image-state":
                {
                    UIImageWidget w = Get<UIImageWidget>(a[1]);
                    Material m = w.GetMaterial();
                    return "private " + w.HasPrivateMaterial() + " material " + (m == null ? "none" : (m == s_Remembered ? "remembered" : m.name)
                        + " flags " + (int)m.hideFlags + " texture " + (m.mainTexture != null ? m.mainTexture.width + "x" + m.mainTexture.height : "none"))
                        + " panel " + (w.GetPanel() != null ? "yes" : "no");
                }
                // flipbook PATH ATLAS PREFIX RATE once|repeat: a sprite with a flipbook.
                case "flipbook":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    go.SetActive(false);
                    UIAtlasWidget w = go.AddComponent<UIAtlasWidget>();
                    UIAtlasFlipbook book = go.AddComponent<UIAtlasFlipbook>();
                    w.SetAtlas(SpriteProbe.Atlas(a[2]));
                    book.SetNamePrefix(a[3] == "\"\"" ? "" : a[3]);
                    book.SetFrameRate(SpriteProbe.I(a[4]));
                    book.SetRepeat(a[5] == "repeat");
                    go.SetActive(true);
                    return Handled;
                }
                case "prefix":
                    Get<UIAtlasFlipbook>(a[1]).SetNamePrefix(a[2]);
                    return Handled;
                case "restart":
                    Get<UIAtlasFlipbook>(a[1]).Restart();
                    return Handled;
                case "book":
                {
                    UIAtlasFlipbook book = Get<UIAtlasFlipbook>(a[1]);
                    FieldInfo names = typeof(UIAtlasFlipbook).GetField("frameNames", BindingFlags.Instance | BindingFlags.NonPublic);
                    FieldInfo elapsed = typeof(UIAtlasFlipbook).GetField("elapsed", BindingFlags.Instance | BindingFlags.NonPublic);
                    List<string> list = (List<string>)names.GetValue(book);
                    return string.Join(",", list.ToArray()) + " showing " + Get<UIAtlasWidget>(a[1]).GetSpriteName()
                        + " playing " + book.IsPlaying() + " elapsed " + Near((float)elapsed.GetValue(book));
                }
                default:
                    return null;
            }
        }
    }
}
