using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using DurozTests;
using Lum.Net;
using NUnit.Framework;

// Quest progress, start and completion over quest rows, counters and the other records, all
// made by the protocol server's encoder.
[TestFixture]
public class QuestProgressTests
{
    static string N(long value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }

    // A quest row: id, column_1 (sort key), quest_type, column_3, column_4 (enabled), columns 5
    // to 10, column_11 (progress type), A, B, C, columns 15 to 18, start, end.
    // A counter entry of the save data, the total's id -1.
    static void SetCount(int id, int count)
    {
        SaveDataStore.Data.Counters.Entries.Add(new SaveDataCounters.Entry { Id = id, Count = count });
    }

    static string Row(int id, int type, long a, long b = 0, long c = 0, int questType = 1, int sortKey = 0, int enabled = 1)
    {
        return "[" + string.Join(", ", new[] { N(id), N(sortKey), N(questType), "0", N(enabled), "0", "0", "0", "0", "0", "0",
            N(type), N(a), N(b), N(c), "0", "0", "0", "0", "0", "0" }) + "]";
    }

    static T Table<T>(string rowsJson) where T : IMsgPack, new()
    {
        byte[] bytes = ProtocolReplies.Make("{\"msgpack\": [" + rowsJson + "], \"seed\": 3}")[0];
        return MsgPackHelper.UnpackAs<T>(bytes);
    }

    static void SetTables(MasterTable321 quests, MasterTable331 unlocks)
    {
        // The loader alone, without the rest of the data root's set-up (no folders made).
        if (AppRoot.Instance.MasterData == null)
            AppRoot.Instance.MasterData = new MasterTableLoader();
        foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
        {
            if (entry.name == "MasterTable321")
                entry.table = quests;
            if (entry.name == "MasterTable331")
                entry.table = unlocks;
        }
    }

    static void Store(string recordsJson)
    {
        LumNetDataStore.Instance.Clear();
        new LumNetResponse((LumNetCommand)17, ProtocolReplies.Body(("{'records': [" + recordsJson + "]}").Replace('\'', '"')));
        UserData.RefreshFromStore();
    }

    // The counters record with index i at i x 1000 except those given.
    static string Counters(Dictionary<int, long> values)
    {
        return "[20, " + string.Join(", ", Enumerable.Range(1, 38).Select(i => values.ContainsKey(i) ? N(values[i]) : N(i * 1000)).ToArray()) + "]";
    }

    static quest_info Quest(uint id)
    {
        return new quest_info { quest_id = id, quest_state = 1 };
    }

    [SetUp]
    public void Clean()
    {
        SaveDataStore.Data = new SaveData();
        MapObjectPutList.Items = new List<MapObjectPutList.Item>();
        MapObjectInfo.Items = new List<MapObjectInfo.Item>();
        LumNetDataStore.Instance.Clear();
        UserData.RefreshFromStore();
        SetTables(null, null);
    }

    [TearDown]
    public void CleanAfter()
    {
        Clean();
    }

    sealed class Progress
    {
        public string Row;
        public string Records = "";
        public Action Setup = () => { };
        public int Rate;
        public long Remaining;
    }

    static readonly Dictionary<int, int> CounterOfType = new Dictionary<int, int> {
        { 3, 17 }, { 5, 2 }, { 6, 3 }, { 8, 18 }, { 9, 16 }, { 10, 6 }, { 11, 22 }, { 16, 23 }, { 17, 25 }, { 18, 24 }, { 19, 26 },
    };

    static void Town()
    {
        // A chain 100 -> 101 and an object of another kind; the first of each list under construction.
        MapObjectInfo.Items.Add(new MapObjectInfo.Item { Id = 100, Category = 0, NextId = 101 });
        MapObjectInfo.Items.Add(new MapObjectInfo.Item { Id = 101, Category = 0 });
        MapObjectInfo.Items.Add(new MapObjectInfo.Item { Id = 200, Category = 2 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 100, State = 1, ValueB = 7 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 101, State = 3 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 100, State = 4, ValueB = 9 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 200, State = 3, ValueB = 7 });
    }

    static IEnumerable<TestCaseData> Cases()
    {
        var cases = new Dictionary<string, Progress>();
        foreach (var pair in CounterOfType)
            cases["type " + pair.Key + " reads counter " + pair.Value] = new Progress {
                Row = Row(1, pair.Key, 40), Records = Counters(new Dictionary<int, long> { { pair.Value, 10 } }), Rate = 25, Remaining = 30 };
        cases["a counter type with A 0"] = new Progress { Row = Row(1, 3, 0), Records = Counters(new Dictionary<int, long> { { 17, 10 } }), Rate = 0, Remaining = 0 };
        cases["a counter type past its target"] = new Progress { Row = Row(1, 3, 40), Records = Counters(new Dictionary<int, long> { { 17, 50 } }), Rate = 100, Remaining = 0 };
        cases["the unsigned product wraps"] = new Progress { Row = Row(1, 3, 1), Records = Counters(new Dictionary<int, long> { { 17, 42949673 } }), Rate = 4, Remaining = 0 };
        cases["a remainder has no upper clamp"] = new Progress { Row = Row(1, 3, 2000000000), Records = Counters(new Dictionary<int, long> { { 17, 0 } }), Rate = 0, Remaining = 2000000000 };
        cases["no counters record"] = new Progress { Row = Row(1, 3, 40), Rate = 0, Remaining = 0 };
        cases["type 0 counts the chain's built objects"] = new Progress { Row = Row(1, 0, 100, 3), Setup = Town, Rate = 66, Remaining = 1 };
        cases["type 0 with B 0"] = new Progress { Row = Row(1, 0, 100, 0), Setup = Town, Rate = 0, Remaining = 0 };
        cases["type 1 takes the largest figure"] = new Progress { Row = Row(1, 1, 100, 12), Setup = Town, Rate = 50, Remaining = 6 };
        cases["type 1 without objects"] = new Progress { Row = Row(1, 1, 300, 12), Setup = Town, Rate = 0, Remaining = 0 };
        cases["type 2 finds the variant on a built object"] = new Progress { Row = Row(1, 2, 100, 9), Setup = Town, Rate = 100, Remaining = 100 };
        cases["type 2 skips one under construction"] = new Progress { Row = Row(1, 2, 100, 7), Setup = Town, Rate = 0, Remaining = 0 };
        cases["type 4 bit 32 of flags 1"] = new Progress { Row = Row(1, 4, 33), Records = "[2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0]", Rate = 100, Remaining = 1 };
        cases["type 4 bit 32 of flags 32"] = new Progress { Row = Row(1, 4, 33), Records = "[2, 0, 1, 32, 0, 0, 0, 0, 0, 0, 0, 0]", Rate = 0, Remaining = 1 };
        cases["type 4 without a level record"] = new Progress { Row = Row(1, 4, 1), Rate = 0, Remaining = 0 };
        cases["type 7 counts accounts and state-3 friends"] = new Progress {
            Row = Row(1, 7, 6), Records = "[34, [[1, 'a', 3, 0, 0, 0, 0, 0, 0], [2, 'b', 1, 0, 0, 0, 0, 0, 0]]]",
            Setup = () => { SaveDataStore.Data.Accounts.Add(1, "a", 0, null, null, null, null, null, null); SaveDataStore.Data.Accounts.Add(2, "b", 0, null, null, null, null, null, null); },
            Rate = 50, Remaining = 3 };
        cases["type 12 reads the count of A"] = new Progress { Row = Row(1, 12, 55, 10), Setup = () => { SetCount(55, 5); SetCount(56, 9); }, Rate = 50, Remaining = 5 };
        cases["type 13 reads the total"] = new Progress { Row = Row(1, 13, 4), Setup = () => SetCount(-1, 3), Rate = 75, Remaining = 1 };
        cases["type 14 reads the number"] = new Progress { Row = Row(1, 14, 4), Setup = () => SaveDataStore.Data.IntA = 1, Rate = 25, Remaining = 3 };
        cases["type 15 from its baseline"] = new Progress { Row = Row(1, 15, 8, 10, 4), Records = "[21, [[8, 7, 0, 0]]]", Rate = 50, Remaining = 3 };
        cases["type 15 with B equal to C"] = new Progress { Row = Row(1, 15, 8, 4, 4), Records = "[21, [[8, 7, 0, 0]]]", Rate = 0, Remaining = 0 };
        cases["type 15 without its entry"] = new Progress { Row = Row(1, 15, 9, 10, 4), Records = "[21, [[8, 7, 0, 0]]]", Rate = 0, Remaining = 0 };
        cases["type 15 dividing -2147483648 by -1"] = new Progress { Row = Row(1, 15, 8, 3, 4), Records = "[21, [[8, 536870916, 0, 0]]]", Rate = 100, Remaining = 0 };
        cases["type 20"] = new Progress { Row = Row(1, 20, 1), Records = Counters(new Dictionary<int, long>()), Rate = 0, Remaining = 0 };
        cases["a disabled quest"] = new Progress { Row = Row(1, 3, 40, enabled: 0), Records = Counters(new Dictionary<int, long> { { 17, 10 } }), Rate = 0, Remaining = 0 };
        cases["no master row"] = new Progress { Row = Row(2, 3, 40), Records = Counters(new Dictionary<int, long> { { 17, 10 } }), Rate = 0, Remaining = 0 };
        foreach (var c in cases)
            yield return new TestCaseData(c.Value).SetName(c.Key);
    }

    [TestCaseSource("Cases")]
    public void ProgressByType(object value)
    {
        Progress c = (Progress)value;
        SetTables(Table<MasterTable321>(c.Row), null);
        if (c.Records.Length > 0)
            Store(c.Records);
        c.Setup();
        quest_info quest = Quest(1);
        Assert.AreEqual(c.Rate, quest.GetProgressRate(), "rate");
        Assert.AreEqual(c.Remaining, quest.GetRemaining(), "remaining");
        Assert.AreEqual(c.Rate == 100, quest.IsComplete(), "complete");
    }

    [Test]
    public void AQuestWithoutARowIsNeverActiveOrComplete()
    {
        SetTables(Table<MasterTable321>(Row(1, 20, 0)), null);
        quest_info quest = Quest(5);
        Assert.IsNull(quest.GetMaster());
        Assert.IsFalse(quest.IsActive());
        Assert.IsFalse(quest.IsComplete());
        Assert.AreEqual(0, quest.GetProgressRate());
        Assert.IsNotNull(Quest(1).GetMaster());
    }

    static LumNetMsg82 Quests(string entriesJson)
    {
        Store("[19, [" + entriesJson + "]]");
        return UserData.Code19Data;
    }

    [Test]
    public void StartQuestNeedsTheTableAndStartsAListedQuestAgain()
    {
        LumNetMsg82 quests = Quests("[3, 2, 0, 0, 0]");
        quests.StartQuest(3);
        quests.StartQuest(9);
        Assert.AreEqual(new object[] { 3u, (byte)2 }, new object[] { quests.EntryList.Single().quest_id, quests.EntryList.Single().quest_state });

        SetTables(Table<MasterTable321>(Row(3, 1, 0)), null);
        quests.StartQuest(3);
        Assert.AreEqual((byte)1, quests.EntryList.Single().quest_state);
        quests.StartQuest(9);
        Assert.AreEqual(new uint[] { 3, 9 }, quests.EntryList.Select(e => e.quest_id).ToArray());
        Assert.AreEqual((byte)1, quests.EntryList[1].quest_state);
    }

    [Test]
    public void CompletingAQuestStartsTheQuestsItUnlocks()
    {
        SetTables(Table<MasterTable321>(Row(3, 1, 0) + ", " + Row(4, 1, 0) + ", " + Row(5, 1, 0)),
            Table<MasterTable331>("[4, 12, 3], [5, 12, 3], [6, 0, 3], [7, 12, 8]"));
        LumNetMsg82 quests = Quests("[3, 1, 0, 0, 0], [5, 2, 0, 0, 0], [3, 1, 0, 0, 0]");
        quest_info completed = quests.FindById(3);
        quests.Complete(3);
        Assert.AreEqual((byte)2, completed.quest_state);
        Assert.AreEqual(new uint[] { 5, 4 }, quests.EntryList.Select(e => e.quest_id).ToArray());
        Assert.IsTrue(quests.EntryList.All(e => e.quest_state == 1));
        quests.Complete(42);
        Assert.AreEqual(2, quests.EntryList.Count);
    }

    [Test]
    public void RemoveByIdOfANegativeIdRemovesNothing()
    {
        LumNetMsg82 quests = Quests("[4294967295, 1, 0, 0, 0], [2, 1, 0, 0, 0], [2, 2, 0, 0, 0]");
        quests.RemoveById(-1);
        Assert.AreEqual(3, quests.EntryList.Count);
        quests.RemoveById(2);
        Assert.AreEqual(new uint[] { 4294967295 }, quests.EntryList.Select(e => e.quest_id).ToArray());
    }

    [Test]
    public void ResetTrackingClearsWhatItsTypeCounts()
    {
        SetTables(Table<MasterTable321>(Row(1, 8, 1) + ", " + Row(2, 12, 55) + ", " + Row(3, 13, 1) + ", " + Row(4, 14, 1) + ", " + Row(5, 9, 1)), null);
        Store(Counters(new Dictionary<int, long>()));
        uint[] before = Enumerable.Range(1, 38).Select(UserData.Code20Data.Get).ToArray();
        Quest(1).ResetTracking();
        uint[] after = Enumerable.Range(1, 38).Select(UserData.Code20Data.Get).ToArray();
        before[17] = 0;
        Assert.AreEqual(before, after);
        Quest(5).MarkDone();
        before[15] = 0;
        Assert.AreEqual(before, Enumerable.Range(1, 38).Select(UserData.Code20Data.Get).ToArray());

        SetCount(55, 5);
        SetCount(56, 6);
        SetCount(-1, 7);
        SaveDataStore.Data.IntA = 8;
        Quest(2).Init(2);
        Assert.AreEqual(new[] { 0, 6, 7, 8 }, new[] { SaveDataStore.Data.Counters.GetCount(55), SaveDataStore.Data.Counters.GetCount(56), SaveDataStore.Data.Counters.GetTotal(), SaveDataStore.Data.IntA });
        Quest(3).ResetTracking();
        Quest(4).ResetTracking();
        Assert.AreEqual(new[] { 0, 0 }, new[] { SaveDataStore.Data.Counters.GetTotal(), SaveDataStore.Data.IntA });
    }

    [Test]
    public void TheActiveListGroupsAndOrdersTheQuests()
    {
        // Type 3 quests at 100 % (A 1) or 50 % (A 2) with counter 17 at 1; quest type 0 is announced.
        SetTables(Table<MasterTable321>(string.Join(", ", new[] {
            Row(1, 3, 1, questType: 0, sortKey: 5),   // seen, complete: A
            Row(2, 3, 2, questType: 0, sortKey: 1),   // seen, in progress: B
            Row(3, 3, 3, questType: 0, sortKey: 9),   // seen, in progress (33 %): B, first by key
            Row(4, 3, 2, questType: 0, sortKey: 9),   // unseen: left out
            Row(5, 3, 1, sortKey: 0),                 // complete: C
            Row(6, 3, 4, sortKey: 2),                 // in progress (25 %): D
            Row(7, 3, 2, sortKey: 2),                 // in progress (50 %): D, before 6 by rate
            Row(8, 3, 2, sortKey: 2),                 // equal to 7, before it in the list: first
            Row(9, 3, 1, enabled: 0),                 // disabled: left out
        })), null);
        Store(Counters(new Dictionary<int, long> { { 17, 1 } }) + ", [19, [" + string.Join(", ",
            new[] { 6, 8, 1, 4, 3, 7, 2, 9, 5 }.Select(id => "[" + id + ", 1, 0, 0, 0]").ToArray()) + "]]");
        foreach (int seen in new[] { 1, 2, 3 })
            SaveDataStore.Data.Flags.Set(seen);
        Assert.AreEqual(new uint[] { 1, 3, 2, 5, 8, 7, 6 }, UserData.Code19Data.BuildActiveList().Select(q => q.quest_id).ToArray());
    }

    [Test]
    public void TheQuestStateAnnouncesUnseenQuestsThenCompleteOnes()
    {
        SetTables(Table<MasterTable321>(Row(1, 3, 1, questType: 0) + ", " + Row(2, 3, 5) + ", " + Row(3, 3, 1)), null);
        Store(Counters(new Dictionary<int, long> { { 17, 1 } }) + ", [19, [[2, 1, 0, 0, 0], [1, 1, 0, 0, 0]]]");
        LumNetMsg82 quests = UserData.Code19Data;
        Assert.AreEqual(1, quests.FindActiveType0Quest());
        Assert.AreEqual(1, quests.GetQuestState());
        SaveDataStore.Data.Flags.Set(1);
        Assert.AreEqual(2, quests.GetQuestState());
        quests.RemoveById(1);
        Assert.AreEqual(0, quests.FindActiveType0Quest());
        Assert.AreEqual(0, quests.GetQuestState());
        quests.StartQuest(3);
        Assert.AreEqual(2, quests.GetQuestState());
    }
}
