using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

namespace DurozBoot
{
    // The first steps of a start against the run's server, shared by the runs that boot the
    // game: the application root's services, the settings (through DUROZ_SETTINGS_ADDRESS), the
    // device login and the time sync. A step that fails is a line under the caller's prefix and
    // ends them with Failed set.
    public sealed class BootSteps
    {
        public const string DeviceId = "0123456789abcdef0123456789abcdef";

        readonly string prefix;
        public bool Failed;

        public BootSteps(string prefix)
        {
            this.prefix = prefix;
        }

        public IEnumerator All()
        {
            AppRoot root = AppRoot.Instance;
            if (!root.Initialized)
                root.Setup();
            NetSettings settings = root.Settings;
            settings.Download(null);
            while (settings.busy)
                yield return null;
            if (settings.failed)
            {
                Fail("the settings did not download");
                yield break;
            }
            bool answered = false;
            LoginRequest.Send("", DeviceId, (failed, response) => { Failed = failed; answered = true; });
            while (!answered)
                yield return null;
            if (Failed)
            {
                Fail("the device login failed");
                yield break;
            }
            // The sync reports no failure of its own: without a server time the offset stays.
            answered = false;
            LumRequestManager.Instance.SendCommand12(() => answered = true);
            while (!answered)
                yield return null;
        }

        sealed class TableSet : Lum.Net.MasterTableLoaderBase
        {
            readonly Lum.Net.MasterTableEntry[] tables;

            public TableSet(Type[] types)
            {
                tables = Array.ConvertAll(types, type => new Lum.Net.MasterTableEntry(type));
            }

            public override Lum.Net.MasterTableEntry[] GetTables()
            {
                return tables;
            }
        }

        // How many of the tables asked of Tables arrived; the download's result code.
        public int TablesFound;
        public int TableSetResult;

        // Brings these master tables down from the run's server into the game's master data.
        public IEnumerator Tables(params Type[] types)
        {
            TableSet set = new TableSet(types);
            Lum.Net.AbstractDownloader.ResultCode result = Lum.Net.AbstractDownloader.ResultCode.Success;
            set.Start(AppRoot.Instance.Settings, code => result = code);
            while (set.Busy)
                yield return null;
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new Lum.Net.MasterTableLoader();
            TablesFound = 0;
            TableSetResult = (int)result;
            foreach (Lum.Net.MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                foreach (Lum.Net.MasterTableEntry fetched in set.GetTables())
                    if (entry.name == fetched.name && fetched.table != null)
                    {
                        entry.table = fetched.table;
                        TablesFound++;
                    }
        }

        // Brings these bundle sets down; a set that fails is a line and ends them with Failed set.
        public IEnumerator Sets(params Lum.Net.BundleSetLoader[] loaders)
        {
            foreach (Lum.Net.BundleSetLoader loader in loaders)
            {
                Lum.Net.AbstractDownloader.ResultCode result = Lum.Net.AbstractDownloader.ResultCode.Success;
                loader.Start(AppRoot.Instance.Settings, code => result = code);
                while (loader.Busy)
                    yield return null;
                if (result != Lum.Net.AbstractDownloader.ResultCode.Success)
                {
                    Fail("a set did not download: " + (int)result);
                    yield break;
                }
            }
        }

        // A sound player with empty clip slots on the holder, as the game's screens expect one.
        public static void AddSounds(GameObject holder)
        {
            SoundPlayer sounds = holder.AddComponent<SoundPlayer>();
            sounds.SeClips = new AudioClip[10];
            sounds.LoopClips = new AudioClip[2];
            SoundPlayer.Instance = sounds;
        }

        public AbstractDownloader.ResultCode TablesResult;
        public AbstractDownloader.ResultCode TownSetResult;

        // After All: the run's master tables (the game's table list for these) and the town set,
        // as the start-up downloads them; each result is kept for the caller to report.
        public IEnumerator TablesAndTownSet(MasterTableLoader tables)
        {
            AppRoot.Instance.MasterData = tables;
            NetSettings settings = AppRoot.Instance.Settings;
            TablesResult = AbstractDownloader.ResultCode.Success;
            tables.Start(settings, code => TablesResult = code);
            while (tables.Busy)
                yield return null;
            TownSetResult = AbstractDownloader.ResultCode.Success;
            AppRoot.Instance.IconLoader.Start(settings, code => TownSetResult = code);
            while (AppRoot.Instance.IconLoader.Busy)
                yield return null;
        }

        public bool DownloadsDone
        {
            get { return TablesResult == AbstractDownloader.ResultCode.Success && TownSetResult == AbstractDownloader.ResultCode.Success; }
        }

        void Fail(string what)
        {
            Failed = true;
            Console.WriteLine(prefix + what);
        }
    }
}
