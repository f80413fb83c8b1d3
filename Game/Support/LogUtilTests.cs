using System;
using NUnit.Framework;

[TestFixture]
public class LogUtilTests
{
    [Test]
    public void EachLevelReachesTheEngineLogAtItsLevel()
    {
        DurozTests.EngineLog.TakeEntries();
        LogUtil.Log("plain");
        LogUtil.LogWarning("warned");
        LogUtil.LogError(42);
        Assert.AreEqual(new[] { "Log plain", "Warning warned", "Error 42" }, DurozTests.EngineLog.TakeLevelledEntries());
    }

    [Test]
    public void AssertionsRaiseWithTheirPrefixOnlyWhenFalse()
    {
        LogUtil.Assert(true, "never");
        LogUtil.AssertTrue(true);
        Exception withMessage = Assert.Throws<Exception>(() => LogUtil.Assert(false, "m"));
        Exception bare = Assert.Throws<Exception>(() => LogUtil.AssertTrue(false));
        Assert.IsNotEmpty(bare.Message);
        Assert.AreEqual(bare.Message + "m", withMessage.Message);
    }

    [Test]
    public void TheDebugFlagStaysOffUntilEnabled()
    {
        Assert.IsFalse(AppFlags.IsDebug());
        AppFlags.EnableDebug();
        Assert.IsTrue(AppFlags.IsDebug());
    }
}
