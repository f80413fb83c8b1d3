using System.Collections.Generic;
using System.Linq;
using DurozTests;
using Lum.Net;
using NUnit.Framework;

// The mini game's shared model over master tables made here: clamping setters and their
// events, stages and quotas, item stocks, ranks, reward texts and the boosters.
[TestFixture]
public class MiniGameDataTests
{
    const int Game = 0x160000;
    const int OtherGame = 0x160001;

    static void SetTable(string name, IMsgPack table)
    {
        if (AppRoot.Instance.MasterData == null)
            AppRoot.Instance.MasterData = new MasterTableLoader();
        foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
        {
            if (entry.name == name)
                entry.table = table;
        }
    }

    static void GameRow(int timeBonus, int timeLimit)
    {
        SetTable("MasterTable297", new MasterTable297 { rows = new[] { new MasterTable298 { id = Game, column_1 = timeBonus, column_2 = timeLimit } } });
    }

    // Stage rows: id, colours, drain rate, quota, time percent, score rate.
    static MasterTable304 Stage(int id, int colours, int quota, int percent = 100, int rate = 100)
    {
        return new MasterTable304 { id = id, column_1 = colours, column_2 = 1, column_3 = quota, column_4 = percent, column_5 = rate };
    }

    static void Stages(params MasterTable304[] rows)
    {
        SetTable("MasterTable303", new MasterTable303 { rows = rows });
    }

    static void Ranks(params int[] minScores)
    {
        SetTable("MasterTable305", new MasterTable305 {
            rows = minScores.Select((s, i) => new tm_minigame_rank_info_list { id = Game, column_1 = i + 1, rank_order = s }).Reverse().ToArray() });
    }

    static LumNetMsg59 Stock(int game, int item, int count)
    {
        return new LumNetMsg59 { game_value_0 = (uint)game, game_value_1 = (uint)item, game_value_2 = count };
    }

    [SetUp]
    public void Clean()
    {
        MiniGameData.Discard();
        MiniGameData.GameId = Game;
        foreach (string name in new[] { "MasterTable297", "MasterTable303", "MasterTable305", "MasterTable295", "MasterTable293" })
            SetTable(name, null);
        MapObjectInfo.Items = new List<MapObjectInfo.Item>();
        MapObjectPutList.Items = new List<MapObjectPutList.Item>();
        LumNetDataStore.Instance.Clear();
        TextTable.UseUnboundForTests(true);
        TimeUtil.UnixSecondsForTesting = 1000000;
        TimeUtil.SetServerOffset(0);
        EngineLog.TakeEntries();
    }

    [TearDown]
    public void Restore()
    {
        TextTable.UseUnboundForTests(false);
        TimeUtil.UnixSecondsForTesting = null;
        MiniGameData.Discard();
    }

    [Test]
    public void SettersClampAndRaiseOnlyOnAChange()
    {
        List<int> scores = new List<int>();
        MiniGameData.Score = 5;
        MiniGameData.ScoreChanged += scores.Add;
        MiniGameData.Score = 1000000;
        MiniGameData.Score = 999999;
        Assert.AreEqual(999999u, MiniGameData.Score);
        CollectionAssert.AreEqual(new[] { 999999 }, scores, "set to 1,000,000 raises once with the stored value; 999,999 again raises nothing");
        MiniGameData.Hints = 9;
        Assert.AreEqual(MiniGameDataStatics.HintMax, MiniGameData.Hints);
        MiniGameData.Hints = -3;
        Assert.AreEqual(0, MiniGameData.Hints, "no subscriber: stored without a call");
        MiniGameData.BonusCount = 12;
        MiniGameData.BonusSpawned = -1;
        Assert.AreEqual(new[] { 10, 0 }, new[] { MiniGameData.BonusCount, MiniGameData.BonusSpawned });
        MiniGameData.Discard();
        MiniGameData.Score = 7;
        CollectionAssert.AreEqual(new[] { 999999 }, scores, "a discarded model's subscribers are gone with it");
    }

    [Test]
    public void TimeKeepsToTheGameRowsLimit()
    {
        GameRow(5, 90);
        Stages(Stage(1, 4, -1));
        MiniGameData.StartGame();
        List<float> times = new List<float>();
        MiniGameData.TimeLeftChanged += times.Add;
        MiniGameData.TimeLeft = -1f;
        MiniGameData.TimeLeft = 500f;
        MiniGameData.TimeLeft = 12.5f;
        CollectionAssert.AreEqual(new[] { 0f, 90f, 12.5f }, times);
    }

    [Test]
    public void WithoutAGameRowTheTimeStaysAtZeroAndOneLineIsLogged()
    {
        Stages(Stage(1, 4, -1));
        MiniGameData.StartGame();
        MiniGameData.TimeLeft = 30f;
        Assert.AreEqual(0f, MiniGameData.TimeLeft);
        string[] lines = EngineLog.TakeEntries().Where(l => l.StartsWith(MiniGameData.NoGameRowMessage)).ToArray();
        Assert.AreEqual(1, lines.Length);
    }

    [Test]
    public void StagesSetTimeByPercentAndTopUpTheHints()
    {
        GameRow(5, 90);
        Stages(Stage(1, 4, 5), Stage(2, 4, 5, 70), Stage(3, 5, 5, 55));
        MiniGameData.StartGame();
        MiniGameData.TimeLeft = 20f;
        MiniGameData.ApplyStage();
        Assert.AreEqual(20f, MiniGameData.TimeLeft, "stage 1 keeps the time it has");
        Assert.AreEqual(4, MiniGameData.Hints, "StartGame's 4 plus one, clamped");
        MiniGameData.Hints = 1;
        MiniGameData.BonusCount = 3;
        MiniGameData.AddClearCount(0, 4);
        MiniGameData.Stage = 3;
        MiniGameData.ApplyStage();
        Assert.AreEqual(49f, MiniGameData.TimeLeft, "90 x 55 / 100 truncated");
        Assert.AreEqual(2, MiniGameData.Hints);
        Assert.AreEqual(0u, MiniGameData.GetClearCount(0));
        Assert.AreEqual(3, MiniGameData.BonusSpawned);
        Assert.AreSame(MiniGameData.StageTable.FindById(3), MiniGameData.StageRow);
    }

    [Test]
    public void TheStageAdvancesOnceEveryColourInPlayMetItsQuota()
    {
        GameRow(5, 90);
        object[][] cases =
        {
            // stage rows, counts of colours 0 to 3, expected
            new object[] { new[] { Stage(1, 4, -1), Stage(2, 4, -1) }, new uint[0], true },
            new object[] { new[] { Stage(1, 4, -1) }, new uint[0], false },
            new object[] { new[] { Stage(1, 2, 5), Stage(2, 4, 5) }, new uint[] { 5, 4 }, false },
            new object[] { new[] { Stage(1, 2, 5), Stage(2, 4, 5) }, new uint[] { 5, 6, 0 }, true },
            // A damaged count plays as six colours, and all six must meet the quota.
            new object[] { new[] { Stage(1, 0, 5), Stage(2, 4, 5) }, new uint[0], false },
            new object[] { new[] { Stage(1, 1, 5), Stage(2, 4, 5) }, new uint[] { 5, 5, 5, 5, 5 }, false },
            new object[] { new[] { Stage(1, -3, 5), Stage(2, 4, 5) }, new uint[] { 5, 5, 5, 5, 5, 5 }, true },
        };
        foreach (object[] c in cases)
        {
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            Stages((MasterTable304[])c[0]);
            MiniGameData.StartGame();
            MiniGameData.ApplyStage();
            uint[] counts = (uint[])c[1];
            for (int colour = 0; colour < counts.Length; colour++)
                MiniGameData.AddClearCount(colour, (int)counts[colour]);
            Assert.AreEqual((bool)c[2], MiniGameData.CanAdvanceStage(), "counts " + string.Join(",", counts.Select(n => n.ToString()).ToArray()));
        }
        MiniGameData.AddClearCount(1, 1000);
        Assert.AreEqual(999u, MiniGameData.GetClearCount(1));
        Assert.AreEqual(0u, MiniGameData.GetClearCount(6));
        Assert.AreEqual(0u, MiniGameData.GetClearCount(-1));
    }

    [Test]
    public void StocksKeepOnlyThisGamesRecordsAndClampTo999()
    {
        MiniGameData.SetItemStocks(new LumNetMsg58 { entries = new[] {
            Stock(OtherGame, MiniGameDataStatics.ItemRefresh, 8),
            Stock(Game, MiniGameDataStatics.ItemRefresh, 3),
            Stock(Game, MiniGameDataStatics.ItemTimePlus, 1) } });
        Assert.AreEqual(new[] { 3, 1, 0 }, new[] { MiniGameData.RefreshStock, MiniGameData.TimePlusStock, MiniGameData.ColourClearStock });
        MiniGameData.PutItemStock(Stock(OtherGame, MiniGameDataStatics.ItemTimePlus, 50));
        Assert.AreEqual(1, MiniGameData.TimePlusStock, "another game's record is ignored");
        MiniGameData.PutItemStock(Stock(Game, MiniGameDataStatics.ItemTimePlus, 6));
        Assert.AreEqual(6, MiniGameData.TimePlusStock, "replaced in place");

        List<int> raised = new List<int>();
        MiniGameData.ColourClearStockChanged += raised.Add;
        Assert.IsNull(MiniGameData.FindItemStock(MiniGameDataStatics.ItemColourClear));
        MiniGameData.ColourClearStock = 0;
        LumNetMsg59 made = MiniGameData.FindItemStock(MiniGameDataStatics.ItemColourClear);
        Assert.IsNotNull(made, "a record of count 0 is made first");
        Assert.AreEqual(new uint[] { (uint)Game, (uint)MiniGameDataStatics.ItemColourClear }, new[] { made.game_value_0, made.game_value_1 });
        MiniGameData.ColourClearStock = 1500;
        CollectionAssert.AreEqual(new[] { 999 }, raised, "0 was no change; 1500 stores 999");

        MiniGameData.SetItemStocks(null);
        Assert.AreEqual(0, MiniGameData.RefreshStock);
    }

    [Test]
    public void RanksAreTheHighestRowReachedOrElseTheFirst()
    {
        Ranks(0, 1000, 5000);
        int[][] cases = { new[] { 999, 1 }, new[] { 1000, 2 }, new[] { 10000, 3 }, new[] { 0, 1 } };
        foreach (int[] c in cases)
            Assert.AreEqual(c[1], MiniGameData.RankFor((uint)c[0]).Rank(), "score " + c[0]);
        MiniGameData.Discard();
        MiniGameData.GameId = Game;
        Ranks(500, 1000);
        Assert.AreEqual(1, MiniGameData.RankFor(100).Rank());
        MiniGameData.Score = 1200;
        Assert.AreEqual(2, MiniGameData.CurrentRank().Rank());
        MiniGameData.Discard();
        MiniGameData.GameId = Game;
        Ranks();
        Assert.IsNull(MiniGameData.RankFor(100));
    }

    // Reward rows: game, limited, start, end, A to D, item.
    static MasterTable294 Reward(int limited, int start, int end, int a, int b, int c, int d, int item)
    {
        return new MasterTable294 { id = Game, has_period = limited, start = start, end = end,
            column_4 = a, column_5 = b, column_6 = c, column_7 = d, column_8 = item };
    }

    static MasterTable296 Info(int altA, int altB, int altC, int altD, int altItem)
    {
        return new MasterTable296 { id = Game, column_1 = 5, column_5 = altA, column_6 = altB, column_7 = altC, column_8 = altD, column_9 = altItem };
    }

    const int Item = 0x110005;

    static void LimitedItem(int limit, int placed, int presented)
    {
        MapObjectInfo.Items.Add(new MapObjectInfo.Item { Id = Item, MaxOwned = limit, Category = 2 });
        for (int i = 0; i < placed; i++)
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = Item });
        LumNetDataStore.Instance.latest[ServerClassCode.Presents] = new LumNetMsg76 {
            entries = new[] { new present_info { item_type = (uint)Item, item_count = (short)presented }, new present_info { item_type = 7, item_count = 50 } } };
    }

    [Test]
    public void RewardTextTakesTheFirstPositiveRewardAndTheAlternativeAtTheLimit()
    {
        TextTable.Instance.Set("MiniGameRewardA", "A{0}");
        TextTable.Instance.Set("MiniGameRewardC", "C{0}");
        TextTable.Instance.Set("MiniGameRewardD", "D{0}");
        TextTable.Instance.Set("ItemName" + Item, "lamp");
        TextTable.Instance.Set("ItemName42", "bench");
        LimitedItem(3, 1, 1);
        object[][] cases =
        {
            // reward row, info row, expected
            new object[] { Reward(0, 0, 0, 0, 0, 30, 40, Item), Info(1, 0, 0, 0, 0), "C30" },
            new object[] { Reward(0, 0, 0, 0, 0, 0, 0, Item), Info(1, 0, 0, 0, 0), "lamp" },
            new object[] { Reward(0, 0, 0, 0, 0, 0, 0, 0), Info(1, 0, 0, 0, 0), "" },
        };
        foreach (object[] c in cases)
        {
            SetTable("MasterTable293", new MasterTable293 { rows = new[] { (MasterTable294)c[0] } });
            Assert.AreEqual(c[2], MiniGameData.RewardText((MasterTable296)c[1]));
        }
        SetTable("MasterTable293", new MasterTable293 { rows = new[] {
            Reward(1, 1, 500, 5, 0, 0, 0, 0), Reward(0, 0, 0, 0, 0, 0, 0, Item), Reward(1, 900000, 0, 0, 0, 0, 9, 0) } });
        Assert.AreEqual("D9", MiniGameData.RewardText(Info(0, 0, 0, 0, 0)), "the limited row in force comes first");
        Assert.AreEqual("", MiniGameData.RewardText(null));

        // One more present of the item reaches its limit of 3.
        SetTable("MasterTable293", new MasterTable293 { rows = new[] { Reward(0, 0, 0, 0, 0, 0, 0, Item) } });
        LumNetDataStore.Instance.Clear();
        MapObjectInfo.Items.Clear();
        MapObjectPutList.Items.Clear();
        LimitedItem(3, 1, 2);
        Assert.IsTrue(MiniGameData.IsAtOwnLimit(Item));
        Assert.AreEqual("A7", MiniGameData.RewardText(Info(7, 0, 0, 0, 42)));
        Assert.AreEqual("bench", MiniGameData.RewardText(Info(0, 0, 0, 0, 42)));
        Assert.AreEqual("", MiniGameData.RewardText(Info(0, 0, 0, 0, 0)));
        Assert.IsFalse(MiniGameData.IsAtOwnLimit(0));
        Assert.IsFalse(MiniGameData.IsAtOwnLimit(43), "no town-object entry");
    }

    [Test]
    public void RewardTextWithoutATableOrRowLogsOneErrorAndIsEmpty()
    {
        Assert.AreEqual("", MiniGameData.RewardText(Info(1, 0, 0, 0, 0)));
        CollectionAssert.AreEqual(new[] { MiniGameData.NoRewardTableMessage }, EngineLog.TakeEntries());
        SetTable("MasterTable293", new MasterTable293 { rows = new[] { Reward(1, 1, 5, 1, 0, 0, 0, 0) } });
        Assert.AreEqual("", MiniGameData.RewardText(Info(1, 0, 0, 0, 0)));
        CollectionAssert.AreEqual(new[] { MiniGameData.NoRewardRowMessage + Game }, EngineLog.TakeEntries());
    }

    [Test]
    public void AnUnlimitedItemIsNeverAtItsLimit()
    {
        LimitedItem(999, 5000, 0);
        Assert.IsFalse(MiniGameData.IsAtOwnLimit(Item));
    }

    [Test]
    public void BoostersCountWhileTheirEndIsStillAhead()
    {
        long now = TimeUtil.GetServerNow();
        MapObjectInfo.Items.Add(new MapObjectInfo.Item { Id = 1, Category = 6 });
        MapObjectInfo.Items.Add(new MapObjectInfo.Item { Id = 2, Category = 3 });
        MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, EndTime = now + 1 });
        MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, EndTime = now });
        MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, EndTime = now + 100 });
        MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 2, EndTime = now + 100 });
        Assert.AreEqual(2, MiniGameData.ActiveBoosterCount(), "an end equal to now is over");
    }
}
