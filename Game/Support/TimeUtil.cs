using System;

// The game's clock: whole seconds since 1970 (UTC) less 32,400, the shift every timer, command
// and server day computation of the game agrees on.
public static class TimeUtil
{
    const long Shift = 32400;
    static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);

    // The server's current time in game seconds.
    public static long GetServerNow()
    {
        return (DateTime.UtcNow - Epoch).Ticks / TimeSpan.TicksPerSecond - Shift;
    }
}
