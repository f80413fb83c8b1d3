using System;
using System.IO;
using NUnit.Framework;

[TestFixture]
public class GameConfigPathsTests
{
    string home;

    [TestFixtureSetUp]
    public void PointTheHomeAtATemporaryFolder()
    {
        home = Path.Combine(Path.GetTempPath(), "duroz-configpaths-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(home);
        Environment.SetEnvironmentVariable("XDG_DATA_HOME", home);
    }

    [TestFixtureTearDown]
    public void RemoveTheFolder()
    {
        Directory.Delete(home, true);
    }

    [Test]
    public void TheSetFoldersAreDistinctHashedNamesUnderTheCacheFolder()
    {
        string cache = GameConfig.GetCacheFolder();
        StringAssert.StartsWith(FilePaths.GetCachePath() + "/", cache);
        string leaf = cache.Substring(FilePaths.GetCachePath().Length + 1);
        Assert.AreEqual(TextUtil.HashName("LumAssets"), leaf);
        string[] paths = { GameConfig.GetPathA(), GameConfig.GetPathB(), GameConfig.GetPathC() };
        for (int i = 0; i < paths.Length; ++i)
        {
            StringAssert.StartsWith(cache + "/", paths[i]);
            string name = paths[i].Substring(cache.Length + 1);
            Assert.AreEqual(32, name.Length, paths[i]);
            Assert.IsFalse(name.Contains("/"), paths[i]);
            for (int j = 0; j < i; ++j)
                Assert.AreNotEqual(paths[j], paths[i]);
        }
        Assert.AreEqual(paths[0], GameConfig.GetPathA());
        Assert.AreEqual(TextUtil.HashName("LumModels"), Path.GetFileName(GameConfig.GetStreamingPath()));
    }
}
