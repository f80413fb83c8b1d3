using System.Linq;
using DurozTests;
using NUnit.Framework;

// The slots the refresh fills from the reply store.
[TestFixture]
public class UserDataTests
{
    const string Records = "[1, 5, 'me', 10, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]," +
        " [2, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0], [10, [[1, 2]]], [7, [[1, 0, 0, 0, 9]]], [3, []], [6, []], [5, []]," +
        " [19, [[11, 1, 0, 0, 0]]], [20, " + "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]," +
        " [21, [[4, 1, 2, 3]]], [25, []], [27, []], [28, [[8, 1, 0]]], [29, [[9, 1, 1]]], [34, [[3, 'f', 3, 0, 0, 0, 0, 0, 0]]]," +
        " [35, 1, 2, 3, 4, 5, 6, 7], [39, []], [4, []], [40, [[12, 0, 0, 0, 0, 0, 0, 0, 0, 0], [13, 1, 0, 0, 0, 0, 0, 0, 0, 0]]]";

    static void Store(string recordsJson)
    {
        LumNetDataStore.Instance.Clear();
        new LumNetResponse((LumNetCommand)17, ProtocolReplies.Body(("{'records': [" + recordsJson + "]}").Replace('\'', '"')));
    }

    [TearDown]
    public void ClearTheStore()
    {
        LumNetDataStore.Instance.Clear();
        UserData.RefreshFromStore();
    }

    [Test]
    public void TheRefreshTakesTheLatestRecordsAndBuildsTheirLists()
    {
        Store(Records);
        LumNetDataStore store = LumNetDataStore.Instance;
        UserData.RefreshFromStore();
        Assert.AreSame(store.GetObject(ServerClassCode.PlayerStatus), UserData.Code1Data);
        Assert.AreEqual(7, UserData.Code2Data.level);
        Assert.AreSame(store.GetObject(ServerClassCode.ItemBytes), UserData.Code10Data);
        Assert.AreEqual(9u, UserData.Code7Data.entries[0].variant_id);
        Assert.IsNotNull(UserData.Code3Data);
        Assert.IsNotNull(UserData.Code6Data);
        Assert.IsNotNull(UserData.Code5Data);
        Assert.IsNotNull(UserData.Code20Data);
        Assert.IsNotNull(UserData.Code25Data);
        Assert.IsNotNull(UserData.Code27Data);
        Assert.AreEqual(7, UserData.Code35Data.value_7);
        Assert.IsNotNull(UserData.Code39Data);
        Assert.IsNotNull(UserData.Code4Data);
        // The list records hand out their lists, their arrays gone.
        Assert.AreEqual(11u, UserData.Code19Data.EntryList.Single().quest_id);
        Assert.IsNull(UserData.Code19Data.entries);
        Assert.AreEqual(4u, UserData.Code21Data.EntryList.Single().item_id);
        Assert.AreEqual(8u, UserData.Code28Data.EntryList.Single().item_id);
        Assert.AreEqual(9u, UserData.Code29Data.EntryList.Single().gacha_id);
        Assert.AreEqual(3u, UserData.Code34Data.EntryList.Single().friend_id);
        Assert.IsNull(UserData.Code34Data.entries);

        // A second refresh keeps the lists (and what screens changed in them).
        UserData.Code28Data.AddCount(50);
        UserData.RefreshFromStore();
        Assert.AreEqual(2, UserData.Code28Data.EntryList.Count);
        Assert.AreSame(UserData.Code34Data, UserData.GetObject34());
        Assert.AreEqual(1, UserData.Code34Data.EntryCount());

        Assert.AreEqual(1u, UserData.FindEntry(13).daily_value_1);
        Assert.IsNull(UserData.FindEntry(14));
        Assert.AreSame(UserData.Code40Data, UserData.GetObject40());
    }

    [Test]
    public void CodesTheStoreLacksLeaveTheirSlotsEmpty()
    {
        Store(Records);
        UserData.RefreshFromStore();
        Store("[1, 5, 'me', 10, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]");
        UserData.RefreshFromStore();
        Assert.IsNotNull(UserData.Code1Data);
        Assert.IsNull(UserData.Code2Data);
        Assert.IsNull(UserData.Code19Data);
        Assert.IsNull(UserData.Code29Data);
        Assert.IsNull(UserData.Code34Data);
        Assert.IsNull(UserData.Code40Data);
        Assert.IsNull(UserData.GetObject34());
        Assert.IsNull(UserData.FindEntry(12));
    }

    [Test]
    public void TheQuestStateAndTutorialStepNeedTheirRecords()
    {
        Store("[1, 5, 'me', 10, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]");
        UserData.RefreshFromStore();
        Assert.AreEqual(0, UserData.GetQuestState());
        Assert.AreEqual(-1, UserData.TutorialStep);
        Store(Records);
        UserData.RefreshFromStore();
        Assert.AreEqual(UserData.Code19Data.GetQuestState(), UserData.GetQuestState());
        Assert.AreEqual(2, UserData.TutorialStep);
        UserData.TutorialStep = 6;
        Assert.AreEqual(6, UserData.Code35Data.value_2);
    }

    [Test]
    public void TheOwnGameCenterIdNeedsASignedInPlayer()
    {
        UserData.GameCenterId = "G:1";
        Assert.IsFalse(UserData.IsOwnGameCenterId("G:1"));
    }
}
