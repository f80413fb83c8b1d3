using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using NUnit.Framework;

// The shop's lists, requested-item category, centre choice, formatters and the rows' flags,
// apart from the scene.
[TestFixture]
public class ShopRulesTests
{
    const uint Now = 5000;

    static tm_npc_shop_list_list Row(int id, int code, int sortKey = 0, int listed = 1, int start = 0, int end = 0)
    {
        return new tm_npc_shop_list_list { id = id, price_code = code, column_2 = listed, column_5 = sortKey, start = start, end = end };
    }

    static string Listed(IList<tm_npc_shop_list_list> rows, int category, int level)
    {
        return string.Join(" ", ShopController.GoodsCandidates(rows, category, level, Now).Select(r => r.id.ToString("X")).ToArray());
    }

    [Test]
    public void ARowIsListedInEveryCategoryItBelongsTo()
    {
        tm_npc_shop_list_list[] rows = {
            Row(0x120001, 15, 1), Row(0x100002, 19, 2), Row(0x100003, 1, 3), Row(0x130004, 2, 4), Row(0x110005, 3, 5), Row(0x100006, 20, 6),
        };
        string[] expected = { "120001 100002 100006", "120001", "100003", "", "", "130004", "110005", "100002" };
        for (int c = 0; c < ShopController.CategoryCount; c++)
            Assert.AreEqual(expected[c], Listed(rows, c, 14), "category " + c);
    }

    [Test]
    public void FromLevelFifteenTheBeginnersRowsAreGoneEverywhere()
    {
        tm_npc_shop_list_list[] rows = { Row(0x100002, 19, 1), Row(0x120001, 29, 2), Row(0x120003, 11, 3) };
        Assert.AreEqual("100002 120001", Listed(rows, 7, 14));
        for (int c = 0; c < ShopController.CategoryCount; c++)
            Assert.IsFalse(ShopController.GoodsCandidates(rows, c, 15, Now).Any(r => r.price_code % 10 == 9), "category " + c);
        Assert.AreEqual("120003", Listed(rows, 0, 15));
    }

    [Test]
    public void UnlistedAndOutOfSaleRowsNeverShowAndTheRestSortByTheirKey()
    {
        tm_npc_shop_list_list[] rows = {
            Row(0x120001, 0, 30), Row(0x120002, 0, 10, 0), Row(0x120003, 0, 20, 1, (int)Now + 1), Row(0x120004, 0, 5, 1, 0, (int)Now - 1),
            Row(0x120005, 0, -4), Row(0x120006, 0, 12, 1, (int)Now, (int)Now),
        };
        Assert.AreEqual("120005 120006 120001", Listed(rows, 1, 1));
        Assert.AreEqual("", Listed(null, 1, 1));
    }

    [Test]
    public void ExchangeRowsNeedTheirListedFieldAndSortByTheirKey()
    {
        tm_change_money_list_list[] rows = {
            new tm_change_money_list_list { column_0 = 1, column_2 = 1, column_9 = 3 }, new tm_change_money_list_list { column_0 = 2, column_2 = 0, column_9 = 1 },
            new tm_change_money_list_list { column_0 = 3, column_2 = 5, column_9 = -1 },
        };
        Assert.AreEqual(new[] { 3, 1 }, ShopController.ExchangeCandidates(rows).Select(r => r.column_0).ToArray());
    }

    [TestCase(0x100001, 105, 1, 0)]
    [TestCase(0x100001, -10, 1, 0)]
    [TestCase(0x120001, 10, 1, 0)]
    [TestCase(0x120001, 9, 14, 7)]
    [TestCase(0x120001, 9, 15, 0)]
    [TestCase(0x120001, 3, 1, 1)]
    [TestCase(0x100001, 3, 1, 2)]
    [TestCase(0x130001, 3, 1, 5)]
    [TestCase(0x110001, 3, 1, 6)]
    [TestCase(0x140001, 3, 1, 0)]
    // -9 does not end in the digit 9 (the remainder keeps the sign): the kind decides.
    [TestCase(0x110001, -9, 1, 6)]
    public void TheRequestedItemPicksItsCategoryByTheWholeQuotientFirst(int id, int code, int level, int category)
    {
        Assert.AreEqual(category, ShopController.CategoryForRow(Row(id, code), level));
    }

    [Test]
    public void TheCentrePanelIsTheNearestAndTiesGoToTheLater()
    {
        Assert.AreEqual(2, ShopController.CentreIndex(new[] { 240f, -100f, 100f, 300f }));
        Assert.AreEqual(0, ShopController.CentreIndex(new[] { -1f, 240f }));
        Assert.AreEqual(-1, ShopController.CentreIndex(new float[0]));
        Assert.AreEqual(-1, ShopController.CentreIndex(null));
    }

    [TestCase(0f, 1f)]
    [TestCase(640f, 0.5f)]
    [TestCase(-960f, 0.25f)]
    [TestCase(1280f, 0f)]
    [TestCase(-2000f, 0f)]
    public void PanelsShrinkWithTheirDistanceFromTheCentre(float x, float scale)
    {
        Assert.AreEqual(scale, ShopController.PanelScale(x), 1e-6f);
    }

    [Test]
    public void TheFormattersWriteTheDashForNothingAndOnlyTheNonZeroParts()
    {
        // Without a text table the unit texts are their keys.
        Assert.AreEqual(ShopController.DashText, ShopController.FormatDuration(0));
        Assert.AreEqual("1" + ShopController.HoursUnitKey + "1" + ShopController.MinutesUnitKey + "1" + ShopController.SecondsUnitKey, ShopController.FormatDuration(3661));
        Assert.AreEqual("2" + ShopController.HoursUnitKey + "5" + ShopController.SecondsUnitKey, ShopController.FormatDuration(7205));
        Assert.AreEqual("59" + ShopController.SecondsUnitKey, ShopController.FormatDuration(59));
        Assert.AreEqual(ShopController.DashText, ShopController.FormatCount(0));
        Assert.AreEqual("1234", ShopController.FormatCount(1234));
        Assert.AreEqual("-3", ShopController.FormatCount(-3));
    }

    [Test]
    public void OwnedOfMaxIsEmptyForTheUnlimited()
    {
        MapObjectInfo.Item limited = new MapObjectInfo.Item { Id = 0x7F0001, MaxOwned = 3 };
        MapObjectInfo.Items.Add(limited);
        try
        {
            Assert.AreEqual("", ShopController.FormatOwnedOfMax(new MapObjectInfo.Item { Id = 0x7F0002, MaxOwned = 999 }));
            Assert.AreEqual("0" + ShopController.OwnedSeparator + "3", ShopController.FormatOwnedOfMax(limited));
            Assert.AreEqual("", ShopController.FormatOwnedOfMax(null));
        }
        finally
        {
            MapObjectInfo.Items.Remove(limited);
        }
    }

    [TestCase(false, 100, 10, 3, 100L, 10L, 0, 0)]
    [TestCase(true, 100, 10, 3, 100L, 10L, 0, ShopListPanel.Locked)]
    [TestCase(false, 100, 10, 3, 99L, 10L, 0, ShopListPanel.ShortOfA)]
    [TestCase(false, 100, 10, 3, 100L, 9L, 0, ShopListPanel.ShortOfB)]
    [TestCase(false, 100, 10, 3, 100L, 10L, 3, ShopListPanel.AtLimit)]
    // A negative price is never short, an unlimited kind never at its limit.
    [TestCase(false, -1, -1, 999, 0L, 0L, 5000, 0)]
    [TestCase(true, 100, 10, 1, 0L, 0L, 1, 15)]
    public void GoodsFlagsMarkWhatStandsInTheWay(bool locked, int priceA, int priceB, int max, long countA, long countB, int owned, int flags)
    {
        MapObjectInfo.Item item = new MapObjectInfo.Item { MoneyPrice = priceA, CoinPrice = priceB, MaxOwned = max };
        Assert.AreEqual(flags, ShopListPanel.Flags(locked, item, countA, countB, owned));
    }

    [TestCase(99999998L, 5L, 5, 1, ShopExchangePanel.TapOutcome.Ask)]
    [TestCase(99999999L, 0L, 5, 1, ShopExchangePanel.TapOutcome.AtLimit)]
    // The limit is tested first, in 64 bits: an amount near the 32-bit maximum is not a wrap.
    [TestCase(10L, 0L, 5, int.MaxValue, ShopExchangePanel.TapOutcome.AtLimit)]
    [TestCase(10L, 5L, 5, 1000, ShopExchangePanel.TapOutcome.Ask)]
    [TestCase(10L, 4L, 5, 1000, ShopExchangePanel.TapOutcome.ShortOfB)]
    [TestCase(10L, 0L, -1, 1000, ShopExchangePanel.TapOutcome.Ask)]
    public void AnExchangeIsRefusedAtTheLimitBeforeTheCostIsTested(long countA, long countB, int cost, int amount, ShopExchangePanel.TapOutcome outcome)
    {
        Assert.AreEqual(outcome, ShopExchangePanel.Outcome(countA, countB, cost, amount));
    }
}
