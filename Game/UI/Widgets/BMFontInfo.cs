using System;
using System.Collections.Generic;
using RivizAdudiv;

// One glyph of a bitmap font: where it lies in the texture and how it sits on the pen.
[Serializable]
public class BMGlyph
{
    [Serializable]
    public struct Kerning
    {
        public int previousChar;
        public int amount;
    }

    public List<Kerning> kerning;
    public int index;
    public int x;
    public int y;
    public int width;
    public int height;
    public int offsetX;
    public int offsetY;
    public int advance;
    // 0 or 15: all four channels.
    public int channel;

    public int GetKerning(int previous)
    {
        if (kerning == null)
            return 0;
        for (int i = 0; i < kerning.Count; i++)
        {
            if (kerning[i].previousChar == previous)
                return kerning[i].amount;
        }
        return 0;
    }

    public void SetKerning(int previous, int amount)
    {
        if (kerning == null)
            kerning = new List<Kerning>();
        for (int i = 0; i < kerning.Count; i++)
        {
            if (kerning[i].previousChar == previous)
            {
                Kerning k = kerning[i];
                k.amount = amount;
                kerning[i] = k;
                return;
            }
        }
        Kerning added;
        added.previousChar = previous;
        added.amount = amount;
        kerning.Add(added);
    }

    // A cut on the left or top moves the offset by as much, so the glyph stays where it was drawn.
    public void Trim(int xMin, int yMin, int xMax, int yMax)
    {
        int right = x + width;
        int bottom = y + height;
        if (x < xMin)
        {
            int d = xMin - x;
            x += d;
            width -= d;
            offsetX += d;
        }
        if (y < yMin)
        {
            int d = yMin - y;
            y += d;
            height -= d;
            offsetY += d;
        }
        if (right > xMax)
            width -= right - xMax;
        if (bottom > yMax)
            height -= bottom - yMax;
    }
}

// A character sequence drawn as a picture of the font texture instead of as letters.
[Serializable]
public class BMFontSymbol
{
    public string sequence;
    public int x;
    public int y;
    public int width;
    public int height;
    public int cachedLength;

    // Computed once: a later change of the sequence keeps the first length.
    public int Length
    {
        get
        {
            if (cachedLength == 0)
                cachedLength = sequence != null ? sequence.Length : 0;
            return cachedLength;
        }
    }
}

// The serialized description of a bitmap font: size, texture, glyphs with kerning, symbols.
[Serializable]
public class BMFontInfo
{
    [SerializeField] BMGlyph[] legacyGlyphs;
    [SerializeField] string spriteName;
    [SerializeField] List<BMGlyph> glyphs = new List<BMGlyph>();
    [SerializeField] List<BMFontSymbol> symbols = new List<BMFontSymbol>();
    [NonSerialized] Dictionary<int, BMGlyph> glyphIndex = new Dictionary<int, BMGlyph>();
    // The index's glyphs of the first codes, looked up on every printed character.
    [NonSerialized] BMGlyph[] lowGlyphs;
    const int LowCodes = 128;
    [SerializeField] int size;
    [SerializeField] int baseOffset;
    [SerializeField] int textureWidth;
    [SerializeField] int textureHeight;

    public string SpriteName
    {
        get { return spriteName; }
        set { spriteName = value; }
    }

    public int Size
    {
        get { return size; }
        set { size = value; }
    }

    public int BaseOffset
    {
        get { return baseOffset; }
        set { baseOffset = value; }
    }

    public int TextureWidth
    {
        get { return textureWidth; }
        set { textureWidth = value; }
    }

    public int TextureHeight
    {
        get { return textureHeight; }
        set { textureHeight = value; }
    }

    public List<BMFontSymbol> Symbols
    {
        get { return symbols; }
    }

    // Older data: glyphs by character code.
    public BMGlyph[] LegacyGlyphs
    {
        get { return legacyGlyphs; }
        set { legacyGlyphs = value; }
    }

    public bool IsValid
    {
        get
        {
            if (Glyphs.Count == 0)
                ConvertLegacyGlyphs();
            return glyphs.Count > 0;
        }
    }

    public int GlyphCount
    {
        get { return IsValid ? glyphs.Count : 0; }
    }

    List<BMGlyph> Glyphs
    {
        get
        {
            if (glyphs == null)
                glyphs = new List<BMGlyph>();
            return glyphs;
        }
    }

    Dictionary<int, BMGlyph> Index
    {
        get
        {
            // The deserializer leaves non-serialized fields as they were constructed, or null.
            if (glyphIndex == null)
                glyphIndex = new Dictionary<int, BMGlyph>();
            return glyphIndex;
        }
    }

    bool ConvertLegacyGlyphs()
    {
        if (legacyGlyphs == null || legacyGlyphs.Length == 0)
            return false;
        for (int i = 0; i < legacyGlyphs.Length; i++)
        {
            BMGlyph g = legacyGlyphs[i];
            if (g == null)
                continue;
            g.index = i;
            Glyphs.Add(g);
            Store(i, g);
        }
        legacyGlyphs = null;
        return true;
    }

    public BMGlyph GetGlyph(int code)
    {
        return GetGlyph(code, false);
    }

    void Store(int code, BMGlyph glyph)
    {
        Index[code] = glyph;
        if (code < 0 || code >= LowCodes)
            return;
        if (lowGlyphs == null)
            lowGlyphs = new BMGlyph[LowCodes];
        lowGlyphs[code] = glyph;
    }

    // A repeated index in stored data: the later glyph is the one found.
    public BMGlyph GetGlyph(int code, bool createIfMissing)
    {
        if (lowGlyphs != null && code >= 0 && code < LowCodes && (lowGlyphs[code] != null || !createIfMissing))
            return lowGlyphs[code];
        Dictionary<int, BMGlyph> index = Index;
        if (index.Count == 0)
        {
            if (Glyphs.Count == 0)
                ConvertLegacyGlyphs();
            else
            {
                for (int i = 0; i < glyphs.Count; i++)
                {
                    if (glyphs[i] != null)
                        Store(glyphs[i].index, glyphs[i]);
                }
            }
        }
        BMGlyph glyph;
        if (!index.TryGetValue(code, out glyph) && createIfMissing)
        {
            glyph = new BMGlyph();
            glyph.index = code;
            Glyphs.Add(glyph);
            Store(code, glyph);
        }
        return glyph;
    }

    public BMFontSymbol GetSymbol(string sequence, bool createIfMissing)
    {
        for (int i = 0; i < symbols.Count; i++)
        {
            if (string.Equals(symbols[i].sequence, sequence, StringComparison.Ordinal))
                return symbols[i];
        }
        if (!createIfMissing)
            return null;
        BMFontSymbol symbol = new BMFontSymbol();
        symbol.sequence = sequence;
        symbols.Add(symbol);
        return symbol;
    }

    // The first symbol in list order that stands in the text at offset, not the longest.
    public BMFontSymbol MatchSymbol(string text, int offset, int textLength)
    {
        for (int i = 0; i < symbols.Count; i++)
        {
            BMFontSymbol symbol = symbols[i];
            int length = symbol.Length;
            if (length < 1 || length > textLength - offset)
                continue;
            bool match = true;
            for (int j = 0; j < length && match; j++)
                match = symbol.sequence[j] == text[offset + j];
            if (match)
                return symbol;
        }
        return null;
    }

    // Symbols stay.
    public void Clear()
    {
        legacyGlyphs = null;
        Index.Clear();
        lowGlyphs = null;
        Glyphs.Clear();
    }

    public void Trim(int xMin, int yMin, int xMax, int yMax)
    {
        if (!IsValid)
            return;
        for (int i = 0; i < glyphs.Count; i++)
        {
            if (glyphs[i] != null)
                glyphs[i].Trim(xMin, yMin, xMax, yMax);
        }
    }

    // The array size class of the older storage.
    public static int LegacyCapacity(int code)
    {
        if (code < 256)
            return 256;
        if (code < 65536)
            return 65536;
        if (code < 262144)
            return 262144;
        return 0;
    }
}
