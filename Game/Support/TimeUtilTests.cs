using System;
using NUnit.Framework;

[TestFixture]
public class TimeUtilTests
{
    static long GameSeconds(DateTime utc)
    {
        return (long)Math.Floor((utc - new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc)).TotalSeconds) - 32400;
    }

    [TearDown]
    public void ReadTheDeviceClockAgain()
    {
        TimeUtil.UnixSecondsForTesting = null;
        TimeUtil.SetServerOffset(0);
        TimeUtil.SetFixedClockForTesting(null);
    }

    // These runs set no deployment clock: the device's holds, and clock steps move nothing.
    [Test]
    public void WithoutAFixedClockTheDeviceClockHolds()
    {
        Assert.IsFalse(TimeUtil.HasFixedClock);
        TimeUtil.AdvanceFixedClock(60);
        long before = GameSeconds(DateTime.UtcNow);
        long read = TimeUtil.ToSeconds();
        Assert.That(read, Is.InRange(before, GameSeconds(DateTime.UtcNow)));
        Assert.AreEqual("http://lum-settings.example/lum/settings/table.dat", NetSettings.SettingsAddress);
    }

    [Test]
    public void AFixedClockHoldsUntilAClockStepMovesIt()
    {
        TimeUtil.SetFixedClockForTesting(TimeUtil.ParseFixedClock("1700000000"));
        Assert.IsTrue(TimeUtil.HasFixedClock);
        Assert.AreEqual(1699967600, TimeUtil.ToSeconds());
        Assert.AreEqual(1699967600, TimeUtil.ToSeconds());
        TimeUtil.AdvanceFixedClock(60);
        Assert.AreEqual(1699967660, TimeUtil.ToSeconds());
        Assert.AreEqual(1700000060, TimeUtil.UnixNow());
        // A test's own clock still comes first.
        TimeUtil.UnixSecondsForTesting = 5;
        Assert.AreEqual(5 - 32400, TimeUtil.ToSeconds());
    }

    [TestCase("", null)]
    [TestCase(null, null)]
    [TestCase("1700000000", 1700000000L)]
    [TestCase("0", 0L)]
    [TestCase("-5", null)]
    [TestCase("17e8", null)]
    [TestCase("soon", null)]
    public void TheFixedClockSetting(string text, long? expected)
    {
        Assert.AreEqual(expected, TimeUtil.ParseFixedClock(text));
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

    [TestCase(0L, -32400L)]
    [TestCase(32400L, 0L)]
    [TestCase(1800000000L, 1799967600L)]
    public void GameTimeIsShiftedByNineHours(long unix, long game)
    {
        TimeUtil.UnixSecondsForTesting = unix;
        Assert.AreEqual(game, TimeUtil.ToSeconds());
        Assert.AreEqual(game, TimeUtil.GetServerNow());
    }

    [Test]
    public void TheServerOffsetIsAddedOnceStored()
    {
        TimeUtil.UnixSecondsForTesting = 1800000000L;
        Assert.AreEqual(0, TimeUtil.GetServerOffset());
        TimeUtil.SetServerOffset(120);
        Assert.AreEqual(120, TimeUtil.GetServerOffset());
        Assert.AreEqual(TimeUtil.ToSeconds() + 120, TimeUtil.GetServerNow());
    }

    [Test]
    public void AnyMomentConvertsThroughUtc()
    {
        DateTime nine = new DateTime(1970, 1, 1, 9, 0, 0, DateTimeKind.Utc);
        Assert.AreEqual(0, TimeUtil.TicksToSeconds(nine));
        Assert.AreEqual(0, TimeUtil.TicksToSeconds(nine.ToLocalTime()));
        Assert.AreEqual(-32400, TimeUtil.TicksToSeconds(new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc)));
        DateTime later = new DateTime(2026, 12, 28, 5, 30, 15, 999, DateTimeKind.Utc);
        Assert.AreEqual(GameSeconds(later), TimeUtil.TicksToSeconds(later));
    }

    [Test]
    public void FromSecondsGivesLocalTimeWithoutAddingTheShiftBack()
    {
        DateTime epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);
        Assert.AreEqual(TimeZoneInfo.ConvertTimeFromUtc(epoch, TimeZoneInfo.Local), TimeUtil.FromSeconds(0));
        Assert.AreEqual(DateTimeKind.Local, TimeUtil.FromSeconds(0).Kind);
        TimeUtil.UnixSecondsForTesting = 1800000000L;
        DateTime now = epoch.AddSeconds(1800000000L);
        Assert.AreEqual(now.AddHours(-9).ToLocalTime(), TimeUtil.FromSeconds(TimeUtil.ToSeconds()));
        Assert.Throws<ArgumentOutOfRangeException>(() => TimeUtil.FromSeconds(-1));
    }
}
