using System;
using NUnit.Framework;

// The progress bar's step and the period notice's texts, apart from the scene.
[TestFixture]
public class StartupSequenceUnitTests
{
    [TestCase(0.0f, 1.0f, 0.2f)]
    [TestCase(0.5f, 0.5f, 0.5f)]
    // Past 1 is taken as 1, below 0 as 0.
    [TestCase(0.0f, 3.0f, 0.2f)]
    [TestCase(0.3f, -1.0f, 0.0f)]
    // Within the snap distance the bar lands on the target.
    [TestCase(0.998f, 1.0f, 1.0f)]
    [TestCase(0.99f, 1.0f, 0.992f)]
    public void TheBarMovesAFifthOfTheWayAndSnapsWhenNearlyThere(float x, float progress, float expected)
    {
        Assert.AreEqual(expected, StartupSequence.StepProgress(x, progress), 1e-6f);
    }

    [Test]
    public void TheBarReachesItsTargetWithoutOvershooting()
    {
        float x = 0.0f;
        int frames = 0;
        while (x != 0.75f && frames < 100)
        {
            float next = StartupSequence.StepProgress(x, 0.75f);
            Assert.LessOrEqual(next, 0.75f);
            Assert.Greater(next, x);
            x = next;
            frames++;
        }
        Assert.AreEqual(0.75f, x);
        Assert.Less(frames, 40);
    }

    [Test]
    public void ThePeriodIsWrittenInTheLanguagesFormatAndEqualEndsShowTheSameTime()
    {
        Assert.AreEqual(OneShotRequestRunner.EnglishFormat, OneShotRequestRunner.FormatFor(1));
        foreach (int other in new[] { 0, 2, -1, 99 })
            Assert.AreEqual(OneShotRequestRunner.OtherFormat, OneShotRequestRunner.FormatFor(other));

        Assert.AreEqual(new DateTime(2023, 11, 14, 22, 13, 20, DateTimeKind.Utc), OneShotRequestRunner.FromSeconds(1700000000));
        Assert.AreEqual(DateTimeKind.Utc, OneShotRequestRunner.FromSeconds(0).Kind);

        string start, end;
        OneShotRequestRunner.FormatPeriod(1700000000, 1700000000, 1, out start, out end);
        Assert.AreEqual(start, end);
        StringAssert.IsMatch(@"^\d\d/\d\d/\d{4} \d\d:\d\d$", start);
        OneShotRequestRunner.FormatPeriod(1700000000, 1700003600, 0, out start, out end);
        StringAssert.IsMatch(@"^\d{4}/\d\d/\d\d \d\d:\d\d$", start);
        Assert.AreNotEqual(start, end);
    }

    [Test]
    public void SecondsOutsideTheDateRangeAreRefusedAsArgumentErrors()
    {
        string start, end;
        // A negative number read as unsigned is far past the last date.
        Assert.Throws<ArgumentOutOfRangeException>(() => OneShotRequestRunner.FormatPeriod(-1, 0, 0, out start, out end));
        Assert.Throws<ArgumentOutOfRangeException>(() => OneShotRequestRunner.FormatPeriod(0, long.MaxValue, 0, out start, out end));
    }
}
