using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using NUnit.Framework;

// The gacha's prices, balance check, draw commands, local grant and the order of the panels and
// lineup cells, over master rows and records made here. Without a text table every text is its
// key, so the text shows which key was chosen.
[TestFixture]
public class GachaTests
{
    const int Item = 0x160001;
    readonly List<MasterTableEntry> changed = new List<MasterTableEntry>();

    [SetUp]
    public void Fresh()
    {
        UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, count_c = 5 };
        UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100000 };
        UserData.Code28Data = new LumNetMsg42();
        UserData.LevelTable = null;
        MapObjectInfo.Items = new List<MapObjectInfo.Item> { new MapObjectInfo.Item { Id = Item, ExpValue = 10, MaxOwned = 3 } };
        MapObjectPutList.Items = new List<MapObjectPutList.Item>();
        PlacementCounter.Reset();
    }

    [TearDown]
    public void Clear()
    {
        foreach (MasterTableEntry entry in changed)
            entry.table = null;
        changed.Clear();
        UserData.Code1Data = null;
        UserData.Code2Data = null;
        UserData.Code28Data = null;
        MapObjectInfo.Items = new List<MapObjectInfo.Item>();
        PlacementCounter.Reset();
    }

    void Set(string name, IMsgPack table)
    {
        if (AppRoot.Instance.MasterData == null)
            AppRoot.Instance.MasterData = new MasterTableLoader();
        foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
            if (entry.name == name)
            {
                entry.table = table;
                changed.Add(entry);
            }
    }

    static tm_gacha_list_list Machine(int id, int firstDraw, int priceB, int priceA)
    {
        return new tm_gacha_list_list { id = id, open_flag = 1, column_2 = firstDraw, column_3 = priceB, column_4 = priceA };
    }

    static LumNetMsg46 Result(int gacha, short prize, int b = 0, int a = 0, int exp = 0, int c = 0, int item = 0, int count = 0)
    {
        return new LumNetMsg46 { draw_value_1 = (uint)gacha, draw_value_2 = prize, draw_value_3 = b, draw_value_4 = a, draw_value_5 = exp,
                                 draw_value_6 = c, draw_value_7 = item, draw_value_8 = count };
    }

    static void Played(int id)
    {
        UserData.Code28Data.AddCount((uint)id);
    }

    [Test]
    public void PricesFollowTheFirstDrawRuleUntilThePlayerHasDrawn()
    {
        var cases = new[] {
            new { row = Machine(1, 0, 50, 0), played = false, text = GachaListBox.FirstDrawFreeKey, cost = 0 },
            new { row = Machine(1, 30, 50, 0), played = false, text = GachaListBox.FirstDrawPriceKey, cost = 30 },
            new { row = Machine(1, 50, 50, 0), played = false, text = "50", cost = 50 },
            new { row = Machine(1, 30, 50, 0), played = true, text = "50", cost = 50 },
            new { row = Machine(1, 0, 50, 0), played = true, text = "50", cost = 50 },
            new { row = Machine(1, 0, 0, 700), played = false, text = "700", cost = 700 },
        };
        foreach (var c in cases)
        {
            Fresh();
            if (c.played)
                Played(1);
            string name = "first draw " + c.row.column_2 + " price " + c.row.column_3 + "/" + c.row.column_4 + " played " + c.played;
            Assert.AreEqual(c.text, GachaListBox.PriceText(c.row), name);
            Assert.AreEqual(c.cost, GachaListBox.CostOf(c.row, true), name);
            Assert.AreEqual(c.row.column_3 > 0 ? 50 : 700, GachaListBox.CostOf(c.row, false), name + ": the first-draw price ignored");
        }
        Assert.AreEqual(0, GachaListBox.CostOf(null, true));
    }

    [Test]
    public void TheBalanceIsTheMachinesCurrencyComparedIn64Bits()
    {
        tm_gacha_list_list b = Machine(1, 50, 50, 0);
        UserData.Code1Data.count_b = 49;
        Assert.IsFalse(GachaController.CanAfford(b));
        Assert.AreEqual((int)MenuManager.ScreenKind.ShopCoins, GachaController.ShopKind(b));
        UserData.Code1Data.count_b = 50;
        Assert.IsTrue(GachaController.CanAfford(b));

        tm_gacha_list_list a = Machine(2, 0, 0, 1001);
        Assert.AreEqual(1000L, GachaController.Balance(a), "the first counter");
        Assert.IsFalse(GachaController.CanAfford(a));
        Assert.AreEqual((int)MenuManager.ScreenKind.ShopExchange, GachaController.ShopKind(a));
        Assert.AreEqual((int)MenuManager.ScreenKind.ShopCoins, GachaController.ShopKind(null), "nothing selected");
        // A counter above 2^31 stays large and a negative price always passes.
        UserData.Code1Data.count_a = 0x90000000u;
        Assert.IsTrue(GachaController.CanAfford(Machine(2, 0, 0, int.MaxValue)));
        UserData.Code1Data.count_a = 0;
        Assert.IsTrue(GachaController.CanAfford(Machine(2, 0, 0, -5)));
    }

    [Test]
    public void TheFirstDrawSendsTheFlagAndPaysTheFirstDrawPriceThenThePrice()
    {
        tm_gacha_list_list b = Machine(7, 30, 50, 0);
        DrawCountedGachaRequest first = (DrawCountedGachaRequest)GachaController.DrawRequest(b);
        Assert.AreEqual(97, (int)first.command);
        Assert.AreEqual(7u, first.gacha_id);
        Assert.AreEqual(1u, first.first_draw);
        UserData.Code1Data.count_b = 100;
        GachaController.ApplyReward(b, Result(7, 1, exp: 1));
        Assert.AreEqual(70u, UserData.Code1Data.count_b, "the first-draw price");
        Assert.IsNotNull(UserData.Code28Data.Find(7), "a play record now");

        DrawCountedGachaRequest next = (DrawCountedGachaRequest)GachaController.DrawRequest(b);
        Assert.AreEqual(0u, next.first_draw);
        GachaController.ApplyReward(b, Result(7, 1, exp: 1));
        Assert.AreEqual(20u, UserData.Code1Data.count_b, "the price");

        DrawGachaRequest a = (DrawGachaRequest)GachaController.DrawRequest(Machine(8, 0, 0, 300));
        Assert.AreEqual(96, (int)a.command);
        Assert.AreEqual(8u, a.gacha_id);
        GachaController.ApplyReward(Machine(8, 0, 0, 300), Result(8, 1, a: 50));
        Assert.AreEqual(750u, UserData.Code1Data.count_a, "+50 won, -300 paid");
    }

    [Test]
    public void TheGrantBooksItemsThenExperienceAndTheCountersInOrder()
    {
        List<string> events = new List<string>();
        System.Action exp = () => events.Add("exp " + UserData.Code2Data.exp);
        System.Action a = () => events.Add("a " + UserData.Code1Data.count_a);
        System.Action b = () => events.Add("b " + UserData.Code1Data.count_b);
        System.Action c = () => events.Add("c " + UserData.Code1Data.count_c);
        UserData.ExpChanged += exp;
        UserData.CountAChanged += a;
        UserData.CountBChanged += b;
        UserData.CountCChanged += c;
        try
        {
            GachaController.ApplyReward(Machine(3, 0, 0, 100), Result(3, 1, b: 2, a: 40, exp: 5, c: 1, item: Item, count: 3));
        }
        finally
        {
            UserData.ExpChanged -= exp;
            UserData.CountAChanged -= a;
            UserData.CountBChanged -= b;
            UserData.CountCChanged -= c;
        }
        Assert.AreEqual("exp 30, exp 35, a 1040, b 52, c 6, a 940", string.Join(", ", events.ToArray()));
        Assert.AreEqual(3, PlacementCounter.Find(Item).Count);

        // An item without a definition still counts, with no experience.
        Fresh();
        GachaController.ApplyReward(Machine(3, 0, 0, 0), Result(3, 1, item: 0x170000, count: 2));
        Assert.AreEqual(0u, UserData.Code2Data.exp);
        Assert.AreEqual(2, PlacementCounter.Find(0x170000).Count);
    }

    [Test]
    public void ANegativePriceChargesNothing()
    {
        GachaController.ApplyReward(Machine(8, 0, 0, -300), Result(8, 1, a: 50));
        Assert.AreEqual(1050u, UserData.Code1Data.count_a, "+50 won, nothing paid");
        GachaController.ApplyReward(Machine(7, -30, -50, 0), Result(7, 1, exp: 1));
        GachaController.ApplyReward(Machine(7, -30, -50, 0), Result(7, 1, exp: 1));
        Assert.AreEqual(50u, UserData.Code1Data.count_b, "neither the first-draw price nor the price");
    }

    [Test]
    public void AnItemCountOfZeroOrLessGrantsNothingAndALargeOneIsOneClampedAddition()
    {
        UserData.Code2Data.exp = 5;
        foreach (int count in new[] { -1, 0, int.MinValue })
        {
            GachaController.ApplyReward(Machine(3, 0, 0, 0), Result(3, 1, item: Item, count: count));
            Assert.AreEqual(5u, UserData.Code2Data.exp, "count " + count);
            Assert.IsNull(PlacementCounter.Find(Item), "count " + count);
        }

        // The experience of many items is summed in 64 bits; the kind's count stops at its limit.
        MapObjectInfo.Items[0].ExpValue = 1000000000;
        PlacementCounter.Increment(Item);
        PlacementCounter.Find(Item).Count = int.MaxValue - 2;
        GachaController.ApplyReward(Machine(3, 0, 0, 0), Result(3, 1, item: Item, count: 5));
        Assert.AreEqual((uint)UserStatus.ExpMax, UserData.Code2Data.exp);
        Assert.AreEqual(int.MaxValue, PlacementCounter.Find(Item).Count);
        Assert.AreEqual(1, PlacementCounter.Entries.Count);
        // The largest count takes one addition, not one a piece (the loop took minutes).
        GachaController.ApplyReward(Machine(3, 0, 0, 0), Result(3, 1, item: 0x170000, count: int.MaxValue));
        Assert.AreEqual(int.MaxValue, PlacementCounter.Find(0x170000).Count);
    }

    [Test]
    public void PanelsRunThirdSecondFirstExperienceItem()
    {
        Assert.AreEqual(new[] { 4, 1, 2, 3, 5 }, GachaController.PanelKinds(Result(1, 1, 1, 1, 1, 1, Item, 1)).ToArray());
        Assert.AreEqual(new[] { 1, 3 }, GachaController.PanelKinds(Result(1, 1, b: 3, exp: 9)).ToArray());
        Assert.AreEqual(new int[0], GachaController.PanelKinds(Result(1, 1)).ToArray());
        Assert.AreEqual(GachaListBox.ExpIcon, GachaController.ResultCurrencyIcon(Result(1, 1, b: 3, a: 1, exp: 9)));
        Assert.AreEqual(GachaListBox.CountAIcon, GachaController.ResultCurrencyIcon(Result(1, 1, b: 3, a: 1)));
        Assert.AreEqual(GachaListBox.CountCIcon, GachaController.ResultCurrencyIcon(Result(1, 1, c: 1)));
    }

    [Test]
    public void RarityDecidesTheClipAndTheStars()
    {
        Set("MasterTable281", new MasterTable281 { rows = new[] {
            new tm_gacha_item_list_list { gacha_id = 1, item_type = 1, column_3 = 5 },
            new tm_gacha_item_list_list { gacha_id = 1, item_type = 2, column_3 = 4 },
            new tm_gacha_item_list_list { gacha_id = 1, item_type = 0x10003, column_3 = 6 },
        } });
        Assert.IsNotNull(GachaController.FindPrize(1, 1), "the prize row");
        Assert.IsTrue(GachaController.IsRare(1, 1), "rarity 5");
        Assert.IsFalse(GachaController.IsRare(1, 2));
        Assert.IsFalse(GachaController.IsRare(1, 9), "no prize row");
        Assert.IsFalse(GachaController.IsRare(2, 1), "another machine");
        Assert.IsTrue(GachaController.IsRare(1, 3), "the prize number matches on 16 bits");
        string[] stars = Enumerable.Range(0, 5).Select(i => GachaInfoPanel.StarSprite(i, 3)).ToArray();
        Assert.AreEqual(new[] { "star_1", "star_2", "star_3", "star_empty", "star_empty" }, stars);
    }

    [Test]
    public void TheItemPanelShowsTheItemsExperienceOverTheCount()
    {
        MapObjectInfo.Items[0].ExpValue = 15;
        Assert.AreEqual(30, GachaInfoPanel.ItemExp(Item, 2));
        Assert.AreEqual(0, GachaInfoPanel.ItemExp(0x170000, 2), "no definition");
        Assert.AreEqual(GachaInfoPanel.CountBKey, GachaInfoPanel.MainText(GachaController.KindCountB, Result(1, 1, b: 7)));
        Assert.IsNull(GachaInfoPanel.MainText(9, Result(1, 1, b: 7)), "other kinds leave the text");
    }

    [Test]
    public void LineupCellsPerRewardInTheirOwnNumbering()
    {
        var cases = new[] {
            new { row = new tm_gacha_item_list_list { column_9 = Item, column_10 = 1, column_7 = 20 }, kinds = new[] { 1, 4 } },
            new { row = new tm_gacha_item_list_list { column_5 = 1, column_6 = 1, column_7 = 1, column_8 = 1, column_9 = Item, column_10 = 2 }, kinds = new[] { 1, 2, 3, 4, 5 } },
            new { row = new tm_gacha_item_list_list { column_9 = Item, column_10 = 0, column_6 = 3 }, kinds = new[] { 3 } },
            new { row = new tm_gacha_item_list_list(), kinds = new int[0] },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.kinds, GachaLineupPopup.CellKinds(c.row).ToArray());
    }

    [Test]
    public void TheLimitBadgeShowsForAnItemAtItsLimit()
    {
        tm_gacha_item_list_list row = new tm_gacha_item_list_list { column_9 = Item, column_10 = 1 };
        PlacementCounter.Increment(Item);
        PlacementCounter.Increment(Item);
        Assert.IsFalse(GachaLineupCell.AtLimit(GachaLineupCell.KindItem, row), "2 of 3");
        PlacementCounter.Increment(Item);
        Assert.IsTrue(GachaLineupCell.AtLimit(GachaLineupCell.KindItem, row), "3 of 3");
        Assert.IsFalse(GachaLineupCell.AtLimit(GachaLineupCell.KindExp, row), "only item cells");
        MapObjectInfo.Items[0].MaxOwned = 999;
        Assert.IsFalse(GachaLineupCell.AtLimit(GachaLineupCell.KindItem, row), "999 is no limit");
        Assert.IsFalse(GachaLineupCell.AtLimit(GachaLineupCell.KindItem, new tm_gacha_item_list_list { column_9 = 0x170000, column_10 = 1 }), "no definition");
    }

    [Test]
    public void TheDetailShowsTheFirstPresentKindAndTheShopsValues()
    {
        Assert.AreEqual(GachaLineupCell.KindCountA, GachaPrizeDetail.ShownKind(new tm_gacha_item_list_list { column_6 = 3, column_7 = 9 }));
        Assert.AreEqual(GachaLineupCell.KindCountB, GachaPrizeDetail.ShownKind(new tm_gacha_item_list_list { column_5 = 1, column_9 = Item, column_10 = 1 }));
        Assert.AreEqual(GachaLineupCell.KindItem, GachaPrizeDetail.ShownKind(new tm_gacha_item_list_list { column_9 = Item, column_10 = 1 }));
        Assert.AreEqual(0, GachaPrizeDetail.ShownKind(new tm_gacha_item_list_list { column_9 = Item }));

        MapObjectInfo.Item item = MapObjectInfo.Items[0];
        item.BuildSeconds = 3725;
        item.CycleSeconds = 60;
        item.ValueOne = 0;
        item.ValueTwo = 12;
        PlacementCounter.Increment(Item);
        Assert.AreEqual(new[] { "1h2m5s", "10", "-", "1m", "12", "1/3" }, GachaPrizeDetail.ItemValues(item));
        item.MaxOwned = 999;
        Assert.AreEqual("", GachaPrizeDetail.ItemValues(item)[5]);
    }
}
