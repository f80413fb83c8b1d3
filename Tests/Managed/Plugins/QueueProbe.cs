using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the game's request queue for the hosted tests: requests sent by command number with
    // recorded callbacks, the connection requests the queue made, the settings, the clock, the
    // dialogs a player answers and the scene changes.
    public static class QueueProbe
    {
        static readonly List<string> s_Callbacks = new List<string>();
        static readonly List<string> s_Connections = new List<string>();
        static readonly Dictionary<string, LumNetRequest> s_Requests = new Dictionary<string, LumNetRequest>();
        static bool s_Watching;
        static CultureInfo s_Culture;

        // The settings record with the server's address and the eight version numbers 11 to 18.
        public static void SetServer(string serverUrl)
        {
            if (serverUrl == null)
            {
                AppRoot.Instance.Settings.downloaded = null;
                return;
            }
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord {
                app_version = 30, server_url = serverUrl, key0_version = 11, key1_version = 12, key2_version = 13, key3_version = 14,
                key4_version = 15, key5_version = 16, key6_version = 17, key7_version = 18 };
        }

        public static void SetNotice(string text)
        {
            AppRoot.Instance.Settings.downloaded.notice_text = text;
        }

        public static void Watch()
        {
            VXNetConnectionManager connections = VXNetConnectionManager.Instance;
            if (s_Watching && connections != null)
                return;
            s_Watching = true;
            connections.RequestStarting += request => s_Connections.Add(
                request.Tag + " " + request.Priority + " " + request.Group + " " + request.Url);
        }

        public static void Reset()
        {
            s_Callbacks.Clear();
            s_Connections.Clear();
            s_Requests.Clear();
            s_Watching = false;
            DialogProbe.Reset();
            SceneNavigator.Instance.Changes.Clear();
            TextTable.Instance.Clear();
            TimeUtil.UnixSecondsForTesting = null;
            UICamera.inputEnabled = true;
            LumNetConfig.FrameCounter = 0;
            LoadingOverlay.HideBusyIcon();
            LoadingOverlay.Hide();
            LumNetDataStore.Instance.Clear();
            LumNetRequest.CurrentUserId = 0;
            LoginRequest.login_kind = 0;
            TimeUtil.ServerOffset = 0;
            if (s_Culture != null)
                Thread.CurrentThread.CurrentCulture = s_Culture;
        }

        // The device's culture until the next Reset.
        public static void SetCulture(string name)
        {
            if (s_Culture == null)
                s_Culture = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = new CultureInfo(name);
        }

        // A level of the build, loaded as a scene of the game is: it comes in on the next frame.
        public static void LoadLevel(string name)
        {
            Application.LoadLevel(name);
        }

        // The loaded level's name, and whether its own object came with it.
        public static string Level()
        {
            string name = Application.loadedLevelName;
            if (string.IsNullOrEmpty(name))
                return "<none>";
            return name + (GameObject.Find(name) != null ? "" : " (without its object)");
        }

        public static void ShowOverlay()
        {
            LoadingOverlay.Show();
        }

        public static void HideOverlay()
        {
            LoadingOverlay.Hide();
        }

        // A request of the command under a name; its callback is recorded as
        // "name failed=F response=R code=C".
        public static void Send(string name, int command, int flag)
        {
            LumNetRequest request = Make(name, command);
            request.Send((failed, response) => s_Callbacks.Add(
                name + " failed=" + failed + " response=" + (response != null) +
                (response != null ? " code=" + (int)response.GetResultCode() : "")), flag);
        }

        public static LumNetRequest Make(string name, int command)
        {
            LumNetRequest request = LumNetRequestTable.Create(command);
            s_Requests[name] = request;
            return request;
        }

        public static void SendWithRetry(string name, int command)
        {
            LumNetRequest request = Make(name, command);
            request.retry_confirm = true;
            request.Send((failed, response) => s_Callbacks.Add(name + " failed=" + failed + " response=" + (response != null)), 1000);
        }

        // A request of the command with the text parameters of the "name=value" lines.
        public static void SendWithTexts(string name, int command, string lines)
        {
            LumNetRequest request = Make(name, command);
            foreach (string line in lines.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries))
            {
                int equals = line.IndexOf('=');
                request.GetType().GetProperty(line.Substring(0, equals)).SetValue(request, line.Substring(equals + 1), null);
            }
            request.Send((failed, response) => s_Callbacks.Add(name + " failed=" + failed + " response=" + (response != null)), 1000);
        }

        // Command 33 with mode 2, or command 46 with the boost 2: both outside their limits.
        public static void SendInvalid(string name, int command)
        {
            LumNetRequest request = Make(name, command);
            foreach (string field in new[] { "mode_flag", "use_boost" })
            {
                System.Reflection.PropertyInfo property = request.GetType().GetProperty(field);
                if (property != null)
                    property.SetValue(request, Convert.ChangeType(2, property.PropertyType), null);
            }
            request.Send((failed, response) => s_Callbacks.Add(name + " failed=" + failed + " response=" + (response != null)), 1000);
        }

        public static string RequestState(string name)
        {
            LumNetRequest request = s_Requests[name];
            return "busy=" + request.busy + " failed=" + request.failed;
        }

        public static string TakeCallbacks()
        {
            string all = string.Join("\n", s_Callbacks.ToArray());
            s_Callbacks.Clear();
            return all;
        }

        public static string TakeConnections()
        {
            string all = string.Join("\n", s_Connections.ToArray());
            s_Connections.Clear();
            return all;
        }

        public static string Queue()
        {
            LumRequestManager manager = LumRequestManager.Instance;
            return "main=" + Names(manager.main_queue) + " pending=" + Names(manager.pending_queue) + " busy=" + manager.busy;
        }

        static string Names(List<ReqInfo> entries)
        {
            List<string> names = new List<string>();
            foreach (ReqInfo entry in entries)
                names.Add(((int)entry.request.command).ToString());
            return string.Join(",", names.ToArray());
        }

        public static string Header()
        {
            object value = VXNetConnectionManager.Instance.Headers["X-LumAgent"];
            return value == null ? "<none>" : value.ToString();
        }

        public static void SetClock(long unixSeconds)
        {
            TimeUtil.UnixSecondsForTesting = unixSeconds;
        }

        public static void SetText(string key, string text)
        {
            TextTable.Instance.Set(key, text);
        }

        public static void SetLastStamp(long stamp)
        {
            LumRequestManager.Instance.LastStamp = stamp;
        }

        public static string LastStamp()
        {
            return LumRequestManager.Instance.LastStamp.ToString(CultureInfo.InvariantCulture);
        }

        public static void SetPassThrough(bool on)
        {
            LumRequestManager.Instance.PassThrough = on;
        }

        public static void SetSaveEnabled(bool on)
        {
            LumRequestManager.Instance.SaveEnabled = on;
        }

        public static string SaveEnabled()
        {
            return LumRequestManager.Instance.SaveEnabled.ToString();
        }

        public static void SignIn()
        {
            LoginRequest.login_kind = 1;
        }

        public static void SyncTime(string name)
        {
            LumRequestManager.Instance.SendCommand12(() => s_Callbacks.Add(name + " done overlay=" + LoadingOverlay.IsShown));
        }

        public static string ServerOffset()
        {
            return TimeUtil.ServerOffset.ToString();
        }

        public static void DropOtherUsers(int userId)
        {
            LumRequestManager.Instance.DropOtherUsers((uint)userId);
        }

        public static void SetUser(int userId)
        {
            LumNetRequest.CurrentUserId = (uint)userId;
        }

        public static string Dialog()
        {
            return DialogProbe.Latest();
        }

        public static void CloseDialog()
        {
            DialogProbe.Close();
        }

        public static void AnswerDialog(bool yes)
        {
            DialogProbe.Answer(yes);
        }

        public static string Scenes()
        {
            return string.Join(",", SceneNavigator.Instance.Changes.ToArray()) + " input=" + UICamera.inputEnabled +
                   " saving=" + LumRequestManager.Instance.SaveEnabled;
        }

        public static string BusyIcon()
        {
            return "icon=" + LoadingOverlay.IsBusyIconShown + " counter=" + LumNetConfig.FrameCounter;
        }

        // Every connection goes, none completes: the case's objects can go.
        public static void CloseConnections()
        {
            if (VXNetConnectionManager.Instance != null)
                VXNetConnectionManager.Instance.CancelAll();
        }

        public static int FreeSlots()
        {
            return VXNetConnectionManager.Instance.FreeSlots;
        }

        public static void RestartQueue()
        {
            LumRequestManager.Instance.RestartQueue();
        }

        public static void Pause(bool paused)
        {
            LumRequestManager.Instance.SendMessage("OnApplicationPause", paused);
        }

        public static void Quit()
        {
            LumRequestManager.Instance.SendMessage("OnApplicationQuit");
        }

        public static bool IsPastDeadline()
        {
            return LumNetRequestTable.Create(12).IsPastDeadline();
        }
    }
}
