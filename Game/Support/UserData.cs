using System;

// The player's cached server records and the ids screens share, and the events of the local
// changes UserStatus makes to them.
public static class UserData
{
    // The signed-in Game Center player's id, or empty.
    public static string GameCenterId = "";

    // The latest record of each class code screens read, as of the last refresh.
    public static LumNetMsg73 Code1Data;
    // The latest record of class code 2: level and experience.
    public static LumNetMsg91 Code2Data;
    public static LumNetMsg63 Code3Data;
    // The login status record (class code 12) the last sign-in brought: its third value is the
    // tutorial stage, its fourth the server time.
    public static LumNetMsg52 Code12Data;
    public static LumNetMsg69 Code4Data;
    public static LumNetMsg87 Code5Data;
    public static LumNetMsg80 Code6Data;
    public static LumNetMsg47 Code7Data;
    public static LumNetMsg33 Code10Data;
    public static LumNetMsg82 Code19Data;
    public static LumNetMsg90 Code20Data;
    public static LumNetMsg67 Code21Data;
    public static LumNetMsg40 Code25Data;
    public static LumNetMsg31 Code27Data;
    public static LumNetMsg42 Code28Data;
    public static LumNetMsg44 Code29Data;
    public static LumNetMsg37 Code34Data;
    public static LumNetMsg51 Code35Data;
    public static LumNetMsg35 Code39Data;
    public static LumNetMsg60 Code40Data;

    // Object slots screens hand data to each other through.
    public static object SharedA;
    public static object SharedB;

    // The running login bonus; null while the server reported none.
    public static LoginBonusState LoginBonusData;

    // The level master table, as of the last refresh.
    public static Lum.Net.MasterTable327 LevelTable;

    public static event Action LevelUp;
    public static event Action ExpChanged;
    public static event Action CountAChanged;
    public static event Action CountBChanged;
    public static event Action CountCChanged;

    internal static void RaiseLevelUp() { Raise(LevelUp); }
    internal static void RaiseExpChanged() { Raise(ExpChanged); }
    internal static void RaiseCountAChanged() { Raise(CountAChanged); }
    internal static void RaiseCountBChanged() { Raise(CountBChanged); }
    internal static void RaiseCountCChanged() { Raise(CountCChanged); }

    static void Raise(Action handlers)
    {
        if (handlers != null)
            handlers();
    }

    // The tutorial's step: the second of the seven numbers of the tutorial record (class code
    // 35); -1 while no record is kept.
    public static int TutorialStep
    {
        get { return Code35Data != null ? Code35Data.value_2 : -1; }
        set
        {
            if (Code35Data != null)
                Code35Data.value_2 = value;
        }
    }

    // The signed-in player's id, empty when none is signed in.
    public static void GetGameCenterId()
    {
        GameCenterId = "";
        if (GameCenter.IsLogin())
            GameCenterId = GameCenter.GetUserId();
    }

    // Whether the id is the signed-in player the game remembered.
    public static bool IsOwnGameCenterId(string id)
    {
        if (!GameCenter.IsLogin() || string.IsNullOrEmpty(GameCenterId))
            return false;
        return string.Equals(id, GameCenterId, System.StringComparison.Ordinal);
    }

    // Takes the latest records of the store into the slots and lets the list records build
    // their lists, then the level table of the master data. The codes taken first are always
    // there after a start-up; a record of another class under one of them is a fault.
    public static void RefreshFromStore()
    {
        Code1Data = Expected<LumNetMsg73>(ServerClassCode.PlayerStatus);
        Code2Data = Expected<LumNetMsg91>(ServerClassCode.PlayerLevel);
        Code10Data = Expected<LumNetMsg33>(ServerClassCode.ItemBytes);
        Code7Data = Expected<LumNetMsg47>(ServerClassCode.TownVariantObjects);
        Code3Data = Expected<LumNetMsg63>(ServerClassCode.TownTimedObjects);
        Code6Data = Expected<LumNetMsg80>(ServerClassCode.TownPlainObjects);
        Code5Data = Expected<LumNetMsg87>(ServerClassCode.TownIncomeBuildings);
        Code19Data = Expected<LumNetMsg82>(ServerClassCode.Quests);
        Code20Data = Expected<LumNetMsg90>(ServerClassCode.ActionCounters);
        Code21Data = Expected<LumNetMsg67>(ServerClassCode.ProductCounts);
        Code25Data = Expected<LumNetMsg40>(ServerClassCode.FriendTaps);
        Code27Data = Expected<LumNetMsg31>(ServerClassCode.ItemValues);
        Code28Data = Expected<LumNetMsg42>(ServerClassCode.GachaDrawn);
        Code29Data = Latest<LumNetMsg44>(ServerClassCode.GachaPlays);
        if (Code19Data != null)
            Code19Data.ToList();
        if (Code21Data != null)
            Code21Data.ToList();
        if (Code28Data != null)
            Code28Data.ToList();
        if (Code29Data != null)
            Code29Data.ToList();
        GetObject34();
        GetObject35();
        GetObject39();
        GetObject4();
        GetObject40();
        Lum.Net.MasterTableLoader master = AppRoot.Instance.MasterData;
        LevelTable = master != null ? master.Get<Lum.Net.MasterTable327>() : null;
    }

    // The friend list, its list built.
    public static LumNetMsg37 GetObject34()
    {
        Code34Data = Latest<LumNetMsg37>(ServerClassCode.FriendList);
        if (Code34Data != null)
            Code34Data.ToList();
        return Code34Data;
    }

    public static LumNetMsg51 GetObject35()
    {
        return Code35Data = Latest<LumNetMsg51>(ServerClassCode.TutorialState);
    }

    public static LumNetMsg35 GetObject39()
    {
        return Code39Data = Latest<LumNetMsg35>(ServerClassCode.FriendActions);
    }

    public static LumNetMsg69 GetObject4()
    {
        return Code4Data = Latest<LumNetMsg69>(ServerClassCode.TownFacilities);
    }

    public static LumNetMsg60 GetObject40()
    {
        return Code40Data = Latest<LumNetMsg60>(ServerClassCode.DailyRecords);
    }

    // The daily record of the id in the slot of code 40, or null.
    public static LumNetMsg61 FindEntry(int id)
    {
        if (Code40Data == null || Code40Data.entries == null)
            return null;
        return System.Array.Find(Code40Data.entries, e => (long)e.daily_id == id);
    }

    static T Latest<T>(ServerClassCode code) where T : class
    {
        return LumNetDataStore.Instance.GetObject(code) as T;
    }

    static T Expected<T>(ServerClassCode code) where T : class
    {
        return (T)LumNetDataStore.Instance.GetObject(code);
    }

    // 0 without a quest record, else its state (1, 2 or 3).
    public static int GetQuestState()
    {
        return Code19Data == null ? 0 : Code19Data.GetQuestState();
    }
}
