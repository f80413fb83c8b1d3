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

    // The device clock in game seconds.
    public static long ToSeconds()
    {
        long unix = UnixSecondsForTesting ?? (DateTime.UtcNow - Epoch).Ticks / TimeSpan.TicksPerSecond;
        return unix - Shift;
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
