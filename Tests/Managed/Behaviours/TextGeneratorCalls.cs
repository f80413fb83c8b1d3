using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // Drives a text generator from managed code and writes what it reads back, one line each.
    public static class TextGeneratorProbe
    {
        static string Number(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        static string Raised(System.Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (System.NullReferenceException exception)
            {
                return "NullReferenceException '" + exception.Message + "'";
            }
        }

        static TextGenerationSettings Settings(Font font)
        {
            TextGenerationSettings settings = new TextGenerationSettings();
            settings.font = font;
            settings.color = new Color(1.5f, -0.2f, 0.5f, 1.0f);
            settings.textAnchor = TextAnchor.UpperLeft;
            settings.extents = new Vector2(200.0f, 100.0f);
            settings.pivot = new Vector2(0.5f, 0.5f);
            return settings;
        }

        // Repeats with equal settings, then once after Invalidate: the caller counts the engine's populations.
        public static string Cached(Font fixedFont)
        {
            TextGenerator generator = new TextGenerator();
            TextGenerationSettings settings = Settings(fixedFont);
            bool first = generator.Populate("ab", settings);
            bool again = generator.Populate("ab", settings);
            TextGenerationSettings close = settings;
            close.color = new Color(1.0f, 0.0f, 0.5f + 0.001f, 1.0f);
            bool closeColor = generator.Populate("ab", close);
            generator.Invalidate();
            bool invalidated = generator.Populate("ab", settings);
            generator.Dispose();
            return "cached:" + first + " " + again + " " + closeColor + " " + invalidated;
        }

        public static string Run(Font fixedFont)
        {
            string lines = "";
            TextGenerator generator = new TextGenerator();
            TextGenerationSettings settings = Settings(fixedFont);
            bool first = generator.Populate("ab", settings);
            bool again = generator.Populate("ab", settings);
            TextGenerationSettings close = settings;
            close.color = new Color(1.0f, 0.0f, 0.5f + 0.001f, 1.0f);
            bool closeColor = generator.Populate("ab", close);
            lines += "populate:" + first + " " + again + " " + closeColor + " count=" + generator.vertexCount + "\n";
            TextGenerationSettings moved = settings;
            moved.extents = new Vector2(200.0f, 101.0f);
            lines += "extents:" + generator.Populate("ab", moved) + "\n";
            generator.Invalidate();
            lines += "invalidated:" + generator.Populate("ab", moved) + "\n";

            UIVertex[] three = new UIVertex[3];
            generator.GetVerts(three);
            UIVertex[] twenty = new UIVertex[20];
            twenty[19].position = new Vector3(7.0f, 7.0f, 7.0f);
            generator.GetVerts(twenty);
            lines += "verts:" + Number(three[2].position.x) + " " + (twenty[2].position.x == three[2].position.x) + " untouched=" +
                     Number(twenty[19].position.x) + " colour=" + twenty[0].color.r + "," + twenty[0].color.g + "," + twenty[0].color.b + "," +
                     twenty[0].color.a + "\n";
            UICharInfo[] characters = new UICharInfo[10];
            generator.GetCharacters(characters);
            lines += "characters:" + generator.characterCount + " " + Number(characters[0].cursorPos.x) + "," + Number(characters[0].cursorPos.y) + " " +
                     Number(characters[0].charWidth) + "\n";
            lines += "lines:" + generator.lineCount + " " + generator.lines[0].height + "\n";
            Rect extents = generator.rectExtents;
            lines += "rect:" + Number(extents.x) + "," + Number(extents.y) + "," + Number(extents.width) + "," + Number(extents.height) + " size=" +
                     Number(generator.extentsSize.x) + "\n";
            lines += "list:" + generator.verts.Count + " same=" + (generator.verts == generator.verts) + " first=" + Number(generator.verts[0].position.x) + "\n";

            TextGenerationSettings repaired = settings;
            repaired.fontSize = 12;
            repaired.wrapMode = TextWrapMode.BestFit;
            lines += "repaired:" + generator.Populate("abc", repaired) + " " + generator.Populate("abc", repaired) + " count=" + generator.vertexCount + "\n";

            TextGenerationSettings noFont = settings;
            noFont.font = null;
            lines += "no font:" + generator.Populate("abc", noFont) + " counts=" + generator.vertexCount + "," + generator.characterCount + "," +
                     generator.lineCount + " list=" + generator.verts.Count + "\n";

            generator.Dispose();
            generator.Dispose();
            lines += "disposed:" + Raised(() => { int n = generator.vertexCount; }) + " " + Raised(() => generator.GetVerts(three)) + "\n";

            try
            {
                new TextGenerator(-1);
                lines += "negative:none\n";
            }
            catch (System.ArgumentOutOfRangeException)
            {
                lines += "negative:ArgumentOutOfRangeException\n";
            }
            TextGenerator empty = new TextGenerator(0);
            empty.Populate("abcdefgh", settings);
            lines += "grown:" + empty.verts.Count + "\n";
            return lines;
        }
    }
}

namespace DurozTests
{
    // The font calls from managed code over a font that is not dynamic.
    public static class FontProbe
    {
        static string Number(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        static string Describe(CharacterInfo info)
        {
            return info.index + " " + Number(info.uv.x) + "," + Number(info.uv.width) + " " + Number(info.vert.y) + "," + Number(info.vert.height) + " " +
                   Number(info.width) + " " + info.size + " " + (int)info.style + " " + info.flipped;
        }

        public static string Run(Font fixedFont)
        {
            string lines = "dynamic:" + fixedFont.dynamic + "\n";
            CharacterInfo info = new CharacterInfo();
            info.index = 77;
            bool found = fixedFont.GetCharacterInfo('\u4e00', out info, 0, FontStyle.Normal);
            lines += "missing:" + found + " " + info.index + "\n";
            found = fixedFont.GetCharacterInfo('a', out info, 12, FontStyle.Bold);
            lines += "override:" + found + " size=" + info.size + " style=" + (int)info.style + " width=" + Number(info.width) + "\n";
            fixedFont.fontNames = new string[] { "Other" };
            lines += "names:" + fixedFont.fontNames.Length + "\n";

            CharacterInfo[] infos = fixedFont.characterInfo;
            CharacterInfo changed = new CharacterInfo();
            changed.index = 65;
            changed.uv = new Rect(0.25f, 0.5f, 0.125f, 0.75f);
            changed.vert = new Rect(1.0f, -2.0f, 3.0f, -4.0f);
            changed.width = 9.5f;
            changed.size = 3;
            changed.style = FontStyle.Italic;
            changed.flipped = true;
            CharacterInfo plain = new CharacterInfo();
            plain.index = 66;
            plain.width = 5.0f;
            fixedFont.characterInfo = new CharacterInfo[] { changed, plain };
            lines += "infos:" + infos.Length + " then " + fixedFont.characterInfo.Length + " " + Describe(fixedFont.characterInfo[0]) + "\n";
            // Only a record of size and style 0 answers the plain question.
            lines += "has:" + fixedFont.HasCharacter('B') + " " + fixedFont.HasCharacter('A') + " " + fixedFont.HasCharacter('a') + "\n";

            Font gone = new Font("gone");
            Object.DestroyImmediate(gone);
            try
            {
                lines += "gone:" + gone.dynamic + "\n";
            }
            catch (System.NullReferenceException exception)
            {
                lines += "gone:NullReferenceException '" + exception.Message + "'\n";
            }
            return lines;
        }
    }
}
