using NUnit.Framework;

[TestFixture]
public class SaveDataListTests
{
    static SaveDataList ThreeAccounts()
    {
        SaveDataList list = new SaveDataList();
        list.AddKindB(10, "Ann", 3, "fb10", "Ann F");
        list.Add(20, "Bob", 4, "tw20", "Bob T", "fb20", "Bob F", null, null);
        list.Add(30, "Cy", 5, "tw30", "Cy T", null, null, null, null);
        list.Add(40, "Di", 6, null, null, "fb40", "Di F", "gc40", "Di G");
        return list;
    }

    [Test]
    public void FacebookAccountIdsAreTheEntriesWithAFacebookPair()
    {
        CollectionAssert.AreEqual(new[] { 10, 20, 40 }, ThreeAccounts().FacebookAccountIds());
    }

    [Test]
    public void UnlinkingKeepsEntriesThatAnotherServiceLinks()
    {
        SaveDataList list = ThreeAccounts();
        list.UnlinkFacebook(new[] { 10, 20, 30, 40, 99 });
        Assert.AreEqual(3, list.Count);
        Assert.AreEqual(-1, list.IndexOfAccount(10));
        SaveDataList.Entry bob = list.GetAt(list.IndexOfAccount(20));
        Assert.AreEqual("tw20", bob.TwitterLink1);
        Assert.AreEqual("Bob T", bob.TwitterLink2);
        Assert.IsNull(bob.FacebookLink1);
        Assert.IsNull(bob.FacebookLink2);
        Assert.AreEqual("tw30", list.GetAt(list.IndexOfAccount(30)).TwitterLink1);
        SaveDataList.Entry di = list.GetAt(list.IndexOfAccount(40));
        Assert.AreEqual("gc40", di.GameCenterLink1);
        Assert.IsNull(di.FacebookLink1);
    }

    [Test]
    public void UpdateSetsTheFacebookPairAndKeepsTheOthers()
    {
        SaveDataList list = ThreeAccounts();
        list.UpdateKindB(1, "Robert", 9, "fb21", "Robert F");
        SaveDataList.Entry bob = list.GetAt(1);
        Assert.AreEqual(20, bob.AccountId);
        Assert.AreEqual("Robert", bob.Label);
        Assert.AreEqual(9, bob.Value);
        Assert.AreEqual("fb21", bob.FacebookLink1);
        Assert.AreEqual("Robert F", bob.FacebookLink2);
        Assert.AreEqual("tw20", bob.TwitterLink1);
        list.UpdateKindB(4, "nobody", 1, "x", "y");
        list.UpdateKindB(-1, "nobody", 1, "x", "y");
        Assert.AreEqual(4, list.Count);
        Assert.IsNull(list.GetAt(4));
        Assert.IsNull(list.GetAt(-1));
    }

    [Test]
    public void EachServiceListsAndUnlinksOnlyItsOwnPair()
    {
        SaveDataList list = ThreeAccounts();
        CollectionAssert.AreEqual(new[] { 20, 30 }, list.TwitterAccountIds());
        CollectionAssert.AreEqual(new[] { 40 }, list.GameCenterAccountIds());

        list.UnlinkTwitter(new[] { 20, 30, 40, 99 });
        Assert.AreEqual(-1, list.IndexOfAccount(30), "linked by Twitter only");
        SaveDataList.Entry bob = list.GetAt(list.IndexOfAccount(20));
        Assert.IsNull(bob.TwitterLink1);
        Assert.IsNull(bob.TwitterLink2);
        Assert.AreEqual("fb20", bob.FacebookLink1);
        Assert.AreEqual("gc40", list.GetAt(list.IndexOfAccount(40)).GameCenterLink1, "no Twitter pair to lose");

        list.UnlinkGameCenter(new[] { 20, 40 });
        SaveDataList.Entry di = list.GetAt(list.IndexOfAccount(40));
        Assert.IsNull(di.GameCenterLink1);
        Assert.IsNull(di.GameCenterLink2);
        Assert.AreEqual("fb40", di.FacebookLink1);
        Assert.AreEqual(3, list.Count);
        list.UnlinkFacebook(new[] { 10, 20, 40 });
        Assert.AreEqual(0, list.Count);
    }

    [Test]
    public void KindAAndKindCAddAndUpdateTheirOwnPair()
    {
        SaveDataList list = new SaveDataList();
        list.AddKindA(1, "Tw", 2, "tw1", "Tw T");
        list.AddKindC(3, "Gc", 4, "G:3", "Gc G");
        SaveDataList.Entry tw = list.GetAt(0);
        Assert.AreEqual("tw1|Tw T||||", Pairs(tw));
        Assert.AreEqual("|||" + "|G:3|Gc G", Pairs(list.GetAt(1)));
        list.UpdateKindA(1, "Gc2", 5, "tw3", "Gc T");
        list.UpdateKindC(0, "Tw2", 6, "G:1", "Tw G");
        Assert.AreEqual("tw1|Tw T|||G:1|Tw G", Pairs(tw));
        Assert.AreEqual("Tw2", tw.Label);
        Assert.AreEqual(6, tw.Value);
        Assert.AreEqual("tw3|Gc T|||G:3|Gc G", Pairs(list.GetAt(1)));
    }

    static string Pairs(SaveDataList.Entry entry)
    {
        return string.Join("|", new[] { entry.TwitterLink1, entry.TwitterLink2, entry.FacebookLink1, entry.FacebookLink2,
                                        entry.GameCenterLink1, entry.GameCenterLink2 });
    }
}
