using System;
using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The boot scene's parts over a scene the probe makes: a held request queue, a text table of
    // the case's texts, the design screen 960 x 640.
    public static class BootScreensProbe
    {
        static GameObject s_Root;
        static HeldRequestQueue s_Queue;
        static NetCommandHolder s_Loader;
        static NameEntryScreen s_Names;
        static LogConsole s_Console;
        static Component s_Overlay;
        static readonly List<string> s_Log = new List<string>();
        static readonly LumNetMsg73 s_Sentinel = new LumNetMsg73();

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
            ScreenSetup.DesignSize = new Vector2(960f, 640f);
            LumNetDataStore.Instance.Clear();
            UserData.Code12Data = null;
            UserData.Code1Data = s_Sentinel;
            LumNetRequest.CurrentUserId = 0;
            SceneNavigator.Instance.Changes.Clear();
            DialogProbe.Reset();
            MapManager.Instance = null;
            s_Log.Clear();
            s_Root = new GameObject("BootScreens");
            s_Queue = new HeldRequestQueue(s_Root);
            Child("texts", s_Root).AddComponent<TextTable>().Load(texts);
        }

        public static void Drop()
        {
            Application.RegisterLogCallback(null);
            foreach (GameObject go in new[] { s_Root, s_Overlay != null ? s_Overlay.gameObject : null })
                if (go != null)
                    Object.DestroyImmediate(go);
            foreach (string name in new[] { "default(Clone)", "notice(Clone)" })
            {
                GameObject spawned = GameObject.Find(name);
                if (spawned != null)
                    Object.DestroyImmediate(spawned);
            }
            s_Root = null;
            s_Overlay = null;
        }

        // The queued requests' commands, joined by spaces; 18 with its two texts.
        public static string Queued()
        {
            return string.Join(" ", s_Queue.Requests().Select(r =>
            {
                TextEntryRequest entry = r as TextEntryRequest;
                return entry != null ? "18(" + entry.text_value + "|" + entry.extra_text + ")" : ((int)r.command).ToString();
            }).ToArray());
        }

        public static void Answer(bool succeeded)
        {
            s_Queue.Answer(succeeded);
        }

        public static string Scenes()
        {
            return string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        public static bool InputOn()
        {
            return UICamera.inputEnabled;
        }

        // -1: no login status record.
        public static void SetStage(int stage)
        {
            UserData.Code12Data = stage < 0 ? null : new LumNetMsg52 { class_code = 12, value_1 = 1, value_2 = stage };
        }

        public static int MakeLoader()
        {
            s_Loader = Child("loader", s_Root).AddComponent<NetCommandHolder>();
            return s_Loader.Total;
        }

        public static void StartLoad()
        {
            s_Loader.StartLoad();
        }

        public static string Loader()
        {
            LumNetRequest failed = s_Loader.FailedRequest;
            return "done " + s_Loader.Done + " running " + s_Loader.Running + " failed " + (failed != null ? ((int)failed.command).ToString() : "none")
                   + " refreshed " + !ReferenceEquals(UserData.Code1Data, s_Sentinel);
        }

        // A notice record of that number and text; a negative number stores none.
        public static string SpawnNotice(int number, string text)
        {
            if (number >= 0)
                LumNetDataStore.Instance.latest[ServerClassCode.FriendListNote] = new LumNetMsg49 { class_code = 26, value_1 = (uint)number, text_2 = text };
            GameObject prefabs = Child("prefabs", s_Root);
            prefabs.SetActive(false);
            NoticePanelSpawner spawner = Child("spawner", s_Root).AddComponent<NoticePanelSpawner>();
            spawner.defaultPanelPrefab = Child("default", prefabs);
            spawner.defaultPanelPrefab.AddComponent<NoticePanel>().text = "left over";
            spawner.noticePanelPrefab = Child("notice", prefabs);
            spawner.noticePanelPrefab.AddComponent<NoticePanel>().shown = false;
            return "";
        }

        public static string Spawned()
        {
            List<string> found = new List<string>();
            foreach (string name in new[] { "default(Clone)", "notice(Clone)" })
            {
                GameObject spawned = GameObject.Find(name);
                if (spawned == null)
                    continue;
                NoticePanel panel = spawned.GetComponent<NoticePanel>();
                found.Add(name + " '" + panel.text + "' " + panel.shown + (spawned.transform.parent == null ? " root" : " parented"));
            }
            return string.Join("; ", found.ToArray());
        }

        // The whole-name words and the contained words, each joined by commas.
        public static void SetWords(string whole, string parts)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
            {
                if (entry.name == "MasterTable311")
                    entry.table = new MasterTable311 { rows = Words(whole).Select(w => new tm_ng_word_text_list { text = w }).ToArray() };
                if (entry.name == "MasterTable309")
                    entry.table = new MasterTable309 { rows = Words(parts).Select(w => new tm_ng_word_part_text_list { text = w }).ToArray() };
            }
        }

        static string[] Words(string list)
        {
            return list.Length == 0 ? new string[0] : list.Split(',');
        }

        public static bool IsNgWord(string name)
        {
            return NameEntryScreen.IsNgWord(name);
        }

        static UITextEntry Input(string name, GameObject parent)
        {
            GameObject field = Child(name, parent);
            UITextEntry entry = field.AddComponent<UITextEntry>();
            GameObject label = Child("label", field);
            entry.label = label.AddComponent<UITextControl>();
            label.AddComponent<SysFontLabel>().SetFontNameAlt("alt");
            return entry;
        }

        public static void OpenNameEntry(bool withSecond)
        {
            GameObject screen = Child("names", s_Root);
            screen.SetActive(false);
            s_Names = screen.AddComponent<NameEntryScreen>();
            s_Names.nameInput = Input("name", screen);
            if (withSecond)
                s_Names.secondInput = Input("second", screen);
            UICamera.inputEnabled = false;
            screen.SetActive(true);
        }

        public static string AltFontName()
        {
            return s_Names.nameInput.label.GetComponent<SysFontLabel>().GetFontNameAlt();
        }

        public static void Type(string name, string second)
        {
            s_Names.nameInput.SetText(name);
            if (s_Names.secondInput != null)
                s_Names.secondInput.SetText(second);
        }

        public static void Ok()
        {
            s_Names.SendMessage("OnOkButton");
        }

        public static void Help()
        {
            s_Names.SendMessage("OnHelpButton");
        }

        public static void MakeConsole()
        {
            s_Console = Child("console", s_Root).AddComponent<LogConsole>();
        }

        public static void Log(string message)
        {
            Debug.Log(message);
        }

        public static string Console()
        {
            string shown = s_Console.label.GetText();
            int shownLines = shown.Length == 0 ? 0 : shown.Split('\n').Length - 1;
            return "lines " + s_Console.lines.Count + " first " + s_Console.firstLine + " shown " + shownLines + " visible " + LogConsole.VisibleLines();
        }

        public static string ConsoleLines()
        {
            return string.Join("|", s_Console.lines.ToArray());
        }

        public static void SetFirstLine(int line)
        {
            s_Console.firstLine = line;
        }

        // One of the overlays on an object of its own.
        public static void MakeOverlay(string kind)
        {
            GameObject go = new GameObject(kind);
            switch (kind)
            {
                case "fps": s_Overlay = go.AddComponent<FpsOverlay>(); break;
                case "debug": s_Overlay = go.AddComponent<DebugInfoOverlay>(); break;
                case "version": s_Overlay = go.AddComponent<VersionLabel>(); break;
                default: s_Overlay = go.AddComponent<PersistentRoot>(); break;
            }
        }

        public static string OverlayText()
        {
            return s_Overlay.GetComponent<SysFontLabel>().GetText();
        }

        public static string OverlayPlace()
        {
            Transform t = s_Overlay.transform;
            string children = string.Join(",", t.Cast<Transform>().Select(c => c.name + (c.GetComponent<UIScreenRoot>() != null ? "/screen root" : "")).ToArray());
            return t.localPosition.x + " " + t.localPosition.y + " " + t.localPosition.z + " [" + children + "]";
        }

        public static void SetUserId(int id)
        {
            LumNetRequest.CurrentUserId = (uint)id;
        }

        public static void SetSettings(bool present)
        {
            AppRoot.Instance.Settings.downloaded = present
                ? new NetSettingsRecord { key0_version = 41, key5_version = 46, app_revision = 11, server_url = "http://server.example", data_url = "http://data.example" }
                : null;
        }

        // The boot scene's parts: the ready flag, the two components the loader waits for.
        public static void StartBoot()
        {
            AppRoot.Instance.Initialized = false;
            Application.RegisterLogCallback((message, trace, type) => s_Log.Add(message));
            Child("boot", s_Root).AddComponent<BootLoader>();
        }

        public static void SetReady()
        {
            AppRoot.Instance.Initialized = true;
        }

        public static void AddAwaited(string which)
        {
            GameObject go = Child(which, s_Root);
            if (which == "queue")
                go.AddComponent<LumRequestManager>();
            else
                go.AddComponent<VXNetConnectionManager>();
        }

        public static string Boot()
        {
            string id = KeyChainBinding.GetItem(BootLoader.InstallIdKey);
            return "scenes " + Scenes() + " keychain " + KeyChainBinding.IsInitialized + " language " + TextTable.Instance.defaultLanguage
                   + " id " + (id == null ? "none" : id.Length + " hex " + id.All(Uri.IsHexDigit));
        }

        public static string InstallId()
        {
            return KeyChainBinding.GetItem(BootLoader.InstallIdKey) ?? "none";
        }

        public static void DeleteInstallId()
        {
            KeyChainBinding.DeleteItem(BootLoader.InstallIdKey);
        }

        public static string OldInstallId()
        {
            return KeyChainBinding.GetItem(BootLoader.OldInstallIdKey) ?? "none";
        }

        public static void DeleteOldInstallId()
        {
            KeyChainBinding.DeleteItem(BootLoader.OldInstallIdKey);
        }

        public static void SetOldInstallId(string id)
        {
            KeyChainBinding.SetItem(BootLoader.OldInstallIdKey, id);
        }

        public static string AccountId()
        {
            bool stored;
            return StartupSequence.AccountId(out stored);
        }

        public static void SetInstallId(string id)
        {
            KeyChainBinding.SetItem(BootLoader.InstallIdKey, id);
        }

        // The lines logged since the boot started that name the text.
        public static string LogLines(string containing)
        {
            return string.Join("|", s_Log.Where(l => l.Contains(containing)).ToArray());
        }

        public static int LogCount()
        {
            return s_Log.Count;
        }
    }
}
