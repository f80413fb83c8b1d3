using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Bitmap fonts for the sprite probe's command lines: a block font of size 10 (letters a to
    // f 8 x 10 with advance 10, a space of 4, kerning a-b -2 and b-a -1, the symbols "ab" (12
    // wide) and "abc", the glyphs 1, 2, 3, 4 and 8 packed in those channels), its text operations and the
    // font asset's settings. In texts "_" stands for a space and "|" for a line break.
    public static class FontProbe
    {
        static readonly Dictionary<string, UIBitmapFont> s_Fonts = new Dictionary<string, UIBitmapFont>();

        public static void Make()
        {
            s_Fonts.Clear();
        }

        static string Handled
        {
            get { return SpriteProbe.Handled; }
        }

        static string Text(float value)
        {
            return SpriteProbe.Text(value);
        }

        internal static string Decode(string text)
        {
            return text == "\"\"" ? "" : text.Replace('_', ' ').Replace('|', '\n');
        }

        internal static string Encode(string text)
        {
            return text.Replace(' ', '_').Replace('\n', '|');
        }

        internal static UIBitmapFont Font(string name)
        {
            return name == "none" ? null : s_Fonts[name];
        }

        static void Glyph(BMFontInfo data, int code, int x, int width, int advance, int channel)
        {
            BMGlyph g = data.GetGlyph(code, true);
            g.x = x;
            g.y = 0;
            g.width = width;
            g.height = 10;
            g.advance = advance;
            g.channel = channel;
        }

        static void Block(BMFontInfo data, int size)
        {
            data.Size = size;
            data.TextureWidth = 128;
            data.TextureHeight = 64;
            for (int i = 0; i < 6; i++)
                Glyph(data, 'a' + i, i * 10, 8, 10, 0);
            Glyph(data, ' ', 0, 0, 4, 0);
            Glyph(data, '1', 60, 8, 10, 1);
            Glyph(data, '2', 70, 8, 10, 2);
            Glyph(data, '3', 80, 8, 10, 3);
            Glyph(data, '4', 90, 8, 10, 4);
            Glyph(data, '8', 100, 8, 10, 8);
            data.GetGlyph('b').SetKerning('a', -2);
            data.GetGlyph('a').SetKerning('b', -1);
            BMFontSymbol two = data.GetSymbol("ab", true);
            two.x = 0;
            two.y = 20;
            two.width = 12;
            two.height = 10;
            BMFontSymbol three = data.GetSymbol("abc", true);
            three.x = 20;
            three.y = 20;
            three.width = 16;
            three.height = 10;
        }

        internal static string Quads(UIBufferList<Vector3> p, UIBufferList<Vector2> uv, UIBufferList<Color32> c)
        {
            if (p.count == 0)
                return "nothing";
            StringBuilder text = new StringBuilder();
            for (int q = 0; q + 3 < p.count; q += 4)
            {
                text.Append(q == 0 ? "" : " ").Append('[');
                for (int i = q; i < q + 4; i++)
                    text.Append(i == q ? "" : " ").Append(Text(p[i].x)).Append(',').Append(Text(p[i].y));
                Color32 k = c[q];
                text.Append(" rgba ").Append(k.r).Append(',').Append(k.g).Append(',').Append(k.b).Append(',').Append(k.a).Append(']');
            }
            return text.ToString();
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // font NAME [SIZE]: the block font on an object of its own below the root.
                case "font":
                {
                    GameObject go = new GameObject(a[1]);
                    go.transform.parent = PanelProbe.Find("Root").transform;
                    UIBitmapFont font = go.AddComponent<UIBitmapFont>();
                    Block(font.GetFontData(), a.Length > 2 ? SpriteProbe.I(a[2]) : 10);
                    s_Fonts[a[1]] = font;
                    return Handled;
                }
                case "empty-font":
                {
                    GameObject go = new GameObject(a[1]);
                    go.transform.parent = PanelProbe.Find("Root").transform;
                    s_Fonts[a[1]] = go.AddComponent<UIBitmapFont>();
                    return Handled;
                }
                case "font-inactive":
                    Font(a[1]).gameObject.SetActive(false);
                    return Handled;
                // measure FONT TEXT [codes [MODE]]
                case "measure":
                {
                    Vector2 v = Font(a[1]).MeasureText(Decode(a[2]), a.Length > 3, a.Length > 4 ? (UISymbolMode)SpriteProbe.I(a[4]) : UISymbolMode.Off);
                    return Text(v.x) + "," + Text(v.y);
                }
                // break FONT TEXT WIDTH MAXLINES [codes]
                case "break":
                    return Encode(Font(a[1]).BreakLines(Decode(a[2]), SpriteProbe.F(a[3]), SpriteProbe.I(a[4]), a.Length > 5));
                case "tail":
                    return Encode(Font(a[1]).GetFittingTail(Decode(a[2]), SpriteProbe.F(a[3]), false, UISymbolMode.Off));
                // print FONT TEXT R G B A [codes MODE [ALIGN LINEWIDTH]]
                case "print":
                {
                    UIBufferList<Vector3> p = new UIBufferList<Vector3>();
                    UIBufferList<Vector2> uv = new UIBufferList<Vector2>();
                    UIBufferList<Color32> c = new UIBufferList<Color32>();
                    Color32 colour = new Color32((byte)SpriteProbe.I(a[3]), (byte)SpriteProbe.I(a[4]), (byte)SpriteProbe.I(a[5]), (byte)SpriteProbe.I(a[6]));
                    bool codes = a.Length > 7 && a[7] == "codes";
                    UISymbolMode mode = a.Length > 8 ? (UISymbolMode)SpriteProbe.I(a[8]) : UISymbolMode.Off;
                    UITextAlign align = a.Length > 9 ? (UITextAlign)SpriteProbe.I(a[9]) : UITextAlign.FlushLeft;
                    int lineWidth = a.Length > 10 ? SpriteProbe.I(a[10]) : 0;
                    Font(a[1]).EmitGlyphs(Decode(a[2]), colour, p, uv, c, codes, mode, align, lineWidth);
                    return Quads(p, uv, c);
                }
                case "print-uv":
                {
                    UIBufferList<Vector3> p = new UIBufferList<Vector3>();
                    UIBufferList<Vector2> uv = new UIBufferList<Vector2>();
                    UIBufferList<Color32> c = new UIBufferList<Color32>();
                    Font(a[1]).EmitGlyphs(Decode(a[2]), new Color32(255, 255, 255, 255), p, uv, c, false, UISymbolMode.Off, UITextAlign.FlushLeft, 0);
                    StringBuilder text = new StringBuilder();
                    for (int i = 0; i < uv.count; i++)
                        text.Append(i == 0 ? "" : " ").Append(Text(uv[i].x)).Append(',').Append(Text(uv[i].y));
                    return text.ToString();
                }
                // align FONT ALIGN PRINTED LINEWIDTH: where a point at x 0 goes.
                case "align":
                {
                    UIBufferList<Vector3> p = new UIBufferList<Vector3>();
                    p.Add(Vector3.zero);
                    Font(a[1]).AlignLine(p, 0, (UITextAlign)SpriteProbe.I(a[2]), SpriteProbe.I(a[3]), SpriteProbe.I(a[4]));
                    return Text(p[0].x);
                }
                case "spacing-y":
                    Font(a[1]).SetSpacingY(SpriteProbe.I(a[2]));
                    return Handled;
                case "font-replace":
                    Font(a[1]).SetReplacement(Font(a[2]));
                    return Handled;
                // font-link FONT OTHER: the field set as damaged prefab data may hold it.
                case "font-link":
                    typeof(UIBitmapFont).GetField("replacement", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(Font(a[1]), Font(a[2]));
                    return Handled;
                case "font-replacement":
                {
                    UIBitmapFont r = Font(a[1]).GetReplacement();
                    return r != null ? r.name : "none";
                }
                case "font-atlas":
                    Font(a[1]).SetAtlas(SpriteProbe.Atlas(a[2]));
                    return Handled;
                case "font-sprite":
                    Font(a[1]).SetSpriteName(a[2] == "none" ? null : a[2]);
                    return Handled;
                case "font-material":
                    Font(a[1]).SetMaterial(SpriteProbe.MakeMaterial(a[2], 128, 64));
                    return Handled;
                case "font-uv":
                    Font(a[1]).SetUVRect(new Rect(SpriteProbe.F(a[2]), SpriteProbe.F(a[3]), SpriteProbe.F(a[4]), SpriteProbe.F(a[5])));
                    return Handled;
                // What the font answers: material, texture width, size, uv rectangle, sprite name.
                case "font-state":
                {
                    UIBitmapFont f = Font(a[1]);
                    Material m = f.GetMaterial();
                    string sprite = f.GetSpriteName();
                    return (m != null ? m.name : "none") + " width " + f.GetTextureWidth() + " size " + f.GetSize() + " uv " + SpriteProbe.RectText(f.GetUVRect())
                        + " sprite " + (sprite ?? "none") + " atlas " + (f.GetAtlas() != null ? f.GetAtlas().name : "none");
                }
                case "related-fonts":
                    return UIBitmapFont.AreRelated(Font(a[1]), Font(a[2])).ToString();
                default:
                    return null;
            }
        }
    }
}
