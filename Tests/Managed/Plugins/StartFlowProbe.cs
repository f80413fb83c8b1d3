using System;
using System.Collections.Generic;
using System.IO;
using RivizAdudiv;

namespace DurozTests
{
    // The first road to the game server for the hosted tests: the settings download, the login,
    // the saved request queue. The queue itself is driven through QueueProbe.
    public static class StartFlowProbe
    {
        static readonly List<string> s_Log = new List<string>();
        static LumNetRequest s_Login;

        public static void Reset()
        {
            s_Log.Clear();
            s_Login = null;
            NetSettings settings = AppRoot.Instance.Settings;
            settings.downloaded = null;
            settings.table = null;
            settings.failed = settings.network_error = settings.busy = false;
            LoginRequest.login_kind = 0;
            LoginRequest.login_time = 0;
        }

        public static void Download()
        {
            AppRoot.Instance.Settings.Download(failed => s_Log.Add("settings failed=" + failed));
        }

        public static string Settings()
        {
            NetSettings settings = AppRoot.Instance.Settings;
            return "busy=" + settings.busy + " failed=" + settings.failed + " network=" + settings.network_error +
                   " server=" + (settings.GetServerUrl() ?? "<none>") + " notice=" + (settings.GetNoticeText() ?? "<none>");
        }

        public static void Login(string gameCenterId, string deviceId)
        {
            s_Login = LoginRequest.Send(gameCenterId, deviceId, (failed, response) => s_Log.Add("login failed=" + failed +
                " user=" + (response != null && response.GetHeader() != null ? response.GetHeader().header_value_1.ToString() : "<none>")));
        }

        public static string LoginState()
        {
            return "kind=" + LoginRequest.login_kind + " time=" + LoginRequest.login_time + " busy=" + (s_Login != null && s_Login.busy);
        }

        public static void LoginWithText(string text)
        {
            s_Login = LoginRequest.SendText(text, (failed, response) => s_Log.Add("text login failed=" + failed));
        }

        // The command of the request Resend sent, "<none>" when it sent nothing.
        public static string Resend()
        {
            LumNetRequest request = LoginRequest.Resend(null);
            return request == null ? "<none>" : ((int)request.command).ToString();
        }

        public static string Expired()
        {
            return LoginRequest.IsSessionExpired().ToString();
        }

        public static string DeviceTexts()
        {
            return Application.systemLanguage + " " + iPhone.generation;
        }

        public static string TakeLog()
        {
            string all = string.Join("\n", s_Log.ToArray());
            s_Log.Clear();
            return all;
        }

        public static string ServerNow()
        {
            return TimeUtil.GetServerNow().ToString();
        }

        public static string SavedQueuePath()
        {
            return LumRequestManager.GetSavedQueuePath();
        }

        public static string LoadSavedQueue()
        {
            return LumRequestManager.Instance.LoadSavedQueue().ToString();
        }

        // The restored entries: command, sequence, flag and user of each.
        public static string Pending()
        {
            List<string> entries = new List<string>();
            foreach (ReqInfo entry in LumRequestManager.Instance.pending_queue)
                entries.Add((int)entry.request.command + "#" + entry.sequence + "/" + entry.flag + "/u" + entry.request.user_id);
            return string.Join(",", entries.ToArray());
        }

        // The saved queue file in base64, "<none>" without one.
        public static string SavedQueue()
        {
            string path = LumRequestManager.GetSavedQueuePath();
            return File.Exists(path) ? Convert.ToBase64String(File.ReadAllBytes(path)) : "<none>";
        }

        public static void WriteSavedQueue(string base64)
        {
            File.WriteAllBytes(LumRequestManager.GetSavedQueuePath(), Convert.FromBase64String(base64));
        }

        // Damage of the kinds a killed writer, another build or another program leaves.
        public static void DamageSavedQueue(string how)
        {
            string path = LumRequestManager.GetSavedQueuePath();
            byte[] key = System.Text.Encoding.UTF8.GetBytes(GameConfig.QueueKeyText);
            byte[] data = File.Exists(path) ? File.ReadAllBytes(path) : new byte[0];
            switch (how)
            {
                case "truncated":
                    Array.Resize(ref data, data.Length - 5);
                    break;
                case "other_key":
                    data = CryptoUtil.DesEncrypt(System.Text.Encoding.UTF8.GetBytes("Zz9#kQ4w"), CryptoUtil.DesDecrypt(key, data));
                    break;
                case "not_array":
                    data = CryptoUtil.DesEncrypt(key, new MsgPackPacker().Pack("a text"));
                    break;
                case "command_139":
                    data = CryptoUtil.DesEncrypt(key, new MsgPackPacker().Pack(new object[] { 139, new object[0] }));
                    break;
                case "short_form":
                    data = CryptoUtil.DesEncrypt(key, new MsgPackPacker().Pack(new object[] { 42, new object[] { 0, 0, 0 } }));
                    break;
            }
            File.WriteAllBytes(path, data);
        }

        public static void SaveQueue()
        {
            LumRequestManager.Instance.SaveQueue();
        }

        public static void DeleteSavedQueue(bool force)
        {
            LumRequestManager.Instance.DeleteSavedQueue(force);
        }

        // The main list's entry at index also in the pending list, as a failed transfer leaves it.
        public static void ShelveMain(int index)
        {
            LumRequestManager.Instance.Shelve(LumRequestManager.Instance.main_queue[index]);
        }

        // One more element after the file's pairs.
        public static void AppendOddElement()
        {
            string path = LumRequestManager.GetSavedQueuePath();
            byte[] key = System.Text.Encoding.UTF8.GetBytes(GameConfig.QueueKeyText);
            object[] items = MsgPackHelper.UnpackArray(CryptoUtil.DesDecrypt(key, File.ReadAllBytes(path)));
            object[] longer = new object[items.Length + 1];
            items.CopyTo(longer, 0);
            longer[items.Length] = 42;
            File.WriteAllBytes(path, CryptoUtil.DesEncrypt(key, new MsgPackPacker().Pack(longer)));
        }

        public static string Overlay()
        {
            return LoadingOverlay.IsShown.ToString();
        }

        // A parameter of the first pending request.
        public static string PendingValue(string name)
        {
            LumNetRequest request = LumRequestManager.Instance.pending_queue[0].request;
            return Convert.ToString(request.GetType().GetProperty(name).GetValue(request, null));
        }

        public static string SequenceCounter()
        {
            return LumRequestManager.Instance.sequence_counter.ToString();
        }
    }
}
