using System;
using NUnit.Framework;

[TestFixture]
public class TimeUtilTests
{
    static long GameSeconds(DateTime utc)
    {
        return (long)Math.Floor((utc - new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc)).TotalSeconds) - 32400;
    }

    [Test]
    public void ServerNowIsUnixSecondsLessNineHours()
    {
        long before = GameSeconds(DateTime.UtcNow);
        long now = TimeUtil.GetServerNow();
        long after = GameSeconds(DateTime.UtcNow);
        Assert.That(now, Is.InRange(before, after));
        // The clock is well past 1970 (a missing shift or a millisecond count is far off).
        Assert.That(now, Is.InRange(1500000000L, 5000000000L));
    }
}
