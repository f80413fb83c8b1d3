using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using CorvanVX.Duroz.Net;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Drives the application root's bundle set loaders for their hosted tests and records, with
    // the frame number, their callbacks, their loads and unloads and the requests they queued.
    public static class BundleSetProbe
    {
        static readonly List<string> s_Events = new List<string>();
        // The main assets the loads handed out, as a screen would keep them.
        static readonly List<Object> s_Taken = new List<Object>();
        static bool s_Watching;

        public static void Reset()
        {
            s_Events.Clear();
            s_Taken.Clear();
            AppRoot.Instance.Setup();
            if (!s_Watching && VXNetConnectionManager.Instance != null)
            {
                VXNetConnectionManager.Instance.RequestStarting += info => Add("request " + info.Tag + " " + info.Group + " " + info.Priority + " " + info.Url);
                s_Watching = true;
            }
        }

        static void Add(string text)
        {
            s_Events.Add(Time.frameCount + " " + text);
        }

        public static BundleSetLoader Loader(int kind)
        {
            AppRoot root = AppRoot.Instance;
            switch (kind)
            {
                case 2: return root.ModelLoader;
                case 5: return root.IconLoader;
                case 3: return root.LoaderB;
                case 7: return root.LoaderC;
            }
            throw new ArgumentException("no loader of kind " + kind);
        }

        static NetSettingsRecord Record(string dataUrl, int kind, int version)
        {
            NetSettingsRecord record = new NetSettingsRecord();
            record.data_url = dataUrl;
            switch (kind)
            {
                case 2: record.key2_version = version; break;
                case 3: record.key3_version = version; break;
                case 5: record.key5_version = version; break;
                case 7: record.key7_version = version; break;
            }
            // Another key's version differs: only the loader's key decides.
            record.key0_version = version + 1;
            return record;
        }

        static Action<AbstractDownloader.ResultCode> Callback(int kind)
        {
            return result => Add("callback " + kind + " " + (int)result + " busy=" + Loader(kind).Busy);
        }

        // Settings downloaded with the version and the data URL, beside a stored record of the
        // other version.
        public static void Start(int kind, string dataUrl, int version, int storedVersion)
        {
            NetSettings settings = new NetSettings();
            settings.downloaded = Record(dataUrl, kind, version);
            settings.cached = Record(dataUrl, kind, storedVersion);
            Loader(kind).Start(settings, Callback(kind));
        }

        public static void Cancel(int kind)
        {
            Loader(kind).Cancel();
        }

        public static string TakeEvents()
        {
            string all = string.Join("\n", s_Events.ToArray());
            s_Events.Clear();
            return all;
        }

        // "busy=False done=2/2 result=0 progress=1 items=<hashed name>:1,..."
        public static string State(int kind)
        {
            BundleSetLoader loader = Loader(kind);
            return "busy=" + loader.Busy + " done=" + loader.DoneCount + "/" + loader.TotalCount + " result=" + (int)loader.Result +
                   " progress=" + loader.GetTotalProgress().ToString(CultureInfo.InvariantCulture) + " items=" +
                   string.Join(",", loader.Items.Select(i => i.name + ":" + i.progress.ToString(CultureInfo.InvariantCulture)).ToArray());
        }

        public static string Folder(int kind)
        {
            return Loader(kind).Folder;
        }

        public static void SetFolder(int kind, string folder)
        {
            Loader(kind).Folder = folder;
        }

        public static string HashName(string name)
        {
            return TextUtil.HashName(name);
        }

        // The loaders' kinds, folders and packaged flags in the root's order, one line each.
        public static string Loaders()
        {
            return string.Join("\n", new[] { 2, 5, 3, 7 }.Select(k => (int)Loader(k).Kind + " " + Loader(k).Packaged + " " + Loader(k).Folder).ToArray());
        }

        public static void Load(int kind, string name)
        {
            Loader(kind).LoadAsset(name, (asset, error) =>
            {
                if (asset != null)
                    s_Taken.Add(asset);
                Add("loaded " + kind + " " + name + " " + (asset != null ? asset.GetType().Name + ":" + asset.name : "null") + " error=" + error);
            });
        }

        public static int FrameCount()
        {
            return Time.frameCount;
        }

        // Each asset handed out so far: its name and whether it is still alive.
        public static string Taken()
        {
            return string.Join(",", s_Taken.Select(a => (a != null ? a.name + ":alive" : "gone")).ToArray());
        }

        public static int BundleObjects()
        {
            return Resources.FindObjectsOfTypeAll(typeof(AssetBundle)).Length;
        }

        public static string Flags()
        {
            return "single=" + BundleSetLoader.SingleLoadRunning + " batch=" + BundleSetLoader.BatchUnloadRunning;
        }

        // The batch unload of the kind, keeping the names (comma-separated; null keeps none).
        public static void Unload(int kind, string keep)
        {
            ICollection<string> names = keep == null ? null : keep.Split(',');
            CoroutineHost.Run(Unloading(kind, names));
        }

        static IEnumerator Unloading(int kind, ICollection<string> keep)
        {
            Add("unload " + kind + " begins");
            IEnumerator unload = Loader(kind).UnloadExcept(keep);
            while (unload.MoveNext())
                yield return unload.Current;
            Add("unload " + kind + " ends");
        }

        // The batch unload's first step alone: true while it goes on.
        public static string UnloadStep(int kind)
        {
            return Loader(kind).UnloadExcept(null).MoveNext().ToString();
        }

        public static void Release()
        {
            CoroutineHost.Run(Releasing());
        }

        static IEnumerator Releasing()
        {
            IEnumerator release = AppRoot.Instance.ReloadRoutine();
            while (release.MoveNext())
                yield return release.Current;
            Add("released");
        }

        // The master data loader of the root on a new master version.
        public static void StartMaster(string dataUrl, int version)
        {
            NetSettings settings = new NetSettings();
            settings.downloaded = new NetSettingsRecord { data_url = dataUrl, key0_version = version };
            settings.cached = new NetSettingsRecord { data_url = dataUrl, key0_version = version - 1 };
            AppRoot.Instance.MasterData.Start(settings, result => Add("callback master " + (int)result));
        }

        public static string MasterBusy()
        {
            return AppRoot.Instance.MasterData.Busy.ToString();
        }
    }

    // A test scene's start-up: the settings from the settings server, then the sets of kinds 5,
    // 3 and 7 brought up to date one after the other, then the main asset of one bundle of each.
    public class BundleSetScene : MonoBehaviour
    {
        public static string[] BundleNames = new string[0];
        public static readonly List<string> Log = new List<string>();

        void Start()
        {
            StartCoroutine(Run());
        }

        IEnumerator Run()
        {
            AppRoot root = AppRoot.Instance;
            if (!root.Initialized)
                root.Setup();
            bool downloaded = false;
            root.Settings.Download(failed =>
            {
                Log.Add("settings failed=" + failed);
                downloaded = true;
            });
            while (!downloaded)
                yield return null;
            BundleSetLoader[] loaders = { root.IconLoader, root.LoaderB, root.LoaderC };
            foreach (BundleSetLoader loader in loaders)
            {
                BundleSetLoader started = loader;
                started.Start(root.Settings, result => Log.Add("set " + (int)started.Kind + " version " + started.Version + " result " + (int)result));
                while (started.Busy)
                    yield return null;
            }
            for (int i = 0; i < loaders.Length && i < BundleNames.Length; i++)
            {
                BundleSetLoader loader = loaders[i];
                string name = BundleNames[i];
                bool loaded = false;
                loader.LoadAsset(name, (asset, error) =>
                {
                    Log.Add("asset " + (int)loader.Kind + " " + name + " " + (asset != null ? asset.name : "null") + " error=" + error);
                    loaded = true;
                });
                while (!loaded)
                    yield return null;
            }
            Log.Add("done");
        }

        public static string TakeLog()
        {
            string all = string.Join("\n", Log.ToArray());
            Log.Clear();
            return all;
        }

        public static void Name(string first, string second, string third)
        {
            BundleNames = new[] { first, second, third };
        }
    }
}
