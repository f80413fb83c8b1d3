using System;

// The game's clock: whole seconds since 1970 (UTC) less 32,400, the shift every timer, command
// and server day computation of the game agrees on; the server's clock is that plus the offset
// the time synchronisation sets.
public static class TimeUtil
{
    const long Shift = 32400;
    static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);

    // Server seconds minus ToSeconds.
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
}
