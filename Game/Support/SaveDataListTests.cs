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
}
