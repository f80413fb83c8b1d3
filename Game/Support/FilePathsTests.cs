using System;
using System.IO;
using System.Runtime.InteropServices;
using NUnit.Framework;

[TestFixture]
public class FilePathsTests
{
    string home;

    [DllImport("libc", SetLastError = true)]
    static extern long getxattr(string path, string name, byte[] value, ulong size);

    static bool MarkedNoBackup(string path)
    {
        return getxattr(path, "user.com.apple.MobileBackup", new byte[1], 1) == 1;
    }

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
    public void TheFirstUseMakesTheFoldersAndMarksOnlyTheCache()
    {
        // The home is the "Duroz" folder of the data home; the persistent data folder is its
        // "Documents" (the system 8 layout).
        DurozTests.EngineLog.TakeEntries();
        string cache = FilePaths.GetCachePath();
        Assert.AreEqual(home + "/Duroz/Library/Caches/LumCache", cache);
        Assert.AreEqual(home + "/Duroz/Documents", FilePaths.GetBaseFolder());
        Assert.AreEqual(home + "/Duroz/Documents", FilePaths.GetDataPath());
        StringAssert.StartsWith(cache + "/", FilePaths.GetCacheFile());
        StringAssert.StartsWith(FilePaths.GetBaseFolder() + "/", FilePaths.GetDocumentsPath());
        Assert.IsTrue(Directory.Exists(cache));
        Assert.IsTrue(Directory.Exists(FilePaths.GetCacheFile()));
        Assert.IsTrue(Directory.Exists(FilePaths.GetDataPath()));
        Assert.IsTrue(MarkedNoBackup(cache));
        Assert.IsFalse(MarkedNoBackup(FilePaths.GetCacheFile()));
        Assert.IsFalse(MarkedNoBackup(FilePaths.GetDataPath()));
        Assert.IsNotEmpty(DurozTests.EngineLog.TakeEntries());

        File.WriteAllText(Path.Combine(cache, "kept"), "x");
        Assert.AreEqual(cache, FilePaths.GetCachePath());
        Assert.AreEqual(FilePaths.GetDataPath(), FilePaths.GetDataPath());
        Assert.IsEmpty(DurozTests.EngineLog.TakeEntries());
        Assert.IsTrue(File.Exists(Path.Combine(cache, "kept")));
    }

    [TestCase("iPhone OS 8.0", 8f)]
    [TestCase("iPhone OS 10.3", 10f)]
    [TestCase("iPhone OS 7.1.2", 7f)]
    [TestCase("iPhone OS 9", 9f)]
    [TestCase("Linux 8.0", 8f)]
    [TestCase("iPhone OS x.1", -1f)]
    [TestCase("iPhone OS", -1f)]
    [TestCase("", -1f)]
    [TestCase(null, -1f)]
    public void TheSystemsMajorVersionIsTheNumberBeforeTheFirstStop(string description, float version)
    {
        Assert.AreEqual(version, FilePaths.ParseOsMajorVersion(description));
    }

    [Test]
    public void TheRunningPlayerReportsASystemEightLayout()
    {
        Assert.AreEqual(8f, FilePaths.GetOsMajorVersion());
    }

    [Test]
    public void OlderSystemsKeepTheFilesBesideTheBundle()
    {
        FilePaths.Layout older = FilePaths.ComputeLayout(-1, "/h/app/Documents", "/h/app/Game.app/Data");
        Assert.AreEqual("/h/app", older.Base);
        Assert.AreEqual("/h/app/Documents/LumData", older.Data);
        Assert.AreEqual("/h/app/Library/Caches/LumCache", older.Cache);
        StringAssert.StartsWith("/h/app/", older.Documents);
        StringAssert.StartsWith(older.Cache + "/", older.CacheFile);

        FilePaths.Layout current = FilePaths.ComputeLayout(10, "/h/app/Documents", "/h/app/Game.app/Data");
        Assert.AreEqual("/h/app/Documents", current.Base);
        Assert.AreEqual("/h/app/Documents", current.Data);
        Assert.AreEqual("/h/app/Library/Caches/LumCache", current.Cache);
    }

    [Test]
    public void TheSetFoldersAreDistinctHashedNamesUnderTheCacheFolder()
    {
        string cache = GameConfig.GetCacheFolder();
        StringAssert.StartsWith(FilePaths.GetCachePath() + "/", cache);
        string leaf = cache.Substring(FilePaths.GetCachePath().Length + 1);
        Assert.AreEqual(TextUtil.HashName("LumAssets"), leaf);
        string[] paths = { GameConfig.GetPathA(), GameConfig.GetPathB(), GameConfig.GetPathC(), GameConfig.GetPathD() };
        for (int i = 0; i < paths.Length; ++i)
        {
            StringAssert.StartsWith(cache + "/", paths[i]);
            string name = paths[i].Substring(cache.Length + 1);
            Assert.AreEqual(32, name.Length, paths[i]);
            Assert.IsFalse(name.Contains("/"), paths[i]);
            for (int j = 0; j < i; ++j)
                Assert.AreNotEqual(paths[j], paths[i]);
        }
        DurozTests.EngineLog.TakeEntries();
        Assert.AreEqual(paths[0], GameConfig.GetPathA());
        Assert.AreEqual(paths[3], GameConfig.GetPathD());
        Assert.IsEmpty(DurozTests.EngineLog.TakeEntries());
        Assert.AreEqual(TextUtil.HashName("LumModels"), Path.GetFileName(GameConfig.GetStreamingPath()));
    }

    [Test]
    public void TheRawDataUrlIsAFileUrlOfTheDataFolder()
    {
        Assert.AreEqual("file://" + RivizAdudiv.Application.dataPath + "/Raw", FilePaths.GetRawDataUrl());
    }
}
