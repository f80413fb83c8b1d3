using System.Collections;
using System.Collections.Generic;
using Lum.Net;
using NUnit.Framework;

// The login bonus card's arithmetic and the rewards of a day row, apart from the scene.
[TestFixture]
public class LoginBonusUnitTests
{
    const PopupController.PopupKind Browse = PopupController.PopupKind.Browse;
    const PopupController.PopupKind Daily = PopupController.PopupKind.DailyAward;

    // D, N, M, kind: the cells shown.
    [TestCase(3, 3, 7, Browse, 4)]
    [TestCase(3, 3, 7, Daily, 3)]
    [TestCase(5, 2, 7, Browse, 5)]
    [TestCase(2, 5, 7, Browse, 6)]
    [TestCase(2, 5, 7, Daily, 5)]
    // The last day stamped: no tomorrow.
    [TestCase(7, 7, 7, Browse, 7)]
    [TestCase(3, 7, 7, Browse, 7)]
    // Never past the last day, whatever D says.
    [TestCase(9, 2, 7, Browse, 7)]
    [TestCase(0, 0, 0, Browse, 0)]
    public void TheCardShowsTheDaysUpToDOrTheStamps(int d, int n, int m, PopupController.PopupKind kind, int cells)
    {
        Assert.AreEqual(cells, PopupController.CellCount(d, n, m, kind));
    }

    // D, N, M, kind, columns: rows scrolled, r = (N - 1 + t) / w less the four shown.
    [TestCase(3, 3, 30, Browse, 4, 0)]
    [TestCase(20, 20, 30, Daily, 4, 0)]
    [TestCase(21, 21, 30, Daily, 4, 1)]
    // Tomorrow's cell counts in Browse: (20 - 1 + 1) / 4 = 5.
    [TestCase(20, 20, 30, Browse, 4, 1)]
    [TestCase(25, 20, 30, Browse, 4, 0)]
    [TestCase(10, 10, 30, Daily, 1, 5)]
    // No columns read as one.
    [TestCase(10, 10, 30, Daily, 0, 5)]
    [TestCase(0, 0, 30, Daily, 4, 0)]
    public void TheCardScrollsToTheNewestStamp(int d, int n, int m, PopupController.PopupKind kind, int columns, int rows)
    {
        Assert.AreEqual(rows, PopupController.ScrollRows(d, n, m, kind, columns));
    }

    [TestCase(3, 3, 1)]
    [TestCase(4, 3, 2)]
    [TestCase(2, 3, 0)]
    public void TheRewardKindComparesTheStampsWithD(int n, int d, int kind)
    {
        Assert.AreEqual(kind, PopupController.RewardKind(n, d));
    }

    [Test]
    public void TheKindComesFromTheArgumentTableAndIsBrowseOtherwise()
    {
        Assert.AreEqual(Daily, PopupController.KindOf(new Hashtable { { PopupController.ArgumentKey, 1 } }));
        Assert.AreEqual(Daily, PopupController.KindOf(new Dictionary<string, object> { { PopupController.ArgumentKey, 1 } }));
        Assert.AreEqual(Browse, PopupController.KindOf(null));
        Assert.AreEqual(Browse, PopupController.KindOf(new Hashtable { { "other", 1 } }));
        Assert.AreEqual(Browse, PopupController.KindOf(new Hashtable { { PopupController.ArgumentKey, "1" } }));
    }

    static tm_login_bonus_item_info_list Row(int b, int a, int exp, int c, int item, int count)
    {
        return new tm_login_bonus_item_info_list { bonus_id = 1, column_1 = 1, column_3 = b, column_4 = a, column_5 = exp, column_6 = c, column_7 = item, column_8 = count };
    }

    [Test]
    public void RewardsAreGrantedInTypeOrderAndAnItemNeedsACount()
    {
        CollectionAssert.AreEqual(new[] { 0, 1, 2, 3, 4 }, LoginBonusReward.Types(Row(1, 2, 3, 4, 0x160000, 1)));
        CollectionAssert.AreEqual(new[] { 2, 4 }, LoginBonusReward.Types(Row(0, -5, 3, 0, 0x160000, 2)));
        CollectionAssert.IsEmpty(LoginBonusReward.Types(Row(0, 0, 0, 0, 0x160000, 0)));
        CollectionAssert.IsEmpty(LoginBonusReward.Types(null));
        Assert.AreEqual(LoginBonusReward.SecondCurrency, LoginBonusReward.FirstType(Row(5, 0, 0, 0, 0x160000, 1)));
        Assert.AreEqual(LoginBonusReward.None, LoginBonusReward.FirstType(Row(0, 0, 0, 0, 0, 3)));
    }
}
