using System.Collections.Generic;
using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the application root's scene navigator and reports what it did, for the hosted
    // tests of the navigator and the root over the game's test scenes.
    public static class SceneNavigatorProbe
    {
        // One operation: "change B", "push B", "backto B", "back", "first", "pushadd B", "popadd",
        // "loadadd B", "destroy B"; the answer of those that give one.
        public static string Do(string operation, string argument)
        {
            SceneNavigator navigator = AppRoot.Instance.Navigator;
            string[] words = operation.Split(' ');
            string name = words.Length > 1 ? words[1] : null;
            switch (words[0])
            {
                case "change": navigator.ChangeScene(name, argument); return "";
                case "push": navigator.PushScene(name, argument); return "";
                case "backto": navigator.BackTo(name, argument); return "";
                case "back": return navigator.Back(argument).ToString();
                case "first": return navigator.BackToFirst(argument).ToString();
                case "pushadd": navigator.PushSceneAdditive(name, argument); return "";
                case "popadd": return navigator.PopAdditive().ToString();
                case "loadadd": navigator.LoadAdditive(name); return "";
                case "destroy": navigator.DestroyByName(name); return "";
            }
            return "unknown operation " + operation;
        }

        // "loaded <scene> history <from>><to>,... argument <argument>"
        public static string State()
        {
            SceneNavigator navigator = AppRoot.Instance.Navigator;
            return "loaded " + Application.loadedLevelName + " history " +
                string.Join(",", navigator.History.Select(e => e.From + ">" + e.To).ToArray()) +
                " argument " + navigator.Argument;
        }

        static GameObject s_Root;

        // Children of the scene's root: one active, one inactive, and one below the active one.
        // The root is kept: hidden, it is no longer found by name.
        public static void AddChildren(string rootName)
        {
            s_Root = GameObject.Find(rootName);
            Transform root = s_Root.transform;
            GameObject shown = new GameObject("Shown");
            shown.transform.parent = root;
            GameObject below = new GameObject("Below");
            below.transform.parent = shown.transform;
            GameObject off = new GameObject("Off");
            off.transform.parent = root;
            off.SetActive(false);
        }

        // The root given children and the objects below it, with their own active flags.
        public static string Actives()
        {
            GameObject root = s_Root;
            if (root == null)
                return "no root";
            List<string> parts = new List<string> { root.name + "=" + root.activeSelf };
            foreach (Transform child in root.GetComponentsInChildren<Transform>(true))
            {
                if (child.gameObject != root)
                    parts.Add(child.name + "=" + child.gameObject.activeSelf);
            }
            return string.Join(" ", parts.ToArray());
        }

        public static bool Exists(string name)
        {
            return GameObject.Find(name) != null;
        }

        // The root's services as a line of text.
        public static string Root()
        {
            AppRoot root = AppRoot.Instance;
            string text = "bound " + (root != null) + " initialized " + root.Initialized +
                " navigator " + (root.Navigator != null) + " cached " + (root.Settings.cached != null);
            if (root.Initialized)
            {
                foreach (Lum.Net.BundleSetLoader loader in new[] { root.ModelLoader, root.IconLoader, root.LoaderB, root.LoaderC })
                    text += " | " + (int)loader.Kind + " " + loader.Packaged + " " + loader.Folder;
            }
            return text;
        }

        // The registered root's object and which services it holds, by identity.
        public static string Services()
        {
            AppRoot root = AppRoot.Instance;
            return root.gameObject.name + " " + System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(root.Navigator) + " "
                   + System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(root.Settings) + " "
                   + System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(root.MasterData);
        }

        public static bool Setup()
        {
            return AppRoot.Instance.Setup();
        }

        // A settings cache file as a downloaded settings record leaves it; whether it was written
        // and reads back.
        public static string WriteSettingsCache()
        {
            NetSettings settings = new NetSettings();
            settings.downloaded = new NetSettingsRecord {
                app_version = 30, server_url = "http://127.0.0.1:1/", data_url = "", notice_text = "", extra_text = "" };
            bool saved = settings.SaveFile();
            return "saved " + saved + " reads " + (new NetSettings().cached != null);
        }

        public static void Pause()
        {
            AppRoot.Instance.SendMessage("OnApplicationPause", true);
        }

        public static void ChooseAccount(int id)
        {
            SaveDataStore.Load(id);
        }

        public static string SaveFile()
        {
            return SaveDataStore.Loaded ? SaveDataStore.GetFilePath() : "";
        }
    }
}
