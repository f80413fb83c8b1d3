using System.Collections.Generic;
using NUnit.Framework;
using RivizAdudiv;

[TestFixture]
public class TitleScreenTests
{
    static LumNetResponse Reply(int resultCode)
    {
        result_info header = new result_info { result_code = (int)ServerResultText.GetServerCode((ServerResultCode)resultCode) };
        return new LumNetResponse(header, new Dictionary<ServerClassCode, IMsgPack>());
    }

    [Test]
    public void TheCodeAnswerLineNamesTheOutcome()
    {
        LumNetMsg73 account = new LumNetMsg73 { status_text = "Mia" };
        uint generic = ServerResultText.GetServerCode((ServerResultCode)40);
        var cases = new[]
        {
            new { failed = false, reply = Reply(1), account, expected = TitleCodeEntryPanel.SuccessKey },
            new { failed = true, reply = (LumNetResponse)null, account, expected = TitleCodeEntryPanel.NetworkErrorKey },
            new { failed = true, reply = Reply(157), account, expected = TitleCodeEntryPanel.ResultAKey },
            new { failed = true, reply = Reply(158), account, expected = TitleCodeEntryPanel.ResultBKey },
            // The third shares the empty-code text.
            new { failed = true, reply = Reply(159), account, expected = TitleCodeEntryPanel.EnterCodeKey },
            new { failed = true, reply = Reply(40), account, expected = TitleCodeEntryPanel.NetworkErrorKey + " (" + generic + ")" },
            // A reply without a header has no server code to show.
            new { failed = true, reply = new LumNetResponse(null, null), account, expected = TitleCodeEntryPanel.NetworkErrorKey },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, TitleCodeEntryPanel.OutcomeText(c.failed, c.reply, c.account), c.expected);
        Assert.AreNotEqual(0u, generic, "the generic result has a server number");
    }

    [Test]
    public void TheTitlePageSitsBesideTheArtAndFurtherRightOnATablet()
    {
        // A camera that shows the 1136 x 640 UI screen on a 1136 x 640 screen.
        System.Func<Vector3, Vector3> toScreen = p => new Vector3(p.x + 568f, p.y + 320f, 0f);
        Vector2 ui = new Vector2(1136f, 640f);
        Assert.AreEqual(new[] { 768, 0, 0, 0 }, TitleWebView.MarginsFor(toScreen, ui, "iPhone5", 1136f, 640f));
        Assert.AreEqual(new[] { 868, 0, 0, 0 }, TitleWebView.MarginsFor(toScreen, ui, "iPad3Gen", 1136f, 640f));
        // A screen of twice the pixels: the right point lands inside it.
        System.Func<Vector3, Vector3> doubled = p => new Vector3((p.x + 568f) * 2f, (p.y + 320f) * 2f, 0f);
        Assert.AreEqual(new[] { 1536, 0, 0, 0 }, TitleWebView.MarginsFor(doubled, ui, "iPhone5", 2272f, 1280f));
        Assert.AreEqual(new[] { 1536, 0, 100, 40 }, TitleWebView.MarginsFor(doubled, ui, "iPhone5", 2372f, 1320f));
    }

    [Test]
    public void ThePageAddressCarriesTheLanguageAndTheEncodedId()
    {
        Assert.AreEqual("http://h/title/index.html?lang=2&sid=78da", TitleWebView.PageUrl("http://h/title/index.html", 2, "78da"));
    }

    [Test]
    public void AnAccountWithoutAPlayerIsShownAsHoldingNoData()
    {
        Assert.AreEqual(TitleScreen.AccountNoDataKey, TitleScreen.AccountText(new LumNetMsg73 { status_value_1 = 0, status_text = "Ann", status_value_4 = 3 }));
        Assert.AreEqual(TitleScreen.AccountSummaryKey, TitleScreen.AccountText(new LumNetMsg73 { status_value_1 = 9, status_text = "Ann", status_value_4 = 3 }),
            "without a text table the key itself stands for the pattern");
    }
}
