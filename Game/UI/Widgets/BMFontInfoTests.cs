using NUnit.Framework;

[TestFixture]
public class BMFontInfoTests
{
    static BMGlyph Glyph(int x, int y, int width, int height)
    {
        BMGlyph g = new BMGlyph();
        g.x = x;
        g.y = y;
        g.width = width;
        g.height = height;
        return g;
    }

    static int[] Place(BMGlyph g)
    {
        return new[] { g.x, g.y, g.width, g.height, g.offsetX, g.offsetY };
    }

    [Test]
    public void LegacyGlyphsBecomeGlyphsIndexedByTheirPosition()
    {
        BMFontInfo font = new BMFontInfo();
        BMGlyph[] legacy = new BMGlyph[100];
        legacy[65] = Glyph(1, 2, 3, 4);
        legacy[97] = Glyph(5, 6, 7, 8);
        font.LegacyGlyphs = legacy;
        Assert.IsTrue(font.IsValid);
        Assert.AreEqual(2, font.GlyphCount);
        Assert.IsNull(font.LegacyGlyphs, "dropped once converted");
        Assert.AreEqual(97, font.GetGlyph(97).index);
        Assert.AreSame(legacy[65], font.GetGlyph(65));
        // The first query may also be a lookup.
        BMFontInfo other = new BMFontInfo();
        other.LegacyGlyphs = new BMGlyph[] { null, Glyph(0, 0, 1, 1) };
        Assert.AreEqual(1, other.GetGlyph(1).index);
        Assert.IsFalse(new BMFontInfo().IsValid);
        Assert.AreEqual(0, new BMFontInfo().GlyphCount);
    }

    [Test]
    public void MissingGlyphsAreMadeOnlyWhenAskedFor()
    {
        BMFontInfo font = new BMFontInfo();
        font.GetGlyph(97, true).advance = 10;
        Assert.IsNull(font.GetGlyph(98));
        Assert.AreEqual(1, font.GlyphCount, "a lookup adds nothing");
        BMGlyph made = font.GetGlyph(98, true);
        Assert.AreEqual(98, made.index);
        Assert.AreSame(made, font.GetGlyph(98));
        Assert.AreEqual(2, font.GlyphCount);
        // Clearing drops the glyphs and keeps the symbols.
        font.GetSymbol("ab", true);
        font.Clear();
        Assert.IsFalse(font.IsValid);
        Assert.IsNull(font.GetGlyph(97));
        Assert.IsNotNull(font.GetSymbol("ab", false));
    }

    [Test]
    public void TheFirstSymbolInOrderMatchesNotTheLongest()
    {
        BMFontInfo font = new BMFontInfo();
        BMFontSymbol two = font.GetSymbol("ab", true);
        BMFontSymbol three = font.GetSymbol("abc", true);
        Assert.AreSame(three, font.GetSymbol("abc", true), "found, not made again");
        Assert.IsNull(font.GetSymbol("abd", false));
        Assert.AreSame(two, font.MatchSymbol("xabc", 1, 4));
        Assert.IsNull(font.MatchSymbol("xab", 2, 3), "too short where it starts");
        Assert.IsNull(font.MatchSymbol("xabc", 1, 2), "the text's length given counts");
        font.Symbols.Remove(two);
        Assert.AreSame(three, font.MatchSymbol("xabc", 1, 4));
        // The length is cached at first use.
        Assert.AreEqual(3, three.Length);
        three.sequence = "abcd";
        Assert.AreEqual(3, three.Length);
    }

    [Test]
    public void TrimmingKeepsTheDrawnPlace()
    {
        BMGlyph inside = Glyph(10, 10, 5, 5);
        inside.Trim(0, 0, 100, 100);
        Assert.AreEqual(new[] { 10, 10, 5, 5, 0, 0 }, Place(inside));
        BMGlyph cut = Glyph(-3, 2, 10, 10);
        cut.Trim(0, 0, 100, 100);
        Assert.AreEqual(new[] { 0, 2, 7, 10, 3, 0 }, Place(cut));
        BMGlyph over = Glyph(95, -1, 10, 10);
        over.Trim(0, 0, 100, 100);
        Assert.AreEqual(new[] { 95, 0, 5, 9, 0, 1 }, Place(over));
        // The font trims every glyph.
        BMFontInfo font = new BMFontInfo();
        BMGlyph g = font.GetGlyph(65, true);
        g.x = 60;
        g.width = 10;
        g.height = 4;
        font.Trim(0, 0, 64, 64);
        Assert.AreEqual(4, font.GetGlyph(65).width);
    }

    [Test]
    public void KerningAnswersTheLastAmountSet()
    {
        BMGlyph g = new BMGlyph();
        Assert.AreEqual(0, g.GetKerning(97), "no list yet");
        g.SetKerning(97, -2);
        g.SetKerning(98, -1);
        g.SetKerning(97, -3);
        Assert.AreEqual(-3, g.GetKerning(97));
        Assert.AreEqual(-1, g.GetKerning(98));
        Assert.AreEqual(2, g.kerning.Count);
        Assert.AreEqual(0, g.GetKerning(99));
    }

    [Test]
    public void LegacyCapacityClasses()
    {
        int[,] cases = { { 0, 256 }, { 255, 256 }, { 256, 65536 }, { 65535, 65536 }, { 65536, 262144 }, { 262143, 262144 }, { 262144, 0 } };
        for (int i = 0; i < cases.GetLength(0); i++)
            Assert.AreEqual(cases[i, 1], BMFontInfo.LegacyCapacity(cases[i, 0]), "code " + cases[i, 0]);
    }
}
