using System.Globalization;
using System.IO;
using System.Linq;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The snapshot screen over panels of the probe's making (no clips, so a panel closes at
    // once), a text table from the case's asset and the picture file written by the probe, since
    // nothing is rendered to capture here.
    public static class SnapshotProbe
    {
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static ShareMenuScreen s_Screen;

        static GameObject Child(string name, GameObject parent) { return ProbeSupport.Child(name, parent); }

        static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        public static void Reset(TextAsset texts)
        {
            Drop();
            UICamera.inputEnabled = false;
            SaveDataStore.Data = new SaveData();
            UserData.Code1Data = new LumNetMsg73 { status_value_1 = 4242 };
            DialogProbe.Reset();
            ExternalApp.ImageSchemePrefix = "chatapp://image?board=";
            s_Root = new GameObject("SnapshotScene");
            Child("texts", s_Root).AddComponent<TextTable>().Load(texts);
            GameObject sounds = Child("sounds", s_Root);
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            s_Prefabs = Child("prefabs", null);
            s_Prefabs.SetActive(false);
            Child("share", s_Prefabs).AddComponent<ShareDialog>();
            Texture2D picture = new Texture2D(2, 2);
            File.WriteAllBytes(ShareMenuScreen.PicturePath, picture.EncodeToPNG());
        }

        public static void Drop()
        {
            DialogProbe.Reset();
            if (s_Screen != null)
                Object.DestroyImmediate(s_Screen.gameObject);
            s_Screen = null;
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = null;
            SoundPlayer.Instance = null;
        }

        static void Buttons(GameObject panel, int n)
        {
            for (int i = 0; i < n; i++)
                Child("button" + i, panel).AddComponent<BoxCollider>();
        }

        public static void Make()
        {
            GameObject root = Child("Snapshot", null);
            root.SetActive(false);
            s_Screen = root.AddComponent<ShareMenuScreen>();
            s_Screen.shareDialogPrefab = s_Prefabs.transform.Find("share").gameObject;
            s_Screen.panelA = Child("A", root);
            ShareOptionA a = s_Screen.panelA.AddComponent<ShareOptionA>();
            a.content = Child("content", s_Screen.panelA);
            Buttons(s_Screen.panelA, 2);
            s_Screen.panelB = Child("B", root);
            ShareOptionB b = s_Screen.panelB.AddComponent<ShareOptionB>();
            b.appButton = Child("app", s_Screen.panelB).AddComponent<UIAtlasWidget>();
            b.appButton.SetSpriteName("share_app");
            Buttons(s_Screen.panelB, 4);
            s_Screen.panelC = Child("C", root);
            ShareOptionC c = s_Screen.panelC.AddComponent<ShareOptionC>();
            GameObject label = Child("label", s_Screen.panelC);
            label.AddComponent<SysFontLabel>();
            c.label = label.AddComponent<TimedLabel>();
            c.label.typing = true;
            Buttons(s_Screen.panelC, 1);
            root.SetActive(true);
        }

        static string On(GameObject go) { return go.activeSelf ? "on" : "off"; }

        static string Colliders(GameObject panel)
        {
            return string.Join("", panel.GetComponentsInChildren<Collider>(true).Select(x => x.enabled ? "1" : "0").ToArray());
        }

        // Which panels show, their colliders, the counter and panel C's text.
        public static string State()
        {
            if (s_Screen == null)
                return "closed count " + SaveDataStore.Data.IntA;
            ShareMenuScreen s = s_Screen;
            return "A " + On(s.panelA) + " " + Colliders(s.panelA) + " content " + On(s.panelA.GetComponent<ShareOptionA>().content) +
                   " B " + On(s.panelB) + " " + Colliders(s.panelB) + " app " + s.panelB.GetComponent<ShareOptionB>().appButton.GetSpriteName() +
                   " C " + On(s.panelC) + " " + Colliders(s.panelC) + " '" + s.panelC.GetComponent<ShareOptionC>().label.fullText + "'" +
                   " count " + SaveDataStore.Data.IntA + " input " + UICamera.inputEnabled;
        }

        public static string Fader()
        {
            Color c = ScreenFader.Instance.OverlayColor;
            return F(c.r) + "," + F(c.g) + "," + F(c.b) + " alpha " + F(c.a);
        }

        public static void Picture() { s_Screen.panelA.GetComponent<ShareOptionA>().OnPicture(); }
        public static void CloseA() { s_Screen.panelA.GetComponent<ShareOptionA>().OnClose(); }
        public static void ShowB() { s_Screen.ShowPanelB(); }
        public static void DialogA() { s_Screen.panelB.GetComponent<ShareOptionB>().OnDialogA(); }
        public static void DialogB() { s_Screen.panelB.GetComponent<ShareOptionB>().OnDialogB(); }
        public static void App() { s_Screen.panelB.GetComponent<ShareOptionB>().OnApp(); }
        public static void Back() { s_Screen.panelB.GetComponent<ShareOptionB>().OnBack(); }
        public static void Ok() { s_Screen.panelC.GetComponent<ShareOptionC>().OnOk(); }

        public static string Share()
        {
            ShareDialog share = Object.FindObjectOfType(typeof(ShareDialog)) as ShareDialog;
            return share == null ? "no share" : share.kind + " '" + share.message + "' " + (share.imagePath == ShareMenuScreen.PicturePath ? "picture" : share.imagePath);
        }

        public static void ShareResult(bool failed) { ShareProbe.EndPost(failed); }
        public static void ShareCancel() { ((ShareDialog)Object.FindObjectOfType(typeof(ShareDialog))).OnCancelButton(); }

        public static string Dialog() { return ProbeSupport.CloseDialog(true); }
    }
}
