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
}
