using System;
using System.Globalization;
using System.Threading;
using NUnit.Framework;

[TestFixture]
public class LumNetRequestSendTests
{
    [TearDown]
    public void ForgetTexts()
    {
        TextTable.Instance.Clear();
        TimeUtil.UnixSecondsForTesting = null;
        TimeUtil.ServerOffset = 0;
        AppRoot.Instance.Settings.downloaded = null;
    }

    // The deadline's text is read with the invariant culture, whatever the device's is.
    [TestCase("1.5", true)]
    [TestCase("soon", true)]
    [TestCase("", true)]
    [TestCase("99999999999.5", false)]
    [TestCase("99999999999", false)]
    public void TheDeadlineIsPastWhenItsTextIsBelowTheLocalClock(string text, bool past)
    {
        CultureInfo before = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            TextTable.Instance.Set(LumNetRequest.DeadlineKey, text);
            Assert.AreEqual(past, LumNetRequestTable.Create((int)LumNetCommand.DataLoad13).IsPastDeadline(), text);
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = before;
        }
    }

    [Test]
    public void ServerTimeIsTheDeviceClockOnTheGameScalePlusTheOffset()
    {
        TimeUtil.UnixSecondsForTesting = 1800000000;
        Assert.AreEqual(1800000000 - 32400, TimeUtil.ToSeconds());
        TimeUtil.ServerOffset = -125;
        Assert.AreEqual(1800000000 - 32400 - 125, TimeUtil.GetServerNow());
    }

    [Test]
    public void TheSettingsAnswerFromTheDownloadedRecordAndLoseOneTrailingSeparatorPerCall()
    {
        NetSettings settings = AppRoot.Instance.Settings;
        Assert.IsNull(settings.GetServerUrl());
        Assert.IsNull(settings.GetNoticeText());
        Assert.AreEqual(0, settings.GetField(6));

        settings.downloaded = new NetSettingsRecord {
            server_url = "http://127.0.0.1:9//", notice_text = "n", key6_version = 6, key7_version = 7, key0_version = 10 };
        Assert.AreEqual("http://127.0.0.1:9/", settings.GetServerUrl());
        Assert.AreEqual("http://127.0.0.1:9", settings.GetServerUrl());
        Assert.AreEqual("http://127.0.0.1:9", settings.GetServerUrl());
        Assert.AreEqual(new[] { 10, 6, 7, 0 }, new[] { settings.GetField(0), settings.GetField(6), settings.GetField(7), settings.GetField(10) });
        Assert.AreEqual("n", settings.GetNoticeText());
    }
}
