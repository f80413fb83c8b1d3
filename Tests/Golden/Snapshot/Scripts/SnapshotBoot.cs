using Lum.Net;
using RivizAdudiv;

namespace DurozSnapshot
{
    // The grid's town run with the level table: the snapshot screen opens over the town's
    // interface as the hub would open it, and once it has closed the player gains the experience
    // of a level, which the town's controller reports and answers with the level-up scene. The
    // screens' steps are lines: the panel shown, the picture file, the counter, the level-up
    // screen's rewards and labels once its last atlas is in, share A's reward popup and claim.
    public class SnapshotBoot : DurozTownGrid.TownGridBoot
    {
        // The run waits for this object: the level-up screen has all three atlases.
        public const string ReadyMarker = "LevelUpReady";
        const int LevelUpExp = 20;
        // The interface's origin is the screen's top left corner.
        static readonly Vector3 ScreenCentre = new Vector3(568f, -320f, -60f);

        public GameObject shareMenuPrefab;
        ShareMenuScreen screen;
        bool screenOpened;
        bool levelUpStarted;
        string shownPanel = "";
        bool levelUpReported;
        bool whiteSeen;
        bool unlocksSent;
        bool popupSeen;
        bool claimReported;

        protected override string Prefix { get { return "Snapshot: "; } }

        protected override System.Type[] MoreTables
        {
            get { return new System.Type[] { typeof(MasterTable327), typeof(MasterTable331), typeof(MasterTable313), typeof(MasterTable268) }; }
        }

        protected override void OnTownScene(GameObject root)
        {
            // The screens' camera takes the taps on the interface layer.
            root.transform.Find(GameNames.Objects.TownCamera2D).gameObject.AddComponent<UICamera>();
            // The game's settings bring the messenger's prefixes; the run has only its web site.
            ExternalApp.TextWebPrefix = "https://chat.example/share?text=";
        }

        protected override void OnTownBuilt()
        {
            MenuManager.UpdateMenuStateIfPresent();
            GameObject copy = (GameObject)Instantiate(shareMenuPrefab);
            copy.transform.parent = GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownMenu).transform;
            copy.transform.localPosition = ScreenCentre;
            copy.transform.localScale = Vector3.one;
            screen = copy.GetComponent<ShareMenuScreen>();
            screenOpened = true;
            Say("snapshot screen open, shares " + Number(SaveDataStore.Data.IntA));
        }

        static string PanelShown(ShareMenuScreen s)
        {
            if (s.panelA != null && s.panelA.activeSelf)
                return "A";
            if (s.panelB != null && s.panelB.activeSelf)
                return "B";
            if (s.panelC != null && s.panelC.activeSelf)
                return "C";
            return "none";
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            if (screenOpened && screen != null)
            {
                Color overlay = ScreenFader.Instance != null ? ScreenFader.Instance.OverlayColor : Color.clear;
                if (!whiteSeen && overlay.r == 1f && overlay.g == 1f && overlay.b == 1f && overlay.a == 1f)
                {
                    whiteSeen = true;
                    Say("the screen is white");
                }
                string panel = PanelShown(screen);
                if (panel != shownPanel)
                {
                    shownPanel = panel;
                    Say("panel " + panel + ", picture " + (System.IO.File.Exists(ShareMenuScreen.PicturePath) ? "written" : "absent") +
                        ", fader " + (ScreenFader.Instance != null ? ScreenFader.Instance.OverlayColor.ToString() : "none"));
                }
            }
            else if (screenOpened && !levelUpStarted)
            {
                levelUpStarted = true;
                Say("snapshot screen closed, shares " + Number(SaveDataStore.Data.IntA));
                StartCoroutine(LevelUp());
            }
            if (!unlocksSent && Application.loadedLevelName == GameNames.Scenes.LevelUp)
                StartLevelUpScreen();
            if (!levelUpReported && Application.loadedLevelName == GameNames.Scenes.LevelUp)
                ReportLevelUp();
            if (levelUpReported && Application.loadedLevelName == GameNames.Scenes.LevelUp)
                ReportShareA();
        }

        // Share A's reward popup, then its close: the claim at the level and the claimed sprite.
        void ReportShareA()
        {
            LevelUpScreen shown = (LevelUpScreen)FindObjectOfType(typeof(LevelUpScreen));
            if (shown == null)
                return;
            if (!popupSeen && shown.popup != null)
            {
                popupSeen = true;
                Say("reward popup shown, share A claim " + Number(UserData.Code1Data.status_value_16));
            }
            if (popupSeen && !claimReported && shown.popup == null)
            {
                claimReported = true;
                Say("reward popup closed, share A claim " + Number(UserData.Code1Data.status_value_16) + " at level " +
                    Number(UserData.Code2Data.level) + ", sprite " + Sprite(shown.shareSpriteA));
            }
        }

        // The town's controller, which the run adds now that the town is up, watches the level.
        System.Collections.IEnumerator LevelUp()
        {
            GameObject town = GameObject.Find(GameNames.Objects.TownRoot);
            ConnectionGuard guard = town.AddComponent<ConnectionGuard>();
            guard.StartAllowed = true;
            bool ready = false;
            guard.Ready += () => ready = true;
            while (!ready)
                yield return null;
            UserStatus.AddExp(LevelUpExp);
            Say("level " + Number(UserData.Code2Data.level) + ", counts " + Number(UserData.Code1Data.count_a) + "/" + Number(UserData.Code1Data.count_b));
        }

        // What the scene's intro and its unlock loader tell the screen once it has started: the
        // level's unlock rows, and that the intro is over.
        void StartLevelUpScreen()
        {
            LevelUpScreen shown = (LevelUpScreen)FindObjectOfType(typeof(LevelUpScreen));
            if (shown == null)
                return;
            unlocksSent = true;
            MasterTable331 unlocks = AppRoot.MasterTable<MasterTable331>();
            shown.AddUnlockRows(unlocks.GetActiveRows(UserData.Code2Data.level));
            shown.OnIntroDone();
        }

        static string Text(SysFontLabel label)
        {
            return label != null ? "\"" + label.GetText() + "\"" : "none";
        }

        static string Sprite(UIAtlasWidget widget)
        {
            return widget != null ? widget.GetSpriteName() : "none";
        }

        void ReportLevelUp()
        {
            LevelUpScreen shown = (LevelUpScreen)FindObjectOfType(typeof(LevelUpScreen));
            if (shown == null || shown.closeCollider == null || !shown.closeCollider.enabled)
                return;
            levelUpReported = true;
            Say("level-up screen: counts " + Number(UserData.Code1Data.count_a) + "/" + Number(UserData.Code1Data.count_b) +
                ", milestone " + Text(shown.milestoneLabel) + ", feature " + Text(shown.featureLabel) + " " + Sprite(shown.featureIcon) +
                ", second " + Sprite(shown.secondIcon));
            foreach (LevelUpListItem slot in new[] { shown.slot1, shown.slot2, shown.slot3 })
                Say("slot " + Sprite(slot.icon) + " " + Text(slot.nameLabel));
            Say("list of " + Number(shown.list.Count()) + ", characters " + (shown.introHidden != null && shown.introHidden.activeSelf ? "shown" : "hidden"));
            foreach (LevelUpListItem row in shown.list.GetComponentsInChildren<LevelUpListItem>(true))
                Say("row " + (row.row != null ? row.row.id.ToString("X6") : "none") + " " + Sprite(row.icon) + " " + Text(row.nameLabel));
            new GameObject(ReadyMarker);
        }
    }
}
