using System.Collections;
using Lum.Net;

// The application's shared data: one holder for the whole run.
public class AppRoot
{
    static AppRoot instance;

    public readonly NetSettings Settings = new NetSettings();

    // Made by Setup, once, before the first use of the downloads.
    public BundleSetLoader ModelLoader;
    public BundleSetLoader IconLoader;
    public BundleSetLoader LoaderB;
    public BundleSetLoader LoaderC;
    public Lum.Net.MasterTableLoader MasterData;
    public bool Initialized;

    public static AppRoot Instance
    {
        get
        {
            if (instance == null)
                instance = new AppRoot();
            return instance;
        }
    }

    public bool Setup()
    {
        ModelLoader = new BundleSetLoader(NetSettingsKey.PackageSet, GameConfig.GetStreamingPath(), true);
        IconLoader = new BundleSetLoader(NetSettingsKey.TownSet, GameConfig.GetPathA());
        LoaderB = new BundleSetLoader(NetSettingsKey.CharaSet, GameConfig.GetPathB());
        LoaderC = new BundleSetLoader(NetSettingsKey.SoundSet, GameConfig.GetPathC());
        MasterData = new Lum.Net.MasterTableLoader();
        Initialized = true;
        return true;
    }

    // Stops every download, then frees the downloaded sets' bundles one set after the other; the
    // shipped models stay loaded.
    public IEnumerator ReloadRoutine()
    {
        BundleSetLoader[] downloaded = { IconLoader, LoaderB, LoaderC };
        foreach (BundleSetLoader loader in downloaded)
        {
            if (loader != null)
                loader.Cancel();
        }
        if (MasterData != null)
            MasterData.Cancel();
        foreach (BundleSetLoader loader in downloaded)
        {
            if (loader == null)
                continue;
            IEnumerator unload = loader.UnloadExcept(null);
            while (unload.MoveNext())
                yield return unload.Current;
        }
    }
}
