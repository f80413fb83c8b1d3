using System;

// The device clock on the game's scale, and the offset to the server's clock that the time
// synchronisation sets.
public static partial class TimeUtil
{
    // The game's clock is nine hours behind UTC.
    const long ClockShift = 32400;
    static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);

    // Server seconds minus ToSeconds.
    public static long ServerOffset;

    // Unix seconds the clock reads instead of the device's; null reads the device.
    public static long? UnixSecondsForTesting;

    public static long ToSeconds()
    {
        long unix = UnixSecondsForTesting ?? (long)(DateTime.UtcNow - Epoch).TotalSeconds;
        return unix - ClockShift;
    }
}
