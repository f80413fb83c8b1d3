using NUnit.Framework;

// The campaign screen's rules apart from its scene: when it shows again after a close, its
// page address and the share text's day suffix.
[TestFixture]
public class AccountLinkScreenTests
{
    [TestCase(1000L, 1000, false)]
    [TestCase(1019L, 1000, false)]
    [TestCase(1020L, 1000, true)]
    // A close time ahead of the clock does not hold the page back.
    [TestCase(999L, 1000, true)]
    // The difference is taken in 64 bits: a close time of int.MinValue is far in the past.
    [TestCase(5L, int.MinValue, true)]
    public void ThePageShowsAgainTwentySecondsAfterItsClose(long now, int closedAt, bool shows)
    {
        Assert.AreEqual(shows, AccountLinkScreen.ShowsAfterClose(now, closedAt));
    }

    // Language 1 (English) has the English page; an English player once got the Japanese one.
    [TestCase(true, AccountLinkScreen.LanguageEnglish)]
    [TestCase(false, AccountLinkScreen.LanguageJapanese)]
    public void ThePageAddressCarriesVersionLanguageAndTheEncodedSupportId(bool english, string language)
    {
        Assert.AreEqual("en", AccountLinkScreen.LanguageEnglish);
        string url = AccountLinkScreen.PageUrl(12, english, "install,player");
        Assert.AreEqual(AccountLinkScreen.DefaultPageAddress + "12" + AccountLinkScreen.PageQuery + language + AccountLinkScreen.IdQuery +
                        SupportMailComposer.EncodeSupportId("install,player,12"), url);
        Assert.IsFalse(url.Contains("install"), "the id travels encoded only");
    }

    [TestCase(0L, true)]
    [TestCase(86399L, true)]
    [TestCase(86400L, false)]
    [TestCase(172800L, true)]
    public void TheShareTextCarriesTheSuffixOnEvenDays(long now, bool suffixed)
    {
        Assert.AreEqual(suffixed ? "text" + AccountLinkScreen.DaySuffix : "text", AccountLinkScreen.WithDaySuffix("text", now));
    }
}
