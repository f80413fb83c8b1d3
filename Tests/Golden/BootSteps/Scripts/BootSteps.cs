using System;
using System.Collections;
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

        void Fail(string what)
        {
            Failed = true;
            Console.WriteLine(prefix + what);
        }
    }
}
