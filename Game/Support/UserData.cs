// The player's cached server records and the ids screens share.
public static class UserData
{
    // The signed-in Game Center player's id, or empty.
    public static string GameCenterId = "";

    // The latest record of each class code screens read, as of the last refresh.
    public static LumNetMsg73 Code1Data;
    // The latest record of class code 2: level and experience.
    public static LumNetMsg91 Code2Data;
    public static LumNetMsg63 Code3Data;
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

    // Takes the latest records of the store into the slots (null for a code the store lacks)
    // and lets the list records build their lists.
    public static void RefreshFromStore()
    {
        Code1Data = Latest<LumNetMsg73>(ServerClassCode.PlayerStatus);
        Code2Data = Latest<LumNetMsg91>(ServerClassCode.PlayerLevel);
        Code10Data = Latest<LumNetMsg33>(ServerClassCode.ItemBytes);
        Code7Data = Latest<LumNetMsg47>(ServerClassCode.TownVariantObjects);
        Code3Data = Latest<LumNetMsg63>(ServerClassCode.TownTimedObjects);
        Code6Data = Latest<LumNetMsg80>(ServerClassCode.TownPlainObjects);
        Code5Data = Latest<LumNetMsg87>(ServerClassCode.TownIncomeBuildings);
        Code19Data = Latest<LumNetMsg82>(ServerClassCode.Quests);
        Code20Data = Latest<LumNetMsg90>(ServerClassCode.ActionCounters);
        Code21Data = Latest<LumNetMsg67>(ServerClassCode.ProductCounts);
        Code25Data = Latest<LumNetMsg40>(ServerClassCode.FriendTaps);
        Code27Data = Latest<LumNetMsg31>(ServerClassCode.ItemValues);
        Code28Data = Latest<LumNetMsg42>(ServerClassCode.GachaDrawn);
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
}
