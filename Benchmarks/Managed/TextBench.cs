using System;
using System.Reflection;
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

        // A block font of size 10 on its own object: letters a to z, 8 x 10 with an advance
        // of 10, on a 256 x 64 texture.
        internal static UIBitmapFont BlockFont(string name)
        {
            UIBitmapFont blocks = new GameObject(name).AddComponent<UIBitmapFont>();
            BMFontInfo data = blocks.GetFontData();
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
            return blocks;
        }

        // Prints once to take the quads the plain side appends, and checks both sides fill the
        // same buffers and that the broken text holds every character.
        public static bool Setup()
        {
            font = BlockFont("TextBench");
            font.GetFontData().GetGlyph(' ', true).advance = 4;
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

namespace DurozBenchmarks
{
    // A focused single-line text entry (a label of the block font, 200 units wide) taking
    // 10,000 and 40,000 typed characters in one input, as a paste brings them, with a limit of
    // 100,000 characters that never cuts: the entry's typing path against itself at four times
    // the text, and against appending the same characters to a StringBuilder with the same
    // limit check (a surrogate tested for, a count against the limit) and making its string.
    public static class TypingBench
    {
        const int Short = 10000;
        const int Long = 40000;
        const int Limit = 100000;
        const int DesktopPlatform = 2;

        static UITextEntry entry;
        static Action<string, int> type;
        static string shortText;
        static string longText;
        static readonly StringBuilder plain = new StringBuilder();

        static string Letters(int length)
        {
            StringBuilder s = new StringBuilder(length);
            for (int i = 0; i < length; i++)
                s.Append((char)('a' + i % 26));
            return s.ToString();
        }

        public static bool Setup()
        {
            UIBitmapFont font = TextBench.BlockFont("TypingFont");
            GameObject root = new GameObject("TypingBench");
            GameObject go = new GameObject("Entry");
            go.transform.parent = root.transform;
            GameObject labelObject = new GameObject("Label");
            labelObject.transform.parent = go.transform;
            labelObject.transform.localScale = new Vector3(10f, 10f, 1f);
            UITextControl label = labelObject.AddComponent<UITextControl>();
            label.SetFont(font);
            label.SetLineLimit(1);
            label.SetWrapWidth(200);
            entry = go.AddComponent<UITextEntry>();
            entry.maxLength = Limit;
            entry.Prepare();
            UICamera.SetSelection(go);
            type = (Action<string, int>)Delegate.CreateDelegate(typeof(Action<string, int>), entry,
                typeof(UITextEntry).GetMethod("OnTyped", BindingFlags.Instance | BindingFlags.NonPublic));
            shortText = Letters(Short);
            longText = Letters(Long);
            TypeShort();
            if (entry.GetText() != shortText || (string)AppendShort() != shortText)
                return false;
            TypeLong();
            return entry.GetText() == longText && label.GetText().Length < 40;
        }

        static object Type(string typed)
        {
            entry.text = "";
            type(typed, DesktopPlatform);
            return entry;
        }

        public static object TypeShort()
        {
            return Type(shortText);
        }

        public static object TypeLong()
        {
            return Type(longText);
        }

        public static object AppendShort()
        {
            plain.Length = 0;
            int count = 0;
            for (int i = 0; i < shortText.Length; i++)
            {
                char c = shortText[i];
                if (c >= '\uD800' && c <= '\uDFFF')
                    plain.Append(c);
                else if (count < Limit)
                {
                    plain.Append(c);
                    count++;
                }
            }
            return plain.ToString();
        }
    }

    // Colour codes taken out of a text of 24,000 and of 96,000 characters, most of them codes
    // ("[ff0000]ab[-]" over and over): the toolkit's removal against itself at four times the
    // text.
    public static class ColorTagBench
    {
        const string Piece = "[ff0000]ab[-]";

        static string shortText;
        static string longText;

        // 1,846 pieces are 23,998 characters.
        const int ShortPieces = 1846;

        static string Pieces(int count)
        {
            StringBuilder s = new StringBuilder(count * Piece.Length);
            for (int i = 0; i < count; i++)
                s.Append(Piece);
            return s.ToString();
        }

        public static bool Setup()
        {
            shortText = Pieces(ShortPieces);
            longText = Pieces(4 * ShortPieces);
            string removed = UIUtil.RemoveColorTags(shortText);
            return removed.Length < shortText.Length / 5 && removed.IndexOf('[') < 0 && UIUtil.RemoveColorTags(longText).Length == 4 * removed.Length;
        }

        public static object RemoveShort()
        {
            return UIUtil.RemoveColorTags(shortText);
        }

        public static object RemoveLong()
        {
            return UIUtil.RemoveColorTags(longText);
        }
    }
}
