using System.Collections.Generic;
using System.IO;
using System.Linq;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The restart loader, the settings screen, the two spawners and the service test screen over
    // a scene the probe makes: a held request queue, a text table of the case's texts, a sound
    // player; the case's home is a temporary folder.
    public static class RestartSettingsProbe
    {
        public const uint UserId = 77;
        static GameObject s_Root;
        static HeldRequestQueue s_Queue;
        static RestartLoader s_Restart;
        static SettingsScreen s_Settings;
        static GameObject s_Service;
        static readonly List<string> s_Log = new List<string>();

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        public static void Reset(TextAsset texts)
        {
            Drop();
            UICamera.inputEnabled = true;
            LumNetDataStore.Instance.Clear();
            UserData.Code12Data = null;
            LumNetRequest.CurrentUserId = 0;
            LoginRequest.login_kind = 0;
            SceneNavigator.Instance.Changes.Clear();
            DialogProbe.Reset();
            foreach (string key in new[] { SettingsScreen.MusicOffKey, SettingsScreen.LocalOffKey, SettingsScreen.PushOffKey })
                PlayerPrefs.DeleteKey(key);
            UISound.SetVolume(1.0f);
            s_Log.Clear();
            Application.RegisterLogCallback((message, trace, type) => s_Log.Add(message));
            s_Root = new GameObject("RestartSettings");
            s_Queue = new HeldRequestQueue(s_Root);
            Child("texts", s_Root).AddComponent<TextTable>().Load(texts);
            GameObject sounds = Child("sounds", s_Root);
            SoundPlayer.Instance = sounds.AddComponent<SoundPlayer>();
            SoundPlayer.Instance.SeClips = new AudioClip[1];
        }

        public static void Drop()
        {
            Application.RegisterLogCallback(null);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Service != null)
                Object.DestroyImmediate(s_Service);
            foreach (string name in new[] { OneShotRequestRunner.ObjectName, LUMTwitter.ObjectName, LUMFacebook.ObjectName, LUMGameCenter.ObjectName })
            {
                GameObject found;
                while ((found = GameObject.Find(name)) != null)
                    Object.DestroyImmediate(found);
            }
            LoadingOverlay.Hide();
            s_Root = null;
        }

        public static string Queued()
        {
            return string.Join(" ", s_Queue.Requests().Select(r =>
            {
                DeviceTokenRequest token = r as DeviceTokenRequest;
                return token != null ? "128(" + token.device_token + "|" + token.language + "|" + token.notify_enabled + ")" : ((int)r.command).ToString();
            }).ToArray());
        }

        public static void Answer(bool succeeded)
        {
            s_Queue.Answer(succeeded);
        }

        // The login's reply: the user id, and a login status record at tutorial stage 7.
        public static void AnswerLogin(bool succeeded, int resultCode)
        {
            result_info header = new result_info { result_code = (int)ServerResultText.GetServerCode((ServerResultCode)resultCode), header_value_1 = UserId };
            Dictionary<ServerClassCode, IMsgPack> records = new Dictionary<ServerClassCode, IMsgPack>();
            records[ServerClassCode.TitleNumbers] = new LumNetMsg52 { class_code = 12, value_1 = 1, value_2 = 7, value_3 = 5000, value_4 = 0 };
            s_Queue.Answer(succeeded, new LumNetResponse(header, records));
        }

        // The stored login kind, with the values a login of that kind kept.
        public static void SetLogin(int kind)
        {
            LoginRequest.login_kind = kind;
            LoginRequest.stored_game_center_id = "gc";
            LoginRequest.stored_device_id = "0123456789abcdef0123456789abcdef";
            LoginRequest.stored_login_text = "login text";
        }

        // A background request of the player and one of another player saved as a pause saves them.
        public static void SaveQueue()
        {
            LumRequestManager manager = s_Queue.Manager;
            manager.SaveEnabled = true;
            foreach (uint user in new[] { UserId, UserId + 1 })
            {
                LumNetRequest.CurrentUserId = user;
                LumNetRequestTable.Create((int)LumNetCommand.CompleteConstruction).Send(null, 1000);
            }
            LumNetRequest.CurrentUserId = 0;
            manager.SaveQueue();
            manager.main_queue.Clear();
            manager.pending_queue.Clear();
            manager.SaveEnabled = false;
        }

        public static void StartRestart()
        {
            StartRestartWith(true);
        }

        public static void StartRestartWith(bool holder)
        {
            GameObject screen = Child("restart", s_Root);
            screen.SetActive(false);
            if (holder)
                screen.AddComponent<NetCommandHolder>();
            s_Restart = screen.AddComponent<RestartLoader>();
            s_Restart.gauge = Child("gauge", screen).transform;
            screen.SetActive(true);
        }

        public static float Gauge()
        {
            return s_Restart.gauge.localScale.x;
        }

        public static string Restart()
        {
            LumRequestManager manager = s_Queue.Manager;
            return "scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray()) + " input " + UICamera.inputEnabled
                   + " user " + LumNetRequest.CurrentUserId + " stage " + (UserData.Code12Data != null ? UserData.Code12Data.value_2.ToString() : "none")
                   + " save " + manager.SaveEnabled + " pass " + manager.PassThrough + " runner " + (GameObject.Find(OneShotRequestRunner.ObjectName) != null)
                   + " queue " + s_Restart.queueDone + "/" + s_Restart.queueTotal + " steps " + s_Restart.stepsDone;
        }

        public static void SetPreference(string key, int value)
        {
            PlayerPrefs.SetInt(key, value);
        }

        public static int Preference(string key)
        {
            return PlayerPrefs.HasKey(key) ? PlayerPrefs.GetInt(key) : -1;
        }

        public static void SetVolume(float volume)
        {
            UISound.SetVolume(volume);
        }

        static UIToggleControl Toggle(GameObject screen, string name, string handler)
        {
            UIToggleControl toggle = Child(name, screen).AddComponent<UIToggleControl>();
            toggle.receiver = screen;
            toggle.messageName = handler;
            return toggle;
        }

        static SysFontLabel Label(GameObject screen, string name)
        {
            SysFontLabel label = Child(name, screen).AddComponent<SysFontLabel>();
            label.SetText("as placed");
            return label;
        }

        public static void OpenSettings()
        {
            GameObject screen = Child("settings", s_Root);
            screen.SetActive(false);
            s_Settings = screen.AddComponent<SettingsScreen>();
            s_Settings.musicToggle = Toggle(screen, "music", "OnMusicToggle");
            s_Settings.facebookToggle = Toggle(screen, "facebook", "OnFacebookToggle");
            s_Settings.twitterToggle = Toggle(screen, "twitter", "OnTwitterToggle");
            s_Settings.pushToggle = Toggle(screen, "push", "OnPushToggle");
            s_Settings.localNotificationToggle = Toggle(screen, "local", "OnLocalNotificationToggle");
            s_Settings.soundEffectToggle = Toggle(screen, "sound", "OnSoundEffectToggle");
            s_Settings.musicLabel = Label(screen, "musicLabel");
            s_Settings.pushLabel = Label(screen, "pushLabel");
            s_Settings.localNotificationLabel = Label(screen, "localLabel");
            s_Settings.soundEffectLabel = Label(screen, "soundLabel");
            s_Settings.captionA = Label(screen, "captionA");
            s_Settings.captionB = Label(screen, "captionB");
            s_Settings.captionC = Label(screen, "captionC");
            screen.SetActive(true);
        }

        static string Describe(UIToggleControl toggle, SysFontLabel label)
        {
            return (toggle.GetChecked() ? "on" : "off") + (toggle.enabled ? "" : "/disabled") + (toggle.receiver == null ? "/unwired" : "")
                   + (label != null ? " '" + label.GetText() + "'" : "");
        }

        public static string Settings()
        {
            SettingsScreen s = s_Settings;
            return "music " + Describe(s.musicToggle, s.musicLabel) + "; sound " + Describe(s.soundEffectToggle, s.soundEffectLabel)
                   + "; local " + Describe(s.localNotificationToggle, s.localNotificationLabel) + "; push " + Describe(s.pushToggle, s.pushLabel)
                   + "; facebook " + Describe(s.facebookToggle, null) + "; twitter " + Describe(s.twitterToggle, null)
                   + "; captions " + s.captionA.GetText() + "," + s.captionB.GetText() + "," + s.captionC.GetText()
                   + "; input " + UICamera.inputEnabled + " mute " + SoundPlayer.Instance.Mute + " volume " + UISound.GetVolume();
        }

        // The player switches a toggle, as a tap does.
        public static void Switch(string name, bool on)
        {
            s_Settings.transform.Find(name).GetComponent<UIToggleControl>().SetChecked(on);
        }

        public static bool Input()
        {
            return UICamera.inputEnabled;
        }

        public static void Tap(string name)
        {
            s_Settings.transform.Find(name).gameObject.SendMessage("Tapped");
        }

        public static void Press(string handler)
        {
            s_Settings.SendMessage(handler);
        }

        public static int SocialObjects()
        {
            return Object.FindObjectsOfType(typeof(SocialSignInComponent)).Length;
        }

        // The sign-in components not yet started report failure, as one whose service failed does.
        public static int FailSocial()
        {
            Object[] found = Object.FindObjectsOfType(typeof(SocialSignInComponent));
            foreach (SocialSignInComponent c in found)
                c.HasFailed = true;
            return found.Length;
        }

        // Three files in each of the three data folders (A: 3, B: none, C: 1 when asked), one
        // beside them, and the cached settings file.
        public static void MakeDataFiles(int inA, int inC)
        {
            foreach (var folder in new[] { new { path = GameConfig.GetPathA(), count = inA }, new { path = GameConfig.GetPathC(), count = inC } })
            {
                Directory.CreateDirectory(folder.path);
                for (int i = 0; i < folder.count; i++)
                    File.WriteAllText(folder.path + "/file" + i, "data");
            }
            File.WriteAllText(GameConfig.GetCacheFolder() + "/beside", "kept");
            File.WriteAllText(new NetSettings().CachePath, "settings");
        }

        public static string DataFiles()
        {
            string[] folders = { GameConfig.GetPathA(), GameConfig.GetPathB(), GameConfig.GetPathC() };
            return string.Join(" ", folders.Select(f => Directory.Exists(f) ? Directory.GetFiles(f).Length.ToString() : "none").ToArray())
                   + " beside " + File.Exists(GameConfig.GetCacheFolder() + "/beside") + " settings " + File.Exists(new NetSettings().CachePath)
                   + " overlay " + LoadingOverlay.IsShown + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        // A spawner of the kind ("status" or "child") under a new object; the placed children's names.
        public static string Spawn(string kind, int fifth)
        {
            UserData.Code12Data = fifth < 0 ? null : new LumNetMsg52 { class_code = 12, value_4 = fifth };
            GameObject prefabs = Child("prefabs", s_Root);
            prefabs.SetActive(false);
            GameObject holder = Child("holder", s_Root);
            if (kind == "status")
            {
                StatusVariantSpawner spawner = holder.AddComponent<StatusVariantSpawner>();
                spawner.defaultPrefab = Child("default", prefabs);
                spawner.variantPrefab = Child("variant", prefabs);
            }
            else
                holder.AddComponent<ChildPrefabSpawner>().prefab = Child("single", prefabs);
            return "";
        }

        public static string Spawned()
        {
            Transform holder = s_Root.transform.Find("holder");
            return string.Join(",", holder.Cast<Transform>().Select(c => c.name).ToArray());
        }

        public static void LoadLevel(string name)
        {
            Application.LoadLevel(name);
        }

        // What the content's scene holds of its screen, once loaded; "" before.
        public static string SceneShape(string name)
        {
            if (Application.loadedLevelName != name)
                return "";
            SettingsScreen settings = (SettingsScreen)Object.FindObjectOfType(typeof(SettingsScreen));
            if (settings != null)
            {
                UIToggleControl[] toggles = { settings.musicToggle, settings.soundEffectToggle, settings.localNotificationToggle, settings.pushToggle,
                                              settings.facebookToggle, settings.twitterToggle };
                SysFontLabel[] labels = { settings.musicLabel, settings.soundEffectLabel, settings.localNotificationLabel, settings.pushLabel,
                                          settings.captionA, settings.captionB, settings.captionC };
                return "toggles " + toggles.Count(t => t != null) + " to the screen " + toggles.Count(t => t != null && t.messageName.StartsWith("On"))
                       + " labels " + labels.Count(l => l != null) + " opening " + (settings.openingAnimation != null)
                       + " badges " + settings.transform.GetComponentsInChildren<Transform>().Count(t => t.name.StartsWith("Badge")) + " caption " + settings.captionA.GetText();
            }
            RestartLoader restart = (RestartLoader)Object.FindObjectOfType(typeof(RestartLoader));
            if (restart != null)
                return "loader " + (restart.GetComponent<NetCommandHolder>() != null) + " gauge " + (restart.gauge != null ? restart.gauge.name : "none");
            NameEntryScreen names = (NameEntryScreen)Object.FindObjectOfType(typeof(NameEntryScreen));
            if (names != null)
                return "name " + (names.nameInput != null) + " second " + (names.secondInput != null)
                       + " alt '" + names.nameInput.label.GetComponent<SysFontLabel>().GetFontNameAlt() + "'";
            ServiceTestScreen service = (ServiceTestScreen)Object.FindObjectOfType(typeof(ServiceTestScreen));
            if (service != null)
                return "buttons " + service.GetComponentsInChildren<ButtonMessageSender>().Count(b => b.target == service.gameObject);
            return "no screen";
        }

        public static bool Reachable()
        {
            return NetUtil.IsReachable();
        }

        public static void OpenServiceTest()
        {
            s_Service = new GameObject("ServiceTest");
            s_Service.AddComponent<ServiceTestScreen>();
        }

        public static void Service(string handler)
        {
            s_Service.SendMessage(handler);
        }

        public static bool ServiceOpen()
        {
            return s_Service != null;
        }

        // The sign-in components the last handlers made, with their modes; they are removed.
        public static string TakeSocial()
        {
            List<string> found = new List<string>();
            foreach (LUMTwitter c in Object.FindObjectsOfType(typeof(LUMTwitter)))
                found.Add("twitter " + (int)c.CurrentMode + (c.TweetText != null ? " '" + c.TweetText + "'" : ""));
            foreach (LUMFacebook c in Object.FindObjectsOfType(typeof(LUMFacebook)))
                found.Add("facebook " + (int)c.CurrentMode + (c.ShareText != null ? " '" + c.ShareText + "'" : ""));
            foreach (LUMGameCenter c in Object.FindObjectsOfType(typeof(LUMGameCenter)))
                found.Add("game center " + (int)c.CurrentMode);
            foreach (SocialSignInComponent c in Object.FindObjectsOfType(typeof(SocialSignInComponent)))
                Object.DestroyImmediate(c.gameObject);
            return string.Join(", ", found.ToArray());
        }

        // The logged lines that begin with the text, joined by " | ".
        public static string Logged(string prefix)
        {
            return string.Join(" | ", s_Log.Where(l => l.StartsWith(prefix)).ToArray());
        }

        public static void PrepareSaveData()
        {
            SaveDataStore.CreateNew(0);
        }

        public static int SavedEntries()
        {
            return SaveDataStore.Data.Accounts.GetItems().Count;
        }

        public static void ForgetSaveData()
        {
            SaveDataStore.Data = new SaveData();
        }
    }
}
