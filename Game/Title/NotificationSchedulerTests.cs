using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using NUnit.Framework;

[TestFixture]
public class NotificationSchedulerTests
{
    const long Now = 1000000;

    static MapObjectPutList.Item Placed(int state, long end)
    {
        return new MapObjectPutList.Item { State = state, EndTime = end };
    }

    static string Describe(List<NotificationScheduler.Notice> notices)
    {
        List<string> parts = new List<string>();
        foreach (NotificationScheduler.Notice notice in notices)
            parts.Add(notice.Delay + ":" + notice.BodyKey);
        return string.Join(" ", parts.ToArray());
    }

    const string Reminders = "86400:notification_reminder 172800:notification_reminder 259200:notification_reminder " +
        "604800:notification_reminder 1209600:notification_reminder";

    [Test]
    public void APauseSchedulesTheRunningKindsBeforeTheReminders()
    {
        var cases = new[]
        {
            new { items = new List<MapObjectPutList.Item>(), expected = Reminders },
            // Finished objects and other kinds give no ready notice.
            new { items = new List<MapObjectPutList.Item> { Placed(6, Now), Placed(1, Now - 5), Placed(3, Now + 50), null }, expected = Reminders },
            // The shortest remaining time wins; kind 6 comes first whatever the order of the list.
            new { items = new List<MapObjectPutList.Item> { Placed(1, Now + 30), Placed(6, Now + 90), Placed(6, Now + 40), Placed(1, Now + 700) },
                  expected = "40:notification_ready_6 30:notification_ready_1 " + Reminders },
            new { items = new List<MapObjectPutList.Item> { Placed(1, Now + 1), Placed(1, Now + 1) }, expected = "1:notification_ready_1 " + Reminders },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, Describe(NotificationScheduler.Plan(c.items, Now)));
        Assert.AreEqual(Reminders, Describe(NotificationScheduler.Plan(null, Now)));
    }

    [Test]
    public void TheServiceEndParsesEveryNumberStyleOfTheCurrentCulture()
    {
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
            var cases = new[]
            {
                new { text = " 1,900,000,000 ", expected = 1900000000.0 },
                new { text = "1.9e9", expected = 1900000000.0 },
                new { text = "(12.5)", expected = -12.5 },
                new { text = "+7", expected = 7.0 },
                new { text = "", expected = 0.0 },
                new { text = "abc", expected = 0.0 },
                new { text = (string)null, expected = 0.0 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.expected, ServiceEndTime.Parse(c.text), "'" + c.text + "'");

            // The culture's own separators are the ones read.
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            Assert.AreEqual(1900000000.5, ServiceEndTime.Parse("1.900.000.000,5"));
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
    }

    [Test]
    public void TheServiceHasEndedOnceItsEndIsPast()
    {
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
            double now = ServiceEndTime.NowSeconds();
            Assert.IsTrue(ServiceEndTime.HasEnded((now - 1).ToString("R", CultureInfo.InvariantCulture)));
            Assert.IsFalse(ServiceEndTime.HasEnded((now + 1).ToString("R", CultureInfo.InvariantCulture)));
            Assert.IsTrue(ServiceEndTime.HasEnded(""));
            Assert.IsTrue(ServiceEndTime.HasEnded("abc"));
            // A text that is no finite time reads as ended, as one that is no number does.
            foreach (string text in new[] { "NaN", "Infinity", "-Infinity", "1e400" })
            {
                Assert.AreEqual(0.0, ServiceEndTime.Parse(text), "'" + text + "'");
                Assert.IsTrue(ServiceEndTime.HasEnded(text), "'" + text + "'");
            }
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
    }
}
