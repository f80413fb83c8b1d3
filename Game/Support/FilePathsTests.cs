using System;
using System.IO;
using NUnit.Framework;

[TestFixture]
public class FilePathsTests
{
    string home;

    [TestFixtureSetUp]
    public void PointTheHomeAtATemporaryFolder()
    {
        home = DurozTests.TemporaryHome.Make("filepaths");
    }

    [TestFixtureTearDown]
    public void RemoveTheFolder()
    {
        DurozTests.TemporaryHome.Remove(home);
    }

    [Test]
    public void TheCacheSitsBesideTheDocumentsFolderAndIsMadeOnce()
    {
        // The home is the "Duroz" folder of the data home; the persistent data folder is its
        // "Documents".
        string cache = FilePaths.GetCachePath();
        Assert.AreEqual(home + "/Duroz/Library/Caches/LumCache", cache);
        Assert.IsTrue(Directory.Exists(home + "/Duroz/Documents"));
        Assert.IsTrue(Directory.Exists(cache));
        File.WriteAllText(Path.Combine(cache, "kept"), "x");
        Assert.AreEqual(cache, FilePaths.GetCachePath());
        Assert.IsTrue(File.Exists(Path.Combine(cache, "kept")));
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
