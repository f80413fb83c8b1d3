using NUnit.Framework;

[TestFixture]
public class RestartLoaderTests
{
    [Test]
    public void TheGaugeClosesAFifthOfTheGapToTheShareDone()
    {
        // 4 of 10 commands, no final step, no saved requests: 4 / 11.
        const float target = 4f / 11f;
        float shown = RestartLoader.NextGauge(0f, 10, 4, 0, 0, 0);
        Assert.AreEqual(target * 0.2f, shown, 1e-6f);
        float next = RestartLoader.NextGauge(shown, 10, 4, 0, 0, 0);
        Assert.AreEqual(shown + (target - shown) * 0.2f, next, 1e-6f);
        for (int i = 0; i < 100 && next != target; i++)
            next = RestartLoader.NextGauge(next, 10, 4, 0, 0, 0);
        Assert.AreEqual(target, next, "it arrives exactly, by the snap");
    }

    [Test]
    public void TheGaugeSnapsBelowTheLastStepAndTakesALowerTargetAtOnce()
    {
        var cases = new[]
        {
            // A gap of 0.002 leaves 0.0016 after the step: below the snap.
            new { shown = 0.5f - 0.002f, total = 1, done = 1, steps = 0, queueDone = 0, queueTotal = 0, expected = 0.5f },
            // A gap of 0.003 leaves 0.0024: one step only.
            new { shown = 0.5f - 0.003f, total = 1, done = 1, steps = 0, queueDone = 0, queueTotal = 0, expected = 0.5f - 0.0024f },
            new { shown = 0.9f, total = 1, done = 1, steps = 0, queueDone = 0, queueTotal = 0, expected = 0.5f },
            // Saved requests count in both parts of the share: (3 + 1 + 2) / (3 + 1 + 2).
            new { shown = 0f, total = 3, done = 3, steps = 1, queueDone = 2, queueTotal = 2, expected = 0.2f },
            new { shown = 0.25f, total = 0, done = 0, steps = 0, queueDone = 0, queueTotal = 0, expected = 0.25f },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, RestartLoader.NextGauge(c.shown, c.total, c.done, c.steps, c.queueDone, c.queueTotal), 1e-6f, c.ToString());
    }

    [Test]
    public void TheTokenIsLowercaseHexWithoutSeparators()
    {
        Assert.AreEqual("0aff", RestartLoader.TokenText(new byte[] { 0x0a, 0xff }));
        Assert.AreEqual("00", RestartLoader.TokenText(new byte[] { 0 }));
        Assert.AreEqual("", RestartLoader.TokenText(new byte[0]));
        Assert.AreEqual("", RestartLoader.TokenText(null));
    }
}
