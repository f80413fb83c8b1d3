using System;
using System.Collections.Generic;
using NUnit.Framework;

// The hub's day roll, notice page layout, link filter and collect-all count, apart from the scene.
[TestFixture]
public class MenuManagerUnitTests
{
    [TestCase(0L, 86399L, false)]
    [TestCase(0L, 86400L, true)]
    // Later in the same day as the key: still the same day.
    [TestCase(90000L, 172799L, false)]
    [TestCase(90000L, 172800L, true)]
    // A key ahead of s (clock set back) never counts as a new day.
    [TestCase(259200L, 172800L, false)]
    public void TheNoticeDayPassesWhenTheDayNumberGrows(long dayKey, long s, bool passed)
    {
        Assert.AreEqual(passed, MenuManager.NoticeDayPassed(dayKey, s));
    }

    [Test]
    public void TheNoticeDayIsTheServersDayNineHoursAhead()
    {
        long now = 1700000000;
        Assert.AreEqual(now + 32400, MenuManager.NoticeSeconds(now));
        // 15:00 UTC is already the next day at UTC+9.
        long day = 19675L * 86400;
        Assert.IsTrue(MenuManager.NoticeDayPassed(MenuManager.NoticeSeconds(day), MenuManager.NoticeSeconds(day + 15 * 3600)));
        Assert.IsFalse(MenuManager.NoticeDayPassed(MenuManager.NoticeSeconds(day), MenuManager.NoticeSeconds(day + 14 * 3600)));
    }

    [TestCase(1136, 640, 600f, 40f, 167)]
    [TestCase(960, 640, 600f, 40f, 79)]
    // The corners' order does not change the width.
    [TestCase(1136, 640, 40f, 600f, 167)]
    public void TheNoticePageIsCentredWithItsAspect(int width, int height, float aY, float bY, int side)
    {
        int[] m = MenuManager.NoticeMargins(width, height, aY, bY);
        // 560 high gives 801.92 wide: the sides take what is left, truncated.
        Assert.AreEqual(new[] { side, (int)aY, side, (int)(height - bY) }, m);
        Assert.AreEqual((int)(width / 2 - 560f * 179f / 125f / 2f), m[0]);
        Assert.LessOrEqual(Math.Abs(width - 2 * m[0] - 560f * 179f / 125f), 2f);
    }

    // The page for beginners below level 15, the regular one from it; the twin only logged.
    [TestCase(3, 1, false, "http://127.0.0.1/notice/v3/beginner.html")]
    [TestCase(3, 14, false, "http://127.0.0.1/notice/v3/beginner.html")]
    [TestCase(3, 15, false, "http://127.0.0.1/notice/v3/regular.html")]
    [TestCase(0, 14, true, "http://127.0.0.1/notice/v0/beginner_wide.html")]
    [TestCase(0, 15, true, "http://127.0.0.1/notice/v0/regular_wide.html")]
    public void TheNoticePageFollowsTheServersValueAndTheLevel(int serverValue, int level, bool twin, string url)
    {
        Assert.AreEqual(url, MenuManager.NoticeUrl(serverValue, level, twin));
    }

    [TestCase("http://example.invalid/page", true)]
    [TestCase("https://example.invalid/a?b=1", true)]
    [TestCase("HTTPS://example.invalid/", true)]
    [TestCase("file:///etc/passwd", false)]
    [TestCase("javascript:alert(1)", false)]
    [TestCase("mailto:a@example.invalid", false)]
    [TestCase("market://details?id=1", false)]
    [TestCase("not a link", false)]
    [TestCase("", false)]
    [TestCase(null, false)]
    public void OnlyWebLinksAreOpened(string message, bool opened)
    {
        Assert.AreEqual(opened, MenuManager.IsOpenableLink(message));
    }

    [Test]
    public void CollectAllCountsWhatFitsInListOrderAndWalksOnPastWhatDoesNot()
    {
        long total;
        // 6 = product running (rushable), 7 = finished, 5 = idle (never counted).
        var states = new List<int> { 6, 7, 6, 5, 6, 7 };
        var costs = new List<int> { 40, 999, 70, 999, 50, 999 };
        Assert.AreEqual(4, MenuManager.CountCollectable(states, costs, 100, out total));
        Assert.AreEqual(90, total);

        Assert.AreEqual(5, MenuManager.CountCollectable(states, costs, 160, out total));
        Assert.AreEqual(160, total);

        Assert.AreEqual(2, MenuManager.CountCollectable(states, costs, 0, out total));
        Assert.AreEqual(0, total);

        Assert.AreEqual(0, MenuManager.CountCollectable(new int[0], new int[0], 100, out total));
        Assert.AreEqual(0, total);
    }

    [Test]
    public void ManyLargeRushCostsDoNotWrapTheTotalPastTheBalance()
    {
        long total;
        // Three costs near int.MaxValue wrap a 32-bit total negative after the second.
        var states = new[] { 6, 6, 6 };
        var costs = new[] { int.MaxValue - 1, int.MaxValue - 1, int.MaxValue - 1 };
        long balance = uint.MaxValue;
        Assert.AreEqual(2, MenuManager.CountCollectable(states, costs, balance, out total));
        Assert.AreEqual(2L * (int.MaxValue - 1), total);
        Assert.Greater(total, (long)int.MaxValue);
    }

    [Test]
    public void MismatchedListsAreRefused()
    {
        long total;
        Assert.Throws<ArgumentException>(() => MenuManager.CountCollectable(new[] { 6 }, new int[0], 1, out total));
        Assert.Throws<ArgumentException>(() => MenuManager.CountCollectable(null, new int[0], 1, out total));
    }
}
