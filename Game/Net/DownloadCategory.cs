// What a connection request fetches; the value's name travels with the request as its group.
public enum DownloadCategory
{
    None = 0,
    AssetBundle = 1,
    GameServer = 2,
    MasterData = 3,
}

// The connection queue's priority of each category (lower goes first), indexed by the
// category's value.
public static class DownloadPriorities
{
    static readonly int[] Values = { 0, 20, 10, 30 };

    public static int Get(DownloadCategory category)
    {
        return Values[(int)category];
    }
}
