using System;
using DurozTests;
using NUnit.Framework;
using RivizAdudiv;

[TestFixture]
public class UIUtilTests
{
    static UIBufferList<Color> Colors(params Color[] colors)
    {
        UIBufferList<Color> list = new UIBufferList<Color>();
        foreach (Color c in colors)
            list.Add(c);
        return list;
    }

    static void AssertColor(Color expected, Color actual, string what)
    {
        Assert.AreEqual(new[] { expected.r, expected.g, expected.b, expected.a }, new[] { actual.r, actual.g, actual.b, actual.a }, what);
    }

    [Test]
    public void AnOpeningCodeAppendsItsColourWithTheCurrentAlpha()
    {
        UIBufferList<Color> colors = Colors(new Color(0.1f, 0.2f, 0.3f, 0.25f));
        Assert.AreEqual(8, UIUtil.ParseColorTag("[ff8000]abc", 0, colors));
        Assert.AreEqual(2, colors.count);
        AssertColor(new Color(1f, 128f / 255f, 0f, 0.25f), colors.items[1], "orange");

        UIBufferList<Color> fresh = Colors();
        Assert.AreEqual(8, UIUtil.ParseColorTag("ab[00FF0a]", 2, fresh));
        AssertColor(new Color(0f, 1f, 10f / 255f, 1f), fresh.items[0], "alpha 1 without a colour before");
    }

    [Test]
    public void WhatIsNoColourCodeReadsAsZeroAndChangesNothing()
    {
        string[] texts = { "[ff80zz]abc", "[ff8000abc", "[ff800]", "[", "[f", "[-", "[-x]", "[ff8000" };
        foreach (string text in texts)
        {
            UIBufferList<Color> colors = Colors(Color.red);
            Assert.AreEqual(0, UIUtil.ParseColorTag(text, 0, colors), text);
            Assert.AreEqual(1, colors.count, text);
        }
        // Without a list the digits are not checked.
        Assert.AreEqual(8, UIUtil.ParseColorTag("[ff80zz]abc", 0, null));
    }

    [Test]
    public void AClosingCodeDropsTheLastColourButNeverTheFirst()
    {
        UIBufferList<Color> one = Colors(Color.red);
        Assert.AreEqual(3, UIUtil.ParseColorTag("[-]x", 0, one));
        Assert.AreEqual(1, one.count);
        UIBufferList<Color> two = Colors(Color.red, Color.green);
        Assert.AreEqual(3, UIUtil.ParseColorTag("a[-]", 1, two));
        Assert.AreEqual(1, two.count);
        Assert.IsTrue(Color.red.Equals(two.items[0]));
        Assert.AreEqual(3, UIUtil.ParseColorTag("[-]", 0, null));
    }

    [Test]
    public void RemoveColorTagsDropsEveryCodeAndReplacesTheLineBreakEscape()
    {
        string[,] cases =
        {
            { "[ff0000]red[-]", "red" },
            { "[zzzzzz]x", "x" },
            { "[abc]", "[abc]" },
            { "a\\nb", "a\nb" },
            { "[[ff0000]]", "[]" },
            { "[ff0000][00ff00]two[-][-]", "two" },
            { "", "" },
            { "[", "[" },
            // What a removal brings together before the point already passed is not read again.
            { "[-[-]]", "[-]" },
            { "[[-]ff0000]x", "[ff0000]x" },
            { "[ff0000", "[ff0000" },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
            Assert.AreEqual(cases[i, 1], UIUtil.RemoveColorTags(cases[i, 0]), cases[i, 0]);
        Assert.IsNull(UIUtil.RemoveColorTags(null));
    }

    [Test]
    public void ColourCodesReadAndWriteSixDigits()
    {
        AssertColor(new Color(1f, 128f / 255f, 0f, 1f), UIUtil.ParseColorCode("x[Ff8000]", 2), "read");
        Assert.AreEqual("FF8000", UIUtil.FormatColorCode(new Color(1f, 128f / 255f, 0f, 0.5f)));
        Assert.AreEqual("000000", UIUtil.FormatColorCode(Color.black));
        Assert.AreEqual("0A0B0C", UIUtil.FormatColorCode(new Color(10f / 255f, 11f / 255f, 12f / 255f)));
    }

    [Test]
    public void RandomInclusiveReachesItsMaximum()
    {
        Assert.AreEqual(3, UIUtil.RandomInclusive(3, 3));
        bool[] seen = new bool[3];
        for (int i = 0; i < 200; i++)
        {
            int v = UIUtil.RandomInclusive(1, 2);
            Assert.That(v, Is.InRange(1, 2));
            seen[v] = true;
        }
        Assert.IsTrue(seen[1] && seen[2], "both ends drawn");
    }

    [Test]
    public void TypeNamesLoseTheToolkitPrefixOrTheEngineNamespace()
    {
        Assert.AreEqual("MathTests", UIUtil.GetTypeName<UIMathTests>());
        Assert.AreEqual("Vector3", UIUtil.GetTypeName<Vector3>());
        Assert.AreEqual("System.String", UIUtil.GetTypeName<string>());
    }

    [Test]
    public void ADownloadThatCannotStartIsLoggedAndAnswersNone()
    {
        EngineLog.TakeEntries();
        WWW made = UIUtil.CreateDownload("http://127.0.0.1:1/x", url => { throw new InvalidOperationException("no way to " + url); });
        Assert.IsNull(made);
        Assert.AreEqual(new[] { "no way to http://127.0.0.1:1/x" }, EngineLog.TakeEntries());
    }

    [Test]
    public void ReleasingNothingDoesNothing()
    {
        EngineLog.TakeEntries();
        UIUtil.ReleaseObject(null);
        UIUtil.ReleaseObjectNow(null);
        Assert.AreEqual(new string[0], EngineLog.TakeEntries());
        Assert.IsFalse(UIUtil.IsDescendant(null, null));
        Assert.IsNull(UIUtil.FindInAncestors<Camera>(null));
        Assert.AreEqual("\"\"", UIUtil.GetObjectPath(null));
    }
}
