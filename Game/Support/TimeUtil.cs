using System;

// The game's clock: whole seconds since 1970 (UTC) less 32,400, the shift every timer, command
// and server day computation of the game agrees on; the server's clock is that plus the offset
// the time synchronisation sets.
public static class TimeUtil
{
    const long Shift = 32400;
    // Seconds from 1601 (the file-time origin) to 1970, plus the shift.
    const long FileTimeShift = 11644473600L + Shift;
    static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);
    static readonly long FileTimeOrigin = new DateTime(1601, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;

    // Server seconds minus ToSeconds; the network layer stores it when a reply carries the
    // server's time.
    public static long ServerOffset;

    // Unix seconds the clock reads instead of the device's; null reads the device.
    public static long? UnixSecondsForTesting;

    // A deployment's fixed clock (DUROZ_GAME_CLOCK, Unix seconds), read once: runs that must
    // show the same times on every machine set it; the run driver's clock steps move it on.
    public const string FixedClockSetting = "DUROZ_GAME_CLOCK";
    static long? FixedClock = ParseFixedClock(Environment.GetEnvironmentVariable(FixedClockSetting));
    static long fixedClockSteps;

    internal static long? ParseFixedClock(string text)
    {
        if (string.IsNullOrEmpty(text))
            return null;
        long seconds;
        if (long.TryParse(text, System.Globalization.NumberStyles.Integer, System.Globalization.CultureInfo.InvariantCulture, out seconds) && seconds >= 0)
            return seconds;
        RivizAdudiv.Debug.LogError("TimeUtil: " + FixedClockSetting + " is not a count of seconds: '" + text + "'; the device clock is used");
        return null;
    }

    public static bool HasFixedClock
    {
        get { return FixedClock.HasValue; }
    }

    // As if the setting had held the value (null: unset); the steps start again.
    internal static void SetFixedClockForTesting(long? unix)
    {
        FixedClock = unix;
        fixedClockSteps = 0;
    }

    // Moves a fixed clock on; nothing without one.
    public static void AdvanceFixedClock(long seconds)
    {
        if (FixedClock.HasValue)
            fixedClockSteps += seconds;
    }

    // The clock in Unix seconds: the test's, the fixed one, or the device's.
    public static long UnixNow()
    {
        if (UnixSecondsForTesting.HasValue)
            return UnixSecondsForTesting.Value;
        if (FixedClock.HasValue)
            return FixedClock.Value + fixedClockSteps;
        return (DateTime.UtcNow - Epoch).Ticks / TimeSpan.TicksPerSecond;
    }

    // The local time of day as seconds since 1970 read as UTC.
    public static double LocalUnixNow()
    {
        DateTime utc = Epoch.AddSeconds(UnixNow());
        return UnixNow() + TimeZoneInfo.Local.GetUtcOffset(utc).TotalSeconds;
    }

    // The clock in game seconds.
    public static long ToSeconds()
    {
        return UnixNow() - Shift;
    }

    // The server's current time in game seconds.
    public static long GetServerNow()
    {
        return ToSeconds() + ServerOffset;
    }

    public static long GetServerOffset()
    {
        return ServerOffset;
    }

    public static void SetServerOffset(long seconds)
    {
        ServerOffset = seconds;
    }

    // Game seconds of any moment; a local or unspecified one is taken as local time.
    public static long TicksToSeconds(DateTime time)
    {
        return (time.ToUniversalTime().Ticks - FileTimeOrigin) / TimeSpan.TicksPerSecond - FileTimeShift;
    }

    // The local time of the epoch plus the seconds, without adding the shift back. The seconds
    // are read as unsigned, so a negative count is out of range.
    public static DateTime FromSeconds(long seconds)
    {
        return Epoch.AddSeconds((double)unchecked((ulong)seconds)).ToLocalTime();
    }
}
