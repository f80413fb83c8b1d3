// The local changes of the player's level, experience and three counters: applied to the cached
// records first (the server is told separately), each raising its event.
public static class UserStatus
{
    public const long CountAMax = 99999999;
    public const long CountBMax = 9999;
    public const long CountCMax = 30;

    // One level at most per call, even when the total reaches further; nothing at the highest
    // level, where the next level's threshold is the current one's.
    public static void AddExp(int n)
    {
        LumNetMsg91 record = UserData.Code2Data;
        if (n == 0 || record == null || record.next_level_exp == record.level_exp)
            return;
        record.exp = unchecked((uint)(record.exp + n));
        Lum.Net.MasterTable327 table = UserData.LevelTable;
        short reached = table != null ? table.LevelForExp(record.exp) : (short)1;
        LogUtil.Log("UserStatus experience " + record.exp + ", level " + record.level + ", reached " + reached);
        if (record.level < reached)
        {
            record.level++;
            record.level_exp = unchecked((uint)(table != null ? table.ExpForLevel(record.level) : 0));
            record.next_level_exp = unchecked((uint)(table != null ? table.ExpForLevel((short)(record.level + 1)) : 0));
            UserData.RaiseLevelUp();
        }
        UserData.RaiseExpChanged();
    }

    public static void AddCountA(int n)
    {
        if (n == 0 || UserData.Code1Data == null)
            return;
        UserData.Code1Data.count_a = Clamp(UserData.Code1Data.count_a, n, CountAMax);
        UserData.RaiseCountAChanged();
    }

    public static void AddCountB(int n)
    {
        if (n == 0 || UserData.Code1Data == null)
            return;
        UserData.Code1Data.count_b = Clamp(UserData.Code1Data.count_b, n, CountBMax);
        UserData.RaiseCountBChanged();
    }

    public static void AddCountC(int n)
    {
        if (n == 0 || UserData.Code1Data == null)
            return;
        UserData.Code1Data.count_c = Clamp(UserData.Code1Data.count_c, n, CountCMax);
        UserData.RaiseCountCChanged();
    }

    // Summed in 64 bits, so that a large payment or gain cannot wrap past the limits.
    static uint Clamp(uint count, int n, long max)
    {
        long sum = (long)(int)count + n;
        if (sum < 0)
            sum = 0;
        if (sum > max)
            sum = max;
        return (uint)sum;
    }
}
