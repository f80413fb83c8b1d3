using System;
using System.Collections.Generic;
using System.Linq;
using DurozTests;
using NUnit.Framework;

// What the screens call on the player, town, friend, gacha, present, counter and daily records.
[TestFixture]
public class RecordOperationsTests
{
    static T Decode<T>(string recordsJson, ServerClassCode code) where T : class
    {
        LumNetDataStore.Instance.Clear();
        LumNetResponse response = new LumNetResponse((LumNetCommand)17,
            ProtocolReplies.Body(("{'records': [" + recordsJson + "]}").Replace('\'', '"')));
        LumNetDataStore.Instance.Clear();
        return (T)response.objects[code];
    }

    [TearDown]
    public void ForgetTheMarks()
    {
        SaveDataStore.Data = new SaveData();
    }

    static object[] Of(LumNetMsg68 e) { return new object[] { e.item_id, e.count, e.first_value, e.last_value }; }

    [Test]
    public void CollectionCountsRecordFirstAndLastValues()
    {
        LumNetMsg67 record = Decode<LumNetMsg67>("[21, []]", ServerClassCode.ProductCounts);
        record.ToList();
        record.Record(9, 100);
        Assert.AreEqual(new object[] { 9u, 1, 100, 100 }, Of(record.EntryList.Single()));
        record.Record(9, 250);
        Assert.AreEqual(new object[] { 9u, 2, 100, 250 }, Of(record.EntryList.Single()));
        record.Record(4, -1);
        Assert.AreEqual(new uint[] { 9, 4 }, record.EntryList.Select(e => e.item_id).ToArray());
        Assert.AreSame(record.EntryList[1], record.Find(4));
        Assert.IsNull(record.Find(5));
    }

    [Test]
    public void ToListRunsOnceAndDropsTheArray()
    {
        LumNetMsg42 record = Decode<LumNetMsg42>("[28, [[3, 5, 0], [8, 1, 1]]]", ServerClassCode.GachaDrawn);
        record.ToList();
        Assert.IsNull(record.entries);
        List<LumNetMsg43> first = record.EntryList;
        Assert.AreEqual(new uint[] { 3, 8 }, first.Select(e => e.item_id).ToArray());
        record.ToList();
        Assert.AreSame(first, record.EntryList);
        Assert.AreEqual(2, record.EntryList.Count);
    }

    [Test]
    public void AddCountAddsANewMachineAndCountsIt()
    {
        LumNetMsg42 record = Decode<LumNetMsg42>("[28, [[3, 5, 0]]]", ServerClassCode.GachaDrawn);
        record.ToList();
        Assert.IsTrue(record.AddCount(77));
        Assert.IsTrue(record.AddCount(77));
        LumNetMsg43 added = record.Find(77);
        Assert.AreEqual(new object[] { 77u, 2u, (short)1 }, new object[] { added.item_id, added.count, added.count_flag });
        Assert.IsTrue(record.AddCount(3));
        Assert.AreEqual(new object[] { 6u, (short)1 }, new object[] { record.Find(3).count, record.Find(3).count_flag });
        Assert.AreEqual(2, record.EntryList.Count);
    }

    [Test]
    public void ATownEntryOfAnotherMapStaysInTheRecord()
    {
        int otherMap = (2 << 24) | (5 << 12) | 7;
        LumNetMsg63 record = Decode<LumNetMsg63>("[3, [[1, " + otherMap + ", 1, 0, 10, 20], [2, 0, 0, 1, 0, 0]]]", ServerClassCode.TownTimedObjects);
        Assert.AreEqual(2, record.entries.Length);
        Assert.AreEqual(2, record.entries[0].cell >> 24);
    }

    static object[] Pair(friend_action_info e) { return new object[] { e.player_id, e.action_value }; }

    [Test]
    public void MergeNewestKeepsTheLargestKindOneValuePerPlayer()
    {
        LumNetMsg35 record = Decode<LumNetMsg35>("[39, [[5, 'a', 1, 3], [5, 'b', 1, 7], [5, 'c', 2, 9], [6, 'd', 1, 1]]]", ServerClassCode.FriendActions);
        friend_action_info[] merged = record.MergeNewest();
        Assert.AreEqual(new[] { new object[] { 5u, 7 }, new object[] { 6u, 1 } }, merged.Select(Pair).ToArray());
        Assert.AreEqual("b", merged[0].player_text);

        record = Decode<LumNetMsg35>("[39, [[5, 'first', 1, 4], [5, 'second', 1, 4]]]", ServerClassCode.FriendActions);
        Assert.AreEqual("first", record.MergeNewest().Single().player_text);
    }

    [Test]
    public void MaximaAreZeroBelowOne()
    {
        Assert.AreEqual(0, Decode<LumNetMsg35>("[39, [[1, '', 1, -3], [2, '', 1, -1], [3, '', 2, 50]]]", ServerClassCode.FriendActions).GetMaxValueOfKind1());
        Assert.AreEqual(12, Decode<LumNetMsg35>("[39, [[1, '', 1, 12], [2, '', 2, 50]]]", ServerClassCode.FriendActions).GetMaxValueOfKind1());
        Assert.AreEqual(0, Decode<LumNetMsg40>("[25, []]", ServerClassCode.FriendTaps).GetMaxValue());
        LumNetMsg40 taps = Decode<LumNetMsg40>("[25, [[4, 'a', 0, -2], [9, 'b', 0, 8], [4, 'c', 0, 3]]]", ServerClassCode.FriendTaps);
        Assert.AreEqual(8, taps.GetMaxValue());
        Assert.AreEqual("a", taps.FindById(4).player_text);
        Assert.IsNull(taps.FindById(5));
    }

    static LumNetMsg38 Friend(uint id, byte state, long stateTime)
    {
        return new LumNetMsg38 { friend_id = id, friend_state = state, state_time = (int)stateTime };
    }

    [Test]
    public void AStateThreeFriendIsUnseenForSevenDays()
    {
        long now = TimeUtil.GetServerNow();
        Assert.IsTrue(Friend(1, 3, now - 604800 + 60).IsUnseenRecent());
        // The clock only moves on: once exactly seven days old, the entry stays old.
        Assert.IsFalse(Friend(1, 3, now - 604800).IsUnseenRecent());
        Assert.IsFalse(Friend(1, 2, now).IsUnseenRecent());
        SaveDataStore.Data.Marks.Add(1);
        Assert.IsFalse(Friend(1, 3, now).IsUnseenRecent());
        Assert.IsTrue(Friend(2, 3, now).IsUnseenRecent());
        // The sum is 64-bit: the largest state time is recent, not wrapped into the past.
        Assert.IsTrue(Friend(2, 3, int.MaxValue).IsUnseenRecent());
    }

    [Test]
    public void TheFriendListCountsWithoutChangingAndAddsEmptyEntries()
    {
        LumNetMsg37 record = Decode<LumNetMsg37>("[34, [[1, 'a', 3, 0, 1, 2, 3, 4, 5], [2, 'b', 0, 0, 0, 0, 0, 0, 0], [3, 'c', 3, 0, 0, 0, 0, 0, 0], [4, 'd', 1, 0, 0, 0, 0, 0, 0]]]",
            ServerClassCode.FriendList);
        record.ToList();
        LumNetMsg38[] before = record.EntryList.ToArray();
        Assert.AreEqual(2, record.CountState3());
        Assert.AreEqual(before, record.EntryList.ToArray());
        Assert.AreEqual(new uint[] { 1, 3, 4 }, record.CollectMatching().Select(e => e.friend_id).ToArray());
        Assert.IsTrue(record.ContainsMatch());
        record.ResetById(2);
        record.ResetById(1);
        LumNetMsg38 reset = record.EntryList[0];
        Assert.AreEqual(new object[] { 0u, "", (byte)0, 0, 0, 0, 0, 0 },
            new object[] { reset.friend_id, reset.friend_text, reset.friend_state, reset.friend_value_4, reset.friend_value_5, reset.friend_value_6, reset.friend_value_7, reset.friend_value_8 });
        record.AddEmpty(2);
        Assert.AreEqual(6, record.EntryCount());
        foreach (LumNetMsg38 empty in record.EntryList.Skip(4))
            Assert.AreEqual(new object[] { 0u, null, (byte)0, 0, 0 }, new object[] { empty.friend_id, empty.friend_text, empty.friend_state, empty.state_time, empty.friend_value_8 });
    }

    [Test]
    public void PresentsSumTheirCountsByType()
    {
        LumNetMsg76 record = Decode<LumNetMsg76>("[8, [" +
            "[1, 0, 0, 0, 0, '', 0, 0, 0, 0, 5, 0, 0], [2, 0, 0, 0, 0, '', 0, 0, 0, 4, 3, 0, 0]," +
            " [3, 0, 0, 0, 0, '', 0, 0, 0, 4, -1, 0, 0], [4, 0, 0, 0, 0, '', 0, 0, 0, 6, 9, 0, 0]]]", ServerClassCode.Presents);
        Assert.AreEqual(0, record.SumOfType(0));
        Assert.AreEqual(2, record.SumOfType(4));
        Assert.AreEqual(9, record.SumOfType(6));
        Assert.AreEqual(0, record.SumOfType(7));
    }

    [Test]
    public void GachaDrawsCountPerGachaAndKind()
    {
        LumNetMsg44 record = Decode<LumNetMsg44>("[29, [[5, 1, 32767], [5, 2, 4], [6, 1, 1]]]", ServerClassCode.GachaPlays);
        record.ToList();
        record.RecordDraw(5, 1);
        Assert.AreEqual(32767, record.FindPlayEntry(5, 1).play_count);
        Assert.AreEqual(3, record.EntryList.Count);
        record.RecordDraw(5, 2);
        Assert.AreEqual(5, record.FindPlayEntry(5, 2).play_count);
        record.RecordDraw(6, 3);
        gacha_play_info added = record.EntryList.Last();
        Assert.AreEqual(new object[] { 6u, (short)3, (short)1 }, new object[] { added.gacha_id, added.play_kind, added.play_count });
        Assert.AreEqual(new short[] { 1, 2 }, record.FindAll(5).Select(e => e.play_kind).ToArray());
        Assert.AreEqual(new short[] { 1, 3 }, record.FindAll(6).Select(e => e.play_kind).ToArray());
        Assert.IsNull(record.FindPlayEntry(7, 1));
    }

    // Each pair's add and clear, by the indices of its two members.
    static IEnumerable<TestCaseData> Pairs()
    {
        var pairs = new[] {
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair1(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair1()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddCount(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair2()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair3(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair3()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair4(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair4()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair5(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair5()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair6(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair6()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair7(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair7()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddTotals(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair8()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair9(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair9()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair10(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair10()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair11(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair11()) },
            new { Add = (Func<LumNetMsg90, uint, uint>)((r, n) => r.AddPair12(n)), Clear = (Action<LumNetMsg90>)(r => r.ClearPair12()) },
        };
        for (int p = 0; p < pairs.Length; p++)
            yield return new TestCaseData(pairs[p].Add, pairs[p].Clear, 2 * p + 3).SetName("pair " + (p + 1) + " at indices " + (2 * p + 3) + " and " + (2 * p + 4));
    }

    static uint[] All(LumNetMsg90 record)
    {
        return Enumerable.Range(1, 38).Select(record.Get).ToArray();
    }

    [TestCaseSource("Pairs")]
    public void ACounterPairMovesTogetherAndClearsItsSecond(Func<LumNetMsg90, uint, uint> add, Action<LumNetMsg90> clear, int total)
    {
        string values = string.Join(", ", Enumerable.Range(1, 38).Select(i => i == total + 1 ? "4294967295" : (i * 1000).ToString()).ToArray());
        LumNetMsg90 record = Decode<LumNetMsg90>("[20, " + values + "]", ServerClassCode.ActionCounters);
        uint[] before = All(record);
        Assert.AreEqual(0u, add(record, 1), "4294967295 + 1 wraps");
        uint[] expected = (uint[])before.Clone();
        expected[total - 1] += 1;
        expected[total] = 0;
        Assert.AreEqual(expected, All(record));
        Assert.AreEqual(5u, add(record, 5));
        expected[total - 1] += 5;
        expected[total] = 5;
        Assert.AreEqual(expected, All(record));
        clear(record);
        expected[total] = 0;
        Assert.AreEqual(expected, All(record));
    }

    [Test]
    public void TheDayChangesAtTheServersMidnight()
    {
        for (;;)
        {
            int now = unchecked((int)TimeUtil.GetServerNow());
            int dayStart = (now + 32400) / 86400 * 86400 - 32400;
            bool sameDay = new LumNetMsg61 { stamp = dayStart }.IsDayChanged();
            bool dayBefore = new LumNetMsg61 { stamp = dayStart - 1 }.IsDayChanged();
            bool longAgo = new LumNetMsg61 { stamp = 0 }.IsDayChanged();
            if (unchecked((int)TimeUtil.GetServerNow()) - dayStart >= 86400)
                continue;   // midnight passed while the checks ran
            Assert.IsFalse(sameDay);
            Assert.IsTrue(dayBefore);
            Assert.IsTrue(longAgo);
            return;
        }
    }

    [Test]
    public void FactoryMakesEveryCodeButThirteenAndFifteen()
    {
        EngineLog.TakeEntries();
        for (int code = 1; code <= 43; code++)
        {
            IMsgPack record = LumNetMsgFactory.Create((ServerClassCode)code);
            if (code == 13 || code == 15)
                Assert.IsNull(record, "code " + code);
            else
                Assert.IsNotNull(record, "code " + code);
        }
        Assert.IsNull(LumNetMsgFactory.Create((ServerClassCode)44));
        Assert.IsNull(LumNetMsgFactory.Create((ServerClassCode)0));
        EngineLog.TakeEntries();
    }
}
