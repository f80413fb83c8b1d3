using NUnit.Framework;
using RivizAdudiv;

[TestFixture]
public class WebViewScreenTests
{
    // A camera mapping UI units 1 : 1 to pixels, centred on the screen.
    static System.Func<Vector3, Vector3> Centred(float width, float height)
    {
        return p => new Vector3(p.x + width / 2f, p.y + height / 2f, 0f);
    }

    [Test]
    public void ThePageIsAsWideAsItsFrameAndTwentySixtySeventhsOfThatHigh()
    {
        Vector2 ui = new Vector2(960f, 640f);
        // 640 - 960 * 20 / 67 = 353.43, truncated.
        Assert.AreEqual(new[] { 0, 0, 0, 353 }, WebViewScreen.MarginsFor(Centred(960f, 640f), ui, 0f, 0f, 0f, 0f, 0f, 960f, 640f));
        // Margins narrow the frame; the height follows the narrower width.
        Assert.AreEqual(new[] { 100, 40, 60, (int)(640f - (800f * 20f / 67f + 40f)) },
            WebViewScreen.MarginsFor(Centred(960f, 640f), ui, 100f, 60f, 40f, 30f, 0f, 960f, 640f));
    }

    [Test]
    public void OnATabletTheFrameMovesRightAndItsTopDown()
    {
        Vector2 ui = new Vector2(960f, 640f);
        int[] plain = WebViewScreen.MarginsFor(Centred(960f, 640f), ui, 0f, 0f, 0f, 0f, 0f, 960f, 640f);
        int[] tablet = WebViewScreen.MarginsFor(Centred(960f, 640f), ui, 0f, 0f, 0f, 0f, WebViewScreen.TabletInset, 960f, 640f);
        Assert.AreEqual(plain[0] + 150, tablet[0]);
        Assert.AreEqual(plain[2], tablet[2]);
        Assert.AreEqual((int)(640f - 810f * 20f / 67f), tablet[3], "a narrower page is lower");
    }

    [Test]
    public void TheInsetViewKeepsItsMarginsInsideTheScreen()
    {
        Assert.AreEqual(new[] { 50, 40, 50, 40 },
            WebViewMarginFitter.MarginsFor(Centred(960f, 640f), new Vector2(960f, 640f), 50f, 50f, 40f, 40f, 960f, 640f));
    }

    [TestCase(3011u, 1, "http://127.0.0.1/banner/3011?lang=en")]
    [TestCase(3011u, 0, "http://127.0.0.1/banner/3011?lang=ja")]
    [TestCase(52u, 2, "http://127.0.0.1/banner/52?lang=ja")]
    public void ThePageAddressCarriesTheVersionAndTheLanguage(uint version, int language, string url)
    {
        Assert.AreEqual(url, WebViewScreen.PageUrl(version, language));
    }
}
