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
