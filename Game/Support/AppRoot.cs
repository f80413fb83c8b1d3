using System.Collections;
using Lum.Net;
using RivizAdudiv;

// The behaviour that holds the game's long-lived services: the scene navigator, the server
// settings, the four asset loaders and the master data. It saves the local data when the
// application pauses.
public class AppRoot : MonoBehaviour
{
    static AppRoot instance;

    public SceneNavigator Navigator;
    public NetSettings Settings;
    // Made by Setup, once, before the first use of the downloads.
    public BundleSetLoader ModelLoader;
    public BundleSetLoader IconLoader;
    public BundleSetLoader LoaderB;
    public BundleSetLoader LoaderC;
    public MasterTableLoader MasterData;
    public bool Initialized;

    // The registered root. Code that asks before the start-up scene's root woke (and code run
    // without any scene, as the network layer's tests are) gets a root bound to no object; the
    // scene's root takes its services over when it wakes.
    public static AppRoot Instance
    {
        get
        {
            if (ReferenceEquals(instance, null))
            {
                AppRoot detached = new AppRoot();
                detached.MakeServices();
                instance = detached;
            }
            return instance;
        }
        set { instance = value; }
    }

    // One master table of the root's master data; null before the data or without the table.
    public static T MasterTable<T>() where T : class
    {
        MasterTableLoader master = Instance.MasterData;
        return master != null ? master.Get<T>() : null;
    }

    // Kept across level loads, as the start-up scene's root must be. A root that wakes while
    // another is registered carries on with that one's services; a live earlier root (the boot
    // scene's) goes with its object, so the request layer it carries is not kept twice. The
    // root is ready once its loaders exist: the boot scene waits for that.
    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        AppRoot earlier = instance;
        if (!ReferenceEquals(earlier, null) && !ReferenceEquals(earlier, this))
        {
            TakeServicesOf(earlier);
            if (earlier != null)
                Destroy(earlier.gameObject);
        }
        else
            MakeServices();
        instance = this;
        if (!Initialized)
            Setup();
    }

    void OnDestroy()
    {
        if (ReferenceEquals(instance, this))
            instance = null;
    }

    void MakeServices()
    {
        Navigator = new SceneNavigator();
        // The settings read their cached file when made.
        Settings = new NetSettings();
    }

    void TakeServicesOf(AppRoot earlier)
    {
        Navigator = earlier.Navigator;
        Settings = earlier.Settings;
        ModelLoader = earlier.ModelLoader;
        IconLoader = earlier.IconLoader;
        LoaderB = earlier.LoaderB;
        LoaderC = earlier.LoaderC;
        MasterData = earlier.MasterData;
        Initialized = earlier.Initialized;
    }

    public bool Setup()
    {
        ModelLoader = new BundleSetLoader(NetSettingsKey.PackageSet, GameConfig.GetStreamingPath(), true);
        IconLoader = new BundleSetLoader(NetSettingsKey.TownSet, GameConfig.GetPathA());
        LoaderB = new BundleSetLoader(NetSettingsKey.CharaSet, GameConfig.GetPathB());
        LoaderC = new BundleSetLoader(NetSettingsKey.SoundSet, GameConfig.GetPathC());
        MasterData = new MasterTableLoader();
        Initialized = true;
        return true;
    }

    void OnApplicationPause(bool paused)
    {
        if (paused)
            SaveDataStore.Save();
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
