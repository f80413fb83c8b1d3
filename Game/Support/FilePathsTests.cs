using System;
using System.IO;
using NUnit.Framework;

[TestFixture]
public class FilePathsTests
{
    string home;

    // The engine takes the application's home from the data home of the environment, read on
    // each call; the cache path is fixed at its first use in this process.
    [TestFixtureSetUp]
    public void PointTheHomeAtATemporaryFolder()
    {
        home = Path.Combine(Path.GetTempPath(), "duroz-filepaths-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(home);
        Environment.SetEnvironmentVariable("XDG_DATA_HOME", home);
    }

    [TestFixtureTearDown]
    public void RemoveTheFolder()
    {
        Directory.Delete(home, true);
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
}
