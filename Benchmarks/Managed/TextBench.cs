using System.Text;
using RivizAdudiv;

namespace DurozBenchmarks
{
    // A bitmap font's text operations on a block font of size 10 (letters 8 x 10, advance 10, a
    // space of 4): printing a 200-character text into reused buffer lists, against a loop
    // appending the same precomputed quads to the same lists; breaking a 2,000-character text
    // into lines of 30 units, against measuring it once and copying it into one string.
    public static class TextBench
    {
        const int PrintLength = 200;
        const int BreakLength = 2000;
        const float LineWidth = 30f;

        static UIBitmapFont font;
        static string printed;
        static string broken;
        static readonly UIBufferList<Vector3> positions = new UIBufferList<Vector3>();
        static readonly UIBufferList<Vector2> uvs = new UIBufferList<Vector2>();
        static readonly UIBufferList<Color32> colours = new UIBufferList<Color32>();
        static Vector3[] quadPositions;
        static Vector2[] quadUVs;
        static Color32[] quadColours;
        static readonly Color32 White = new Color32(255, 255, 255, 255);

        static string Words(int length)
        {
            StringBuilder s = new StringBuilder(length);
            for (int i = 0; s.Length < length; i++)
                s.Append(i % 7 == 6 ? ' ' : (char)('a' + i % 26));
            return s.ToString(0, length);
        }

        // Prints once to take the quads the plain side appends, and checks both sides fill the
        // same buffers and that the broken text holds every character.
        public static bool Setup()
        {
            font = new GameObject("TextBench").AddComponent<UIBitmapFont>();
            BMFontInfo data = font.GetFontData();
            data.Size = 10;
            data.TextureWidth = 256;
            data.TextureHeight = 64;
            for (int i = 0; i < 26; i++)
            {
                BMGlyph g = data.GetGlyph('a' + i, true);
                g.x = (i % 25) * 10;
                g.y = (i / 25) * 12;
                g.width = 8;
                g.height = 10;
                g.advance = 10;
            }
            data.GetGlyph(' ', true).advance = 4;
            printed = Words(PrintLength);
            broken = Words(BreakLength);
            Print();
            quadPositions = positions.ToArray();
            quadUVs = uvs.ToArray();
            quadColours = colours.ToArray();
            if (quadPositions.Length == 0)
                return false;
            AppendQuads();
            for (int i = 0; i < quadPositions.Length; i++)
            {
                if (positions[i] != quadPositions[i] || uvs[i] != quadUVs[i])
                    return false;
            }
            string lines = (string)Break();
            return lines.Length == BreakLength && lines.Replace('\n', ' ') == broken && lines.IndexOf('\n') > 0;
        }

        public static object Print()
        {
            positions.Clear();
            uvs.Clear();
            colours.Clear();
            font.EmitGlyphs(printed, White, positions, uvs, colours, false, UISymbolMode.Off, UITextAlign.FlushLeft, 0);
            return positions;
        }

        public static object AppendQuads()
        {
            positions.Clear();
            uvs.Clear();
            colours.Clear();
            for (int i = 0; i < quadPositions.Length; i++)
            {
                positions.Add(quadPositions[i]);
                uvs.Add(quadUVs[i]);
                colours.Add(quadColours[i]);
            }
            return positions;
        }

        public static object Break()
        {
            return font.BreakLines(broken, LineWidth, 0);
        }

        public static object MeasureAndCopy()
        {
            Vector2 size = font.MeasureText(broken, false, UISymbolMode.Off);
            StringBuilder copy = new StringBuilder(broken.Length);
            for (int i = 0; i < broken.Length; i++)
                copy.Append(broken[i]);
            return size.x > 0f ? copy.ToString() : null;
        }
    }
}

namespace DurozBenchmarks
{
    // One render of a 40-character system-font text into its texture, the picture copied in
    // and uploaded; the plain side is FreeType drawing the same glyphs into a buffer directly
    // (GameBenchmarks.cpp).
    public static class SysFontBench
    {
        public const string Text = "The quick brown fox jumps over a lazy dog";
        public const string Family = "Noto Sans CJK JP";
        public const int Size = 20;

        static SysFontTextImage image;

        public static bool Setup()
        {
            image = new SysFontTextImage();
            image.FontName = Family;
            image.FontSize = Size;
            image.Text = Text.Substring(0, 40);
            return image.Render() && image.TextWidth > 200 && image.Texture != null;
        }

        public static object Render()
        {
            return image.Render() ? image : null;
        }
    }
}
