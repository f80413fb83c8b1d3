// The local changes of the player's level, experience and three counters: applied to the cached
// records first (the server is told separately), each raising its event.
//
// Two rules hold for every value that master data or a server reply feeds in:
// - a price or cost charges only when it is above 0 (`Charged`, `ChargeA`/`B`/`C`, `CanPayA`/`B`/`C`):
//   a negative price in a hostile row would otherwise pay the player;
// - a gain or loss is summed in 64 bits and clamped to the counter's range (`AddClamped`), so no
//   sum wraps, whatever its sign or size.
public static class UserStatus
{
    public const long CountAMax = 99999999;
    public const long CountBMax = 9999;
    public const long CountCMax = 30;
    // The experience total is a signed 32-bit count.
    public const long ExpMax = int.MaxValue;

    // One level at most per call, even when the total reaches further; nothing at the highest
    // level, where the next level's threshold is the current one's. A loss never raises a level,
    // even when the level lags behind its total.
    public static void AddExp(long n)
    {
        LumNetMsg91 record = UserData.Code2Data;
        if (n == 0 || record == null || record.next_level_exp == record.level_exp)
            return;
        record.exp = AddClamped(record.exp, n, ExpMax);
        Lum.Net.MasterTable327 table = UserData.LevelTable;
        short reached = table != null ? table.LevelForExp(record.exp) : (short)1;
        LogUtil.Log("UserStatus experience " + record.exp + ", level " + record.level + ", reached " + reached);
        if (n > 0 && record.level < reached)
        {
            record.level++;
            record.level_exp = unchecked((uint)(table != null ? table.ExpForLevel(record.level) : 0));
            record.next_level_exp = unchecked((uint)(table != null ? table.ExpForLevel((short)(record.level + 1)) : 0));
            UserData.RaiseLevelUp();
        }
        UserData.RaiseExpChanged();
    }

    public static void AddCountA(long n)
    {
        if (n == 0 || UserData.Code1Data == null)
            return;
        UserData.Code1Data.count_a = AddClamped(UserData.Code1Data.count_a, n, CountAMax);
        UserData.RaiseCountAChanged();
    }

    public static void AddCountB(long n)
    {
        if (n == 0 || UserData.Code1Data == null)
            return;
        UserData.Code1Data.count_b = AddClamped(UserData.Code1Data.count_b, n, CountBMax);
        UserData.RaiseCountBChanged();
    }

    public static void AddCountC(long n)
    {
        if (n == 0 || UserData.Code1Data == null)
            return;
        UserData.Code1Data.count_c = AddClamped(UserData.Code1Data.count_c, n, CountCMax);
        UserData.RaiseCountCChanged();
    }

    // What a price or cost read from master data or the server charges: the price when it is
    // above 0, else nothing. Callers float (show as a spent number) only what this returns.
    public static int Charged(long price)
    {
        return price <= 0 ? 0 : price >= int.MaxValue ? int.MaxValue : (int)price;
    }

    // Each takes `Charged(price)` from its counter and returns it (0: nothing charged, no event).
    public static int ChargeA(long price)
    {
        int charged = Charged(price);
        AddCountA(-(long)charged);
        return charged;
    }

    public static int ChargeB(long price)
    {
        int charged = Charged(price);
        AddCountB(-(long)charged);
        return charged;
    }

    public static int ChargeC(long price)
    {
        int charged = Charged(price);
        AddCountC(-(long)charged);
        return charged;
    }

    // Whether the counter holds what the price charges; a price of 0 or less is always affordable.
    public static bool CanPayA(long price)
    {
        return Covers(UserData.Code1Data != null ? UserData.Code1Data.count_a : 0, price);
    }

    public static bool CanPayB(long price)
    {
        return Covers(UserData.Code1Data != null ? UserData.Code1Data.count_b : 0, price);
    }

    public static bool CanPayC(long price)
    {
        return Covers(UserData.Code1Data != null ? UserData.Code1Data.count_c : 0, price);
    }

    static bool Covers(uint count, long price)
    {
        return Charged(price) <= (long)count;
    }

    // count + n in 64 bits, then 0 when below 0 and max when above it .
    public static uint AddClamped(uint count, long n, long max)
    {
        return (uint)Sum(count, n, max < uint.MaxValue ? max : uint.MaxValue);
    }

    // The same for counters stored signed (a negative stored count counts as 0).
    public static int AddClamped(int count, long n, long max)
    {
        return (int)Sum(count < 0 ? 0 : count, n, max < int.MaxValue ? max : int.MaxValue);
    }

    static long Sum(long count, long n, long max)
    {
        if (max < 0)
            max = 0;
        // count is within 0..uint.MaxValue, so only a gain above max can overflow the sum.
        if (n >= max)
            return max;
        long sum = count + n;
        return sum < 0 ? 0 : sum > max ? max : sum;
    }
}
