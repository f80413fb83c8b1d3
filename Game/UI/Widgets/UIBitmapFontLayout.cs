using System.Text;
using RivizAdudiv;

// The font's text operations: measuring, the fitting tail, wrapping and printing with colour
// codes, symbols, channel-packed glyphs and line alignment. Metrics are whole font pixels,
// results scaled by 1 / size, lines going down towards negative y.
public partial class UIBitmapFont
{
    const string InvalidFontError = "The font has no glyphs: nothing is printed";
    const int NoPrevious = -1;

    bool HasGlyphs
    {
        get { return fontData != null && fontData.IsValid; }
    }

    public Vector2 MeasureText(string text, bool colorCodes, UISymbolMode mode)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.MeasureText(text, colorCodes, mode);
        if (!HasGlyphs || string.IsNullOrEmpty(text))
            return Vector2.zero;
        if (colorCodes)
            text = UIUtil.RemoveColorTags(text);
        bool symbols = colorCodes && mode != UISymbolMode.Off;
        int x = 0, y = 0, maxX = 0, previous = NoPrevious;
        int length = text.Length;
        for (int i = 0; i < length; i++)
        {
            int c = text[i];
            if (c == '\n')
            {
                maxX = Mathf.Max(maxX, x);
                x = 0;
                y += LineHeight;
                previous = NoPrevious;
                continue;
            }
            if (c < 32)
            {
                previous = NoPrevious;
                continue;
            }
            BMFontSymbol symbol = symbols ? fontData.MatchSymbol(text, i, length) : null;
            if (symbol != null)
            {
                x += spacingX + symbol.width;
                i += symbol.Length - 1;
                previous = NoPrevious;
                continue;
            }
            BMGlyph g = fontData.GetGlyph(c);
            if (g == null)
                continue;
            x += spacingX + g.advance;
            if (previous != NoPrevious)
                x += g.GetKerning(previous);
            previous = c;
        }
        float scale = Scale;
        return new Vector2(scale * Mathf.Max(maxX, x), scale * (y + LineHeight));
    }

    // The longest end of the text that fits in width.
    public string GetFittingTail(string text, float width, bool colorCodes, UISymbolMode mode)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetFittingTail(text, width, colorCodes, mode);
        if (!HasGlyphs || string.IsNullOrEmpty(text))
            return text;
        int lineWidth = Mathf.RoundToInt(width * fontData.Size);
        if (lineWidth < 1)
            return text;
        bool symbols = colorCodes && mode != UISymbolMode.Off;
        int remaining = lineWidth;
        BMGlyph right = null;
        int i = text.Length;
        while (i > 0 && remaining > 0)
        {
            i--;
            int cost = 0;
            BMFontSymbol symbol = symbols ? fontData.MatchSymbol(text, i, text.Length) : null;
            if (symbol != null)
            {
                cost = spacingX + symbol.width;
            }
            else
            {
                BMGlyph g = fontData.GetGlyph(text[i]);
                if (g != null)
                {
                    cost = spacingX + g.advance;
                    if (right != null)
                        cost += right.GetKerning(text[i]);
                    right = g;
                }
                else
                {
                    right = null;
                }
            }
            remaining -= cost;
        }
        if (remaining < 0)
            i++;
        return text.Substring(i);
    }

    public string BreakLines(string text, float width, int maxLines)
    {
        return BreakLines(text, width, maxLines, false, UISymbolMode.Off);
    }

    public string BreakLines(string text, float width, int maxLines, bool colorCodes)
    {
        return BreakLines(text, width, maxLines, colorCodes, UISymbolMode.Off);
    }

    // Words move to the next line whole; a word longer than a line is cut where it overflows.
    // Whatever lies past the last allowed line is dropped.
    public string BreakLines(string text, float width, int maxLines, bool colorCodes, UISymbolMode mode)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.BreakLines(text, width, maxLines, colorCodes, mode);
        if (!HasGlyphs || string.IsNullOrEmpty(text))
            return text;
        int lineWidth = Mathf.RoundToInt(width * fontData.Size);
        if (lineWidth < 1)
            return text;
        bool symbols = colorCodes && mode != UISymbolMode.Off;
        StringBuilder s = new StringBuilder(text.Length + 8);
        int remaining = lineWidth;
        int start = 0;
        int line = 1;
        bool lineEmpty = true;
        int previous = NoPrevious;
        bool multiline = maxLines != 1;
        int length = text.Length;
        int offset = 0;
        for (; offset < length; offset++)
        {
            char c = text[offset];
            bool furtherLine = multiline && line != maxLines;
            if (c == '\n')
            {
                if (!furtherLine)
                    break;
                remaining = lineWidth;
                if (start < offset)
                    s.Append(text, start, offset - start + 1);
                else
                    s.Append(c);
                lineEmpty = true;
                line++;
                start = offset + 1;
                previous = NoPrevious;
                continue;
            }
            if (c == ' ' && previous != ' ' && start < offset)
            {
                s.Append(text, start, offset - start + 1);
                lineEmpty = false;
                start = offset + 1;
                previous = c;
            }
            if (colorCodes && c == '[' && offset + 2 < length)
            {
                if (text[offset + 1] == '-' && text[offset + 2] == ']')
                {
                    offset += 2;
                    continue;
                }
                if (offset + 7 < length && text[offset + 7] == ']'
                    && UIUtil.FormatColorCode(UIUtil.ParseColorCode(text, offset + 1)) == text.Substring(offset + 1, 6).ToUpperInvariant())
                {
                    offset += 7;
                    continue;
                }
            }
            BMFontSymbol symbol = symbols ? fontData.MatchSymbol(text, offset, length) : null;
            int w;
            if (symbol != null)
            {
                w = spacingX + symbol.width;
            }
            else
            {
                BMGlyph g = fontData.GetGlyph(c);
                if (g == null)
                    continue;
                w = spacingX + g.advance;
                if (previous != NoPrevious)
                    w += g.GetKerning(previous);
            }
            remaining -= w;
            if (remaining >= 0)
            {
                previous = c;
                if (symbol != null)
                {
                    offset += symbol.Length - 1;
                    previous = NoPrevious;
                }
                continue;
            }
            if (!lineEmpty && furtherLine)
            {
                while (start < length && text[start] == ' ')
                    start++;
                lineEmpty = true;
                remaining = lineWidth;
                previous = NoPrevious;
                offset = start - 1;
                line++;
                EndLine(s);
                continue;
            }
            if (start < offset)
                s.Append(text, start, offset - start);
            if (!furtherLine)
            {
                start = offset;
                break;
            }
            EndLine(s);
            lineEmpty = true;
            line++;
            if (c == ' ')
            {
                start = offset + 1;
                remaining = lineWidth;
            }
            else
            {
                start = offset;
                remaining = lineWidth - w;
            }
            previous = NoPrevious;
            if (symbol != null)
                offset += symbol.Length - 1;
        }
        if (start < offset)
            s.Append(text, start, offset - start);
        return s.ToString();
    }

    // A trailing space becomes the break.
    public static void EndLine(StringBuilder s)
    {
        int n = s.Length;
        if (n >= 2 && s[n - 1] == ' ')
            s[n - 1] = '\n';
        else
            s.Append('\n');
    }

    public void EmitGlyphs(string text, Color32 colour, UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colours,
        bool colorCodes, UISymbolMode mode, UITextAlign align, int lineWidth)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.EmitGlyphs(text, colour, positions, uvs, colours, colorCodes, mode, align, lineWidth);
            return;
        }
        if (fontData == null || string.IsNullOrEmpty(text))
            return;
        if (!fontData.IsValid)
        {
            Debug.LogError(InvalidFontError, this);
            return;
        }
        colorStack.Clear();
        colorStack.Add(colour);
        Color32 current = colour;
        bool symbols = colorCodes && mode != UISymbolMode.Off;
        int first = positions.count;
        positions.Reserve(4 * text.Length);
        uvs.Reserve(4 * text.Length);
        colours.Reserve(4 * text.Length);
        int x = 0, y = 0, previous = NoPrevious;
        float scale = Scale;
        Rect uv = GetUVRect();
        float sx = uv.width / fontData.TextureWidth;
        float sy = uv.height / fontData.TextureHeight;
        int length = text.Length;
        for (int i = 0; i < length; i++)
        {
            char c = text[i];
            if (c == '\n')
            {
                if (align != UITextAlign.FlushLeft)
                {
                    AlignLine(positions, first, align, x, lineWidth);
                    first = positions.count;
                }
                x = 0;
                y += LineHeight;
                previous = NoPrevious;
                continue;
            }
            if (c < 32)
            {
                previous = NoPrevious;
                continue;
            }
            if (colorCodes && c == '[')
            {
                int n = UIUtil.ParseColorTag(text, i, colorStack);
                if (n > 0)
                {
                    current = colorStack[colorStack.count - 1];
                    i += n - 1;
                    continue;
                }
            }
            Vector2 a, b, ta, tb;
            Color32 tint;
            BMFontSymbol symbol = symbols ? fontData.MatchSymbol(text, i, length) : null;
            if (symbol != null)
            {
                a = new Vector2(scale * x, -scale * y);
                b = a + new Vector2(scale * symbol.width, -scale * symbol.height);
                ta = new Vector2(uv.x + sx * symbol.x, uv.y + uv.height - sy * symbol.y);
                tb = ta + new Vector2(sx * symbol.width, -sy * symbol.height);
                x += spacingX + symbol.width;
                i += symbol.Length - 1;
                previous = NoPrevious;
                tint = mode == UISymbolMode.Tinted ? current : new Color32(255, 255, 255, current.a);
            }
            else
            {
                BMGlyph g = fontData.GetGlyph(c);
                if (g == null)
                    continue;
                if (previous != NoPrevious)
                    x += g.GetKerning(previous);
                if (c == ' ')
                {
                    x += spacingX + g.advance;
                    previous = c;
                    continue;
                }
                a = new Vector2(scale * (x + g.offsetX), -scale * (y + g.offsetY));
                b = a + new Vector2(scale * g.width, -scale * g.height);
                ta = new Vector2(uv.x + sx * g.x, uv.y + uv.height - sy * g.y);
                tb = ta + new Vector2(sx * g.width, -sy * g.height);
                x += spacingX + g.advance;
                previous = c;
                tint = ChannelTint(current, g.channel);
            }
            // Room for four more was reserved for every character.
            int at = colours.count;
            Color32[] k = colours.items;
            k[at] = tint;
            k[at + 1] = tint;
            k[at + 2] = tint;
            k[at + 3] = tint;
            colours.count = at + 4;
            at = positions.count;
            Vector3[] p = positions.items;
            p[at] = new Vector3(b.x, a.y, 0f);
            p[at + 1] = new Vector3(b.x, b.y, 0f);
            p[at + 2] = new Vector3(a.x, b.y, 0f);
            p[at + 3] = new Vector3(a.x, a.y, 0f);
            positions.count = at + 4;
            at = uvs.count;
            Vector2[] t = uvs.items;
            t[at] = new Vector2(tb.x, ta.y);
            t[at + 1] = new Vector2(tb.x, tb.y);
            t[at + 2] = new Vector2(ta.x, tb.y);
            t[at + 3] = new Vector2(ta.x, ta.y);
            uvs.count = at + 4;
        }
        if (align != UITextAlign.FlushLeft && positions.count > first)
            AlignLine(positions, first, align, x, lineWidth);
    }

    // A glyph packed in one channel: the text colour dimmed, that channel lit.
    static Color32 ChannelTint(Color32 current, int channel)
    {
        if (channel == 0 || channel == 15)
            return current;
        Color c = current;
        c *= 0.49f;
        if (channel == 1)
            c.b += 0.51f;
        else if (channel == 2)
            c.g += 0.51f;
        else if (channel == 4)
            c.r += 0.51f;
        else if (channel == 8)
            c.a += 0.51f;
        return c;
    }

    public void AlignLine(UIBufferList<Vector3> positions, int first, UITextAlign align, int printedWidth, int lineWidth)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.AlignLine(positions, first, align, printedWidth, lineWidth);
            return;
        }
        if (align == UITextAlign.FlushLeft || fontData.Size < 1)
            return;
        float offset = align == UITextAlign.FlushRight ? lineWidth - printedWidth : (lineWidth - printedWidth) * 0.5f;
        offset = Mathf.RoundToInt(offset);
        if (offset < 0f)
            offset = 0f;
        offset /= fontData.Size;
        for (int i = first; i < positions.count; i++)
        {
            Vector3 p = positions[i];
            p.x += offset;
            positions[i] = p;
        }
    }
}
