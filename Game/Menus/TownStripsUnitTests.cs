using NUnit.Framework;

// The status bar's and the visited town's experience texts, the area buttons' rules and the
// friend panel's action button.
[TestFixture]
public class TownStripsUnitTests
{
    static void ExpectExp(uint exp, uint levelExp, uint next, float bar, string text)
    {
        float shown;
        Assert.AreEqual(text, PlayerStatusBar.ExpText(exp, levelExp, next, out shown), exp + " of " + levelExp + ".." + next);
        Assert.AreEqual(bar, shown, 1e-6f, exp + " of " + levelExp + ".." + next);
    }

    [Test]
    public void TheStatusBarIsFullAt99BelowTheCapAndShowsTheMaximumTextAtIt()
    {
        ExpectExp(30, 10, 30, 1.0f, "99" + PlayerStatusBar.PercentSuffix);
        ExpectExp(20, 10, 30, 0.5f, "50" + PlayerStatusBar.PercentSuffix);
        ExpectExp(10, 10, 30, 0.0f, "0" + PlayerStatusBar.PercentSuffix);
        // 0.999 shows 99, truncated.
        ExpectExp(1009, 10, 1010, 0.999f, "99" + PlayerStatusBar.PercentSuffix);
        ExpectExp(50, 30, 30, 0.0f, PlayerStatusBar.MaxLevelText);
        // The next level below the current one (a broken record) is no span either.
        ExpectExp(50, 40, 30, 0.0f, PlayerStatusBar.MaxLevelText);
        // Totals above the int range are unsigned, the span taken in 64 bits.
        ExpectExp(3500000000u, 3000000000u, 4000000000u, 0.5f, "50" + PlayerStatusBar.PercentSuffix);
        ExpectExp(10, 0, 4294967295u, 10.0f / 4294967295.0f, "0" + PlayerStatusBar.PercentSuffix);
        // Below the level's start the unsigned difference wraps, so the bar is full.
        ExpectExp(5, 10, 30, 1.0f, "99" + PlayerStatusBar.PercentSuffix);
    }

    [Test]
    public void TheVisitedTownsRatioStopsAt99Hundredths()
    {
        float bar;
        Assert.AreEqual(FriendMenuPanel.MaxLevelText, FriendMenuPanel.ExpText(50, 30, 30, out bar));
        Assert.AreEqual(0.0f, bar);
        Assert.AreEqual("99" + FriendMenuPanel.PercentSuffix, FriendMenuPanel.ExpText(30, 10, 30, out bar));
        Assert.AreEqual(0.99f, bar, 1e-6f);
        Assert.AreEqual("25" + FriendMenuPanel.PercentSuffix, FriendMenuPanel.ExpText(15, 10, 30, out bar));
        Assert.AreEqual(0.25f, bar, 1e-6f);
    }

    [Test]
    public void AButtonShowsForAreaZeroTheShownAreaAndOpenedAreas()
    {
        // Areas 1 and 3 open.
        uint mask = 1u | 4u;
        bool[] shownInArea0 = { true, true, false, true, false };
        for (int area = 0; area < shownInArea0.Length; area++)
            Assert.AreEqual(shownInArea0[area], AreaSelector.ShowsButton(area, 0, mask), "area " + area);
        Assert.IsTrue(AreaSelector.ShowsButton(2, 2, mask));
        // Area 33 reads bit 0, as area 1 does.
        Assert.IsTrue(AreaSelector.ShowsButton(33, 0, 1u));
        Assert.IsFalse(AreaSelector.ShowsButton(32, 0, 1u));
    }

    [Test]
    public void TheButtonsPictureIsItsNumberWithTheSelectedSuffixOnTheShownArea()
    {
        Assert.AreEqual(AreaButton.SpritePrefix + "03", AreaButton.SpriteName(3, false));
        Assert.AreEqual(AreaButton.SpritePrefix + "00" + AreaButton.SelectedSuffix, AreaButton.SpriteName(0, true));
    }

    [Test]
    public void TheActionButtonFollowsTheRelation()
    {
        object[][] cases =
        {
            new object[] { 1, FriendMenuPanel.RequestHandler, FriendMenuPanel.RequestSprite },
            new object[] { 2, FriendMenuPanel.SecondHandler, FriendMenuPanel.SecondSprite },
            new object[] { 3, FriendMenuPanel.ThirdHandler, FriendMenuPanel.ThirdSprite },
            new object[] { 0, FriendMenuPanel.InfoHandler, FriendMenuPanel.SecondSprite },
            new object[] { 9, FriendMenuPanel.InfoHandler, FriendMenuPanel.SecondSprite },
        };
        foreach (object[] c in cases)
        {
            Assert.AreEqual(c[1], FriendMenuPanel.HandlerFor((int)c[0]), "relation " + c[0]);
            Assert.AreEqual(c[2], FriendMenuPanel.SpriteFor((int)c[0]), "relation " + c[0]);
        }
    }
}
