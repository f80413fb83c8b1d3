using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The town scene's controller over TownGridProbe's town: a held loader for the map layout,
    // the navigator's scene changes read back, the login made a given age before now.
    public static class TownGuardProbe
    {
        static GameObject s_Scene;
        static ConnectionGuard s_Guard;
        static TownGridProbe.HeldLoader s_Loader;
        static BundleSetLoader s_SavedLoader;
        static int s_Ready;
        static int s_SavedLoginKind;
        static ulong s_SavedLoginTime;

        public static void Reset()
        {
            Drop();
            s_Scene = new GameObject("guard scene");
            s_SavedLoader = AppRoot.Instance.IconLoader;
            s_Loader = new TownGridProbe.HeldLoader();
            AppRoot.Instance.IconLoader = s_Loader;
            SoundPlayer.Instance.LoopClips = new AudioClip[4];
            SceneNavigator.Instance.Changes.Clear();
            s_SavedLoginKind = LoginRequest.login_kind;
            s_SavedLoginTime = LoginRequest.login_time;
            s_Ready = 0;
        }

        public static void Drop()
        {
            if (s_Scene != null)
                Object.DestroyImmediate(s_Scene);
            s_Scene = null;
            s_Guard = null;
            if (s_Loader != null)
            {
                AppRoot.Instance.IconLoader = s_SavedLoader;
                AppRoot.Instance.MasterData.Busy = false;
                LoginRequest.login_kind = s_SavedLoginKind;
                LoginRequest.login_time = s_SavedLoginTime;
            }
            s_Loader = null;
            ConnectionGuard.KeepAliveBusy = false;
            UserData.LevelTable = null;
        }

        public static void Guard()
        {
            GameObject holder = new GameObject("guard");
            holder.transform.parent = s_Scene.transform;
            s_Guard = holder.AddComponent<ConnectionGuard>();
            s_Guard.Ready += () => s_Ready++;
        }

        public static void MasterBusy(bool busy) { AppRoot.Instance.MasterData.Busy = busy; }
        public static void Allow() { s_Guard.StartAllowed = true; }
        public static void DropGrid() { Object.DestroyImmediate(MapManager.Instance.gameObject); }
        public static bool IsInstance() { return ConnectionGuard.Instance == s_Guard && s_Guard != null; }
        public static void DropGuard() { Object.DestroyImmediate(s_Guard.gameObject); }

        // "cover A loop L ready N asked NAMES".
        public static string State()
        {
            return "cover " + ScreenFader.Instance.OverlayColor.a.ToString("0.##") + " loop " + SoundPlayer.Instance.CurrentLoop +
                " ready " + s_Ready + " asked " + string.Join(",", s_Loader.Asked.ToArray());
        }

        // Answers the waiting layout load with a bare layout.
        public static bool AnswerMap()
        {
            string key = MapManager.LayoutAssetName(MapManager.CurrentArea);
            int at = s_Loader.Waiting.FindIndex(w => w.Key == key);
            if (at < 0)
                return false;
            GameObject layout = new GameObject("layout");
            layout.transform.parent = s_Scene.transform;
            System.Action<Object, bool> callback = s_Loader.Waiting[at].Value;
            s_Loader.Waiting.RemoveAt(at);
            callback(layout, false);
            return true;
        }

        public static void Login(int age)
        {
            LoginRequest.login_kind = 1;
            LoginRequest.login_time = (ulong)(TimeUtil.ToSeconds() - age);
        }

        // A return from the background; then the scene changes, the queue and the input.
        public static string Resume()
        {
            SaveDataStore.SaveCount = 0;
            UICamera.inputEnabled = true;
            s_Guard.SendMessage("OnApplicationPause", false);
            return Outcome();
        }

        public static string Pause()
        {
            SaveDataStore.SaveCount = 0;
            s_Guard.SendMessage("OnApplicationPause", true);
            return Outcome();
        }

        static string Outcome()
        {
            return "scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray()) + " commands " + TownGridProbe.Commands() +
                " busy " + ConnectionGuard.KeepAliveBusy + " input " + UICamera.inputEnabled + " saves " + SaveDataStore.SaveCount;
        }

        public static string Scenes() { return string.Join(",", SceneNavigator.Instance.Changes.ToArray()); }
        // Experience for one level, or two levels in quick succession.
        public static void LevelUp(int levels)
        {
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100 };
            UserData.LevelTable = new MasterTable327 { rows = new[] { new MasterTable328 { level = 0 },
                new MasterTable328 { level = 1, required_exp = 0 }, new MasterTable328 { level = 2, required_exp = 100 },
                new MasterTable328 { level = 3, required_exp = 1000 } } };
            UserStatus.AddExp(100);
            if (levels > 1)
                UserStatus.AddExp(900);
        }

        // The town's root object with colliders at two depths; which stay enabled after the call.
        public static string DisableColliders(bool withTown)
        {
            GameObject town = new GameObject(withTown ? GameNames.Scenes.Town : "elsewhere");
            town.transform.parent = s_Scene.transform;
            town.AddComponent<BoxCollider>();
            GameObject child = new GameObject("deep");
            child.transform.parent = town.transform;
            child.AddComponent<BoxCollider>();
            child.SetActive(false);
            ConnectionGuard.DisableTownColliders();
            return string.Join(",", town.GetComponentsInChildren<Collider>(true).Select(c => c.enabled ? "on" : "off").ToArray());
        }
    }
}
