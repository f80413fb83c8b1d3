using System.Collections;
using RivizAdudiv;

// The developer screen: one button per platform service, each called with fixed arguments and
// its outcome logged.
public class ServiceTestScreen : MonoBehaviour
{
    public const string LogPrefix = "ServiceTest: ";
    public const string PostText = "Service test post";
    public const string MessageText = "Service test message";
    public const string ConfirmText = "Service test question";
    public const string ChoiceText = "Service test choice";
    public const string FirstChoice = "First";
    public const string SecondChoice = "Second";
    public const string ConfirmKey = "service_test_question";
    public const string SceneA = GameNames.Scenes.Town;
    public const string SceneB = GameNames.Scenes.Startup;

    static void Log(string text)
    {
        Debug.Log(LogPrefix + text);
    }

    static System.Action Logs(string text)
    {
        return () => Log(text);
    }

    void Start()
    {
        Log("reachable " + NetUtil.IsReachable());
        object table = new Hashtable();
        object list = new ArrayList();
        Log("hashtable is hashtable " + (table is Hashtable) + ", is array list " + (table is ArrayList));
        Log("array list is hashtable " + (list is Hashtable) + ", is array list " + (list is ArrayList));
        Log("asset suffix " + GameConfig.AssetSuffix);
    }

    void TestTwitterSignIn() { LUMTwitter.Create(LUMTwitter.Mode.SyncFriends, component => Log("twitter friends failed " + component.HasFailed)); }
    void TestTwitterMode0() { LUMTwitter.Create(LUMTwitter.Mode.SignIn, null); }
    void TestTwitterMode1() { LUMTwitter.Create(LUMTwitter.Mode.SignOut, null); }
    void TestTwitterMode2() { LUMTwitter.Create(LUMTwitter.Mode.Friends, null); }
    void TestTwitterPost() { LUMTwitter.CreateForPost(LUMTwitter.Mode.Tweet, PostText, "", null); }
    void TestFacebookMode0() { LUMFacebook.Create(LUMFacebook.Mode.SignIn, null); }
    void TestFacebookMode1() { LUMFacebook.Create(LUMFacebook.Mode.SignOut, null); }
    void TestFacebookMode2() { LUMFacebook.Create(LUMFacebook.Mode.Friends, null); }
    void TestFacebookShare() { LUMFacebook.CreateForShare(LUMFacebook.Mode.PostFeed, PostText, "", null); }
    void TestGameCenter() { LUMGameCenter.Create(LUMGameCenter.Mode.Friends, null); }
    void TestGameCenterPost() { LUMGameCenter.CreateWithCallback(LUMGameCenter.Mode.RequestFriend, PostText, null); }
    void TestMessage() { ResourceDialogs.ShowMessage(MessageText, Logs("message closed"), false); }
    void TestConfirm() { ResourceDialogs.ShowConfirm(ConfirmText, Logs("confirm yes"), Logs("confirm no"), false); }
    void TestDialog4() { ResourceDialogs.ShowDialog4(ChoiceText, FirstChoice, Logs("choice first"), SecondChoice, Logs("choice second"), false); }
    void TestConfirmByKey() { ResourceDialogs.ShowConfirmByKey(ConfirmKey, Logs("keyed yes"), Logs("keyed no"), false); }
    void TestRequestRunner() { OneShotRequestRunner.Create(null); }
    void TestRequestRunnerWithCallback() { OneShotRequestRunner.Create(() => UICamera.inputEnabled = true); }

    void TestSaveWrite()
    {
        SaveDataList list = SaveDataStore.Data.Accounts;
        list.AddKindA(1, "kind a", 1, "twitter one", "twitter two");
        list.AddKindB(2, "kind b", 2, "facebook one", "facebook two");
        list.AddKindC(3, "kind c", 3, "game center one", "game center two");
        LogEntries(false);
        SaveDataStore.Save();
    }

    void TestSaveRead()
    {
        if (!SaveDataStore.Load(0))
            Log("no save data");
        LogEntries(true);
    }

    static void LogEntries(bool withText)
    {
        SaveDataList list = SaveDataStore.Data.Accounts;
        SaveDataList.Entry entry;
        for (int i = 0; (entry = list.GetAt(i)) != null; i++)
            Log("entry " + entry.AccountId + (withText ? " " + entry.Label : ""));
    }

    void TestSceneA() { SceneNavigator.Instance.ChangeScene(SceneA, null); }
    void TestSceneB() { SceneNavigator.Instance.ChangeScene(SceneB, null); }

    void TestSpareA() { }
    void TestSpareB() { }
    void TestSpareC() { }
    void TestSpareD() { }

    void Close()
    {
        Object.Destroy(gameObject);
    }
}
