using System.Collections;
using System.Linq;
using NUnit.Framework;

// The save-data records and their tables, without a file.
[TestFixture]
public class SaveDataTests
{
    [Test]
    public void TheHistoryKeepsTheLatestSixteenInArgumentOrder()
    {
        SaveDataHistory history = new SaveDataHistory();
        for (uint i = 0; i < 17; i++)
            history.Add(i, (int)i * 10, "t" + i, 2, 3, 4, 5, -1);
        Assert.AreEqual(16, history.Count);
        SaveDataHistory.Entry first = history.ItemAt(0);
        Assert.AreEqual(1u, first.U1);
        Assert.AreEqual(10, first.Number);
        Assert.AreEqual("t1", first.Text);
        Assert.AreEqual(new uint[] { 2, 3, 4, 5 }, new[] { first.U2, first.U3, first.U4, first.U5 });
        Assert.AreEqual((short)-1, first.Small);
        Assert.AreEqual(16u, history.ItemAt(15).U1);
    }

    [Test]
    public void AStoredHistoryLongerThanSixteenLoadsItsNewestSixteen()
    {
        ArrayList stored = new ArrayList();
        for (uint i = 0; i < 20; i++)
            stored.Add(new Hashtable { { SaveKeys.U1, i }, { SaveKeys.Text, "t" + i } });
        SaveDataHistory history = new SaveDataHistory();
        history.FromList(stored);
        Assert.AreEqual(16, history.Count);
        Assert.AreEqual("4 t4", history.ItemAt(0).U1 + " " + history.ItemAt(0).Text);
        Assert.AreEqual(19u, history.ItemAt(15).U1);
        history.Add(20, 0, "t20", 0, 0, 0, 0, 0);
        Assert.AreEqual(16, history.Count);
        Assert.AreEqual(5u, history.ItemAt(0).U1);
        Assert.AreEqual(20u, history.ItemAt(15).U1);
        Assert.AreEqual(16, history.ToList().Count);
    }

    [Test]
    public void CountersCountTheTotalFirstUnderAnIdOfItsOwn()
    {
        SaveDataCounters counters = new SaveDataCounters();
        counters.Increment(5);
        Assert.AreEqual(new[] { "-1:1", "5:1" }, counters.Entries.Select(e => e.Id + ":" + e.Count).ToArray());
        counters.Increment(5);
        counters.Increment(6);
        Assert.AreEqual(3, counters.GetTotal());
        Assert.AreEqual(2, counters.GetCount(5));
        Assert.AreEqual(0, counters.GetCount(7));
        counters.Reset(5);
        counters.ResetTotal();
        Assert.AreEqual(new[] { 0, 0, 1 }, new[] { counters.GetTotal(), counters.GetCount(5), counters.GetCount(6) });
        // The total's id is not stored as a field of the record.
        Assert.AreEqual(3, counters.ToList().Count);
    }

    [Test]
    public void FlagsMarksAndIdSetsKeepOneOfEach()
    {
        SaveDataFlags flags = new SaveDataFlags();
        flags.Set(4);
        flags.Set(4);
        Assert.IsTrue(flags.IsSet(4));
        Assert.IsFalse(flags.IsSet(5));
        Assert.AreEqual(1, flags.Entries.Count);
        SaveDataMarks marks = new SaveDataMarks();
        marks.Add(3000000000u);
        marks.Add(3000000000u);
        Assert.AreEqual(1, marks.Ids.Count);
        Assert.IsTrue(marks.Contains(3000000000u));
        SaveDataIdSet seen = new SaveDataIdSet();
        seen.SetAll(new uint[] { 1, 2 });
        Assert.IsFalse(seen.HasAnyMissing(new uint[0]));
        Assert.IsFalse(seen.HasAnyMissing(new uint[] { 2, 1 }));
        Assert.IsTrue(seen.HasAnyMissing(new uint[] { 1, 3 }));
        seen.SetAll(new uint[] { 3 });
        Assert.AreEqual(new uint[] { 3 }, seen.ToArray());
    }

    [Test]
    public void UnlinkingTwitterKeepsAnEntryAnotherServiceLinks()
    {
        SaveDataList list = new SaveDataList();
        list.Add(1, "both", 0, "tw1", "T1", "fb1", "F1", null, null);
        list.AddKindA(2, "twitter only", 0, "tw2", "T2");
        list.UnlinkTwitter(new[] { 1, 2 });
        Assert.AreEqual(1, list.Count);
        SaveDataList.Entry kept = list.ItemAt(0);
        Assert.AreEqual(1, kept.AccountId);
        Assert.IsNull(kept.TwitterLink1);
        Assert.IsNull(kept.TwitterLink2);
        Assert.AreEqual("fb1", kept.FacebookLink1);
        Assert.AreEqual(0, list.IndexOfFacebook("fb1"));
        Assert.AreEqual(-1, list.IndexOfTwitter("tw1"));
        list.UpdateKindB(0, "renamed", 9, null, "F1 new");
        Assert.AreEqual("fb1", kept.FacebookLink1);
        Assert.AreEqual("F1 new", kept.FacebookLink2);
        Assert.AreEqual("renamed", kept.Label);
        list.AddKindC(0, "no account", 0, "gc", "G");
        Assert.AreEqual(new[] { 1 }, list.AccountIds().ToArray());
        list.RemoveAccount(1);
        Assert.AreEqual(0, list.IndexOfGameCenter("gc"));
    }

    [Test]
    public void LinkTextsAreWrittenOnlyWhenSet()
    {
        SaveDataLinks links = new SaveDataLinks();
        links.SetTwitter("id", null);
        Hashtable table = links.ToDictionary();
        Assert.AreEqual(new[] { SaveKeys.Twitter1 }, table.Keys.Cast<string>().ToArray());
        // A missing link key clears the text on reading.
        links.SetFacebook("fb", "F");
        links.FromDictionary(table);
        Assert.AreEqual("id", links.TwitterLink1);
        Assert.IsNull(links.FacebookLink1);
        Assert.IsNull(links.FacebookLink2);
    }

    [Test]
    public void ANewTreeHasItsDefaultsAndAllSeventeenMembersAreWritten()
    {
        SaveData data = new SaveData();
        Assert.IsTrue(data.BoolA);
        Assert.IsFalse(data.BoolB);
        Assert.AreEqual(-1, data.Counters.TotalKey);
        Hashtable table = data.ToDictionary();
        Assert.AreEqual(17, table.Count);
        Assert.IsFalse(data.FromBytes(System.Text.Encoding.UTF8.GetBytes("[1, 2]")));
    }
}
