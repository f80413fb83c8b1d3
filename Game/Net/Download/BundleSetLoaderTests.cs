using System;
using System.Collections;
using System.IO;
using System.Linq;
using DurozTests;
using Lum.Net;
using NUnit.Framework;

[TestFixture]
public class BundleSetLoaderTests
{
    string folder;
    string home = Path.Combine(Path.GetTempPath(), "duroz-bundleset-home-" + Guid.NewGuid().ToString("N"));

    // AppRoot's folders live under the cache path, which is fixed at its first use.
    [TestFixtureSetUp]
    public void KeepTheCacheInATemporaryHome()
    {
        Environment.SetEnvironmentVariable("XDG_DATA_HOME", home);
    }

    [TestFixtureTearDown]
    public void RemoveTheHome()
    {
        if (Directory.Exists(home))
            Directory.Delete(home, true);
    }

    [SetUp]
    public void MakeFolderName()
    {
        folder = Path.Combine(Path.GetTempPath(), "duroz-bundleset-" + Guid.NewGuid().ToString("N"));
    }

    [TearDown]
    public void RemoveFolder()
    {
        if (Directory.Exists(folder))
            Directory.Delete(folder, true);
    }

    static NetSettings Settings(int downloadedVersion, int cachedVersion, string dataUrl)
    {
        NetSettings settings = new NetSettings();
        settings.downloaded = new NetSettingsRecord { key5_version = downloadedVersion, data_url = dataUrl };
        settings.cached = new NetSettingsRecord { key5_version = cachedVersion };
        return settings;
    }

    static AbstractDownloader.ResultCode? Run(BundleSetLoader loader, NetSettings settings)
    {
        AbstractDownloader.ResultCode? seen = null;
        int calls = 0;
        loader.Start(settings, code => { seen = code; ++calls; });
        Assert.AreEqual(1, calls, "one callback, at once");
        Assert.IsFalse(loader.Busy);
        return seen;
    }

    [Test]
    public void StartAnswersAtOnceWhenTheVersionIsUnchangedOrThereIsNoDataUrl()
    {
        BundleSetLoader loader = new BundleSetLoader(NetSettingsKey.TownSet, folder);
        Assert.AreEqual(AbstractDownloader.ResultCode.Success, Run(loader, Settings(4, 4, "http://127.0.0.1:1")));
        Assert.IsFalse(Directory.Exists(folder), "nothing is done for an unchanged set");
        Assert.AreEqual(AbstractDownloader.ResultCode.NoDataUrl, Run(loader, Settings(5, 4, "")));
        Assert.AreEqual(AbstractDownloader.ResultCode.NoDataUrl, Run(loader, Settings(5, 4, null)));
        Assert.IsFalse(Directory.Exists(folder));
    }

    [Test]
    public void AChangedSetBuildsItsQueryFromTheNewVersionAndMakesItsFolder()
    {
        // No connection manager in this process: the list request cannot go out.
        BundleSetLoader loader = new BundleSetLoader(NetSettingsKey.TownSet, folder);
        Assert.AreEqual(AbstractDownloader.ResultCode.TransferError, Run(loader, Settings(12, 4, "http://127.0.0.1:1/base")));
        Assert.AreEqual(12, loader.Version);
        Assert.AreEqual("http://127.0.0.1:1/base/lum/files/TownSet/12/bdl", loader.BuildQuery());
        Assert.IsTrue(Directory.Exists(folder));
    }

    [Test]
    public void TheSetAddressesAndTheListMembersAreTheServersLiterals()
    {
        var literals = ProtocolTables.Instance.Literals;
        Assert.AreEqual(literals["data_path"], DownloadPaths.DataPath);
        Assert.AreEqual(literals["data_separator"], DownloadPaths.Separator);
        Assert.AreEqual(literals["bundle_set_folder"], BundleSetLoader.SetFolder);
        Assert.AreEqual(literals["bundle_list_name"], BundleSetLoader.ListName);
        Assert.AreEqual(literals["bundle_size_member"], BundleFileEntry.SizeMember);
        Assert.AreEqual(literals["bundle_digest_member"], BundleFileEntry.DigestMember);
        Assert.AreEqual(21, BundleSetLoader.RequestTag.Length);
    }

    [Test]
    public void TheStorageCheckDoublesTheWholeListWithoutWrapping()
    {
        BundleFileList list = new BundleFileList();
        list.entries["a"] = new BundleFileEntry(1500000000, "00");
        Assert.IsFalse(BundleSetLoader.HasRoomFor(list, 1L << 30));
        Assert.IsFalse(BundleSetLoader.HasRoomFor(list, 2999999999L));
        Assert.IsTrue(BundleSetLoader.HasRoomFor(list, 3000000000L));
        list.entries["b"] = new BundleFileEntry(1500000000, "00");
        Assert.IsFalse(BundleSetLoader.HasRoomFor(list, 5999999999L));
        Assert.IsTrue(BundleSetLoader.HasRoomFor(list, 6000000000L));
        Assert.IsTrue(BundleSetLoader.HasRoomFor(new BundleFileList(), 0));
    }

    [Test]
    public void UnloadingAnEmptyCacheEndsAtOnce()
    {
        BundleSetLoader loader = new BundleSetLoader(NetSettingsKey.TownSet, folder);
        IEnumerator unload = loader.UnloadExcept(null);
        Assert.IsFalse(unload.MoveNext());
        Assert.IsFalse(BundleSetLoader.BatchUnloadRunning);
    }

    [Test]
    public void TheRootMakesTheFourSetsAndItsReleaseStopsAndEmptiesTheDownloadedOnes()
    {
        AppRoot root = AppRoot.Instance;
        Assert.IsTrue(root.Setup());
        BundleSetLoader[] loaders = { root.ModelLoader, root.IconLoader, root.LoaderB, root.LoaderC };
        Assert.AreEqual(new[] { NetSettingsKey.PackageSet, NetSettingsKey.TownSet, NetSettingsKey.CharaSet, NetSettingsKey.SoundSet },
                        loaders.Select(l => l.Kind).ToArray());
        Assert.AreEqual(new[] { GameConfig.GetStreamingPath(), GameConfig.GetPathA(), GameConfig.GetPathB(), GameConfig.GetPathC() },
                        loaders.Select(l => l.Folder).ToArray());
        Assert.AreEqual(new[] { true, false, false, false }, loaders.Select(l => l.Packaged).ToArray(), "only the shipped set is packaged");
        Assert.IsNotNull(root.MasterData);
        foreach (BundleSetLoader loader in loaders)
            loader.Busy = true;
        IEnumerator release = root.ReloadRoutine();
        Assert.IsTrue(root.ModelLoader.Busy, "nothing happens before the routine runs");
        Assert.IsFalse(release.MoveNext(), "nothing cached: the release ends in its first step");
        Assert.AreEqual(new[] { true, false, false, false }, loaders.Select(l => l.Busy).ToArray(), "the shipped set is left alone");
    }
}
