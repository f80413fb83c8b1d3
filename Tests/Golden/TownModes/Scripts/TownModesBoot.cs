using RivizAdudiv;

namespace DurozTownModes
{
    // The grid's town run with the hub and its object screens: a tapped building under
    // construction opens its speed-up screen, a producing shop its own, a decoration its designs,
    // a finished building its upgrade and an idle shop its products. Their prefabs are made here
    // on the interface layer with their buttons; the interface camera takes their taps. Each
    // screen opened or closed is a line, and so is each question asked.
    public class TownModesBoot : DurozTownGrid.TownGridBoot
    {
        const int UiLayer = 5;
        // The interface's origin is the screen's top left corner.
        static readonly Vector3 ScreenCentre = new Vector3(568f, -320f, 0f);
        TownModeBase shownMode;
        readonly System.Collections.Generic.Dictionary<MapObject, long> looks = new System.Collections.Generic.Dictionary<MapObject, long>();
        ModalDialog shownDialog;

        protected override string Prefix { get { return "TownModes: "; } }

        protected override void OnTownScene(GameObject root)
        {
            GameObject view = root.transform.Find(GameNames.Objects.TownCamera2D).gameObject;
            view.AddComponent<UICamera>();
            GameObject menu = root.transform.Find(GameNames.Objects.TownMenu).gameObject;
            MenuManager hub = menu.GetComponent<MenuManager>();
            GameObject templates = new GameObject("mode templates");
            templates.SetActive(false);
            templates.transform.parent = transform;
            hub.ObjectScreenAPrefab = Template<TownModeB>("ConstructionScreen", templates.transform);
            hub.ModeDPanelPrefab = Template<TownModeD>("ProductionScreen", templates.transform);
            hub.ModeEPanelPrefab = DesignScreen(templates.transform);
            hub.ObjectScreenBPrefab = BuildingScreen(templates.transform);
            hub.BatchScreenPrefab = ProductScreen(templates.transform);
        }

        // The designs, the shop list and the products, beside the two kind tables.
        protected override System.Type[] MoreTables
        {
            get { return new[] { typeof(Lum.Net.MasterTable285), typeof(Lum.Net.MasterTable313), typeof(Lum.Net.MasterTable323) }; }
        }

        static GameObject Part(string name, GameObject parent, Vector3 at)
        {
            GameObject part = new GameObject(name);
            part.layer = UiLayer;
            part.transform.parent = parent.transform;
            part.transform.localPosition = at;
            return part;
        }

        static GameObject DesignScreen(Transform parent)
        {
            GameObject screen = Template<TownModeE>("DesignScreen", parent);
            TownModeE mode = screen.GetComponent<TownModeE>();
            mode.Grid = Part("Grid", screen, new Vector3(-300f, 0f, -1f)).AddComponent<UIGridLayout>();
            GameObject panel = Part("DesignPanel", parent.gameObject, Vector3.zero);
            panel.AddComponent<BoxCollider>().size = new Vector3(180f, 180f, 1f);
            TownModePanel entry = panel.AddComponent<TownModePanel>();
            entry.Visuals = new[] { Part("Current", parent.gameObject, Vector3.zero), Part("Owned", parent.gameObject, Vector3.zero),
                Part("ForSale", parent.gameObject, Vector3.zero) };
            mode.PanelPrefab = panel;
            return screen;
        }

        static GameObject BuildingScreen(Transform parent)
        {
            GameObject screen = Template<TownModeG>("BuildingScreen", parent);
            TownModeG mode = screen.GetComponent<TownModeG>();
            mode.UpgradeBlock = Part("Upgrade", screen, Vector3.zero);
            Button(screen, "UpgradeButton", new Vector3(360f, -120f, -1f), "OnUpgradeButton").transform.parent = mode.UpgradeBlock.transform;
            GameObject popup = Part("UpgradePopup", parent.gameObject, Vector3.zero);
            popup.AddComponent<BoxCollider>();
            foreach (string name in new[] { GameNames.Modes.PopupConfirm, GameNames.Modes.PopupCancel })
            {
                GameObject button = Part(name, popup, new Vector3(name == GameNames.Modes.PopupConfirm ? -100f : 100f, -60f, -1f));
                button.AddComponent<BoxCollider>().size = new Vector3(160f, 48f, 1f);
            }
            mode.PopupPrefab = popup;
            return screen;
        }

        static GameObject ProductScreen(Transform parent)
        {
            GameObject screen = Template<TownModeF>("ProductScreen", parent);
            TownModeF mode = screen.GetComponent<TownModeF>();
            mode.Grid = Part("Grid", screen, new Vector3(-300f, 0f, -1f)).AddComponent<UIGridLayout>();
            GameObject panel = Part("ProductPanel", parent.gameObject, Vector3.zero);
            panel.AddComponent<BoxCollider>().size = new Vector3(180f, 180f, 1f);
            panel.AddComponent<TownModeFPanel>();
            mode.PanelPrefab = panel;
            return screen;
        }

        // A screen that blocks the view, with its two buttons right of the centre.
        static GameObject Template<T>(string name, Transform parent) where T : TownModeBase
        {
            GameObject screen = new GameObject(name);
            screen.layer = UiLayer;
            screen.transform.parent = parent;
            screen.transform.localPosition = ScreenCentre;
            screen.AddComponent<BoxCollider>();
            screen.AddComponent<T>();
            Button(screen, "FinishNow", new Vector3(360f, -200f, -1f), "OnFinishNowButton");
            Button(screen, "Close", new Vector3(480f, 260f, -1f), "OnCloseButton");
            return screen;
        }

        static GameObject Button(GameObject screen, string name, Vector3 at, string message)
        {
            GameObject button = new GameObject(name);
            button.layer = UiLayer;
            button.transform.parent = screen.transform;
            button.transform.localPosition = at;
            button.AddComponent<BoxCollider>().size = new Vector3(160f, 48f, 1f);
            UIMessageOnNotify sender = button.AddComponent<UIMessageOnNotify>();
            sender.receiver = screen;
            sender.messageName = message;
            return button;
        }

        // The list entries by what they offer, so that the run can tap one.
        static void NameEntries()
        {
            TownModeBase mode = TownModeBase.Current;
            if (mode == null)
                return;
            foreach (TownModePanel design in mode.GetComponentsInChildren<TownModePanel>())
                design.gameObject.name = "Design" + Number(design.DesignId);
            foreach (TownModeFPanel product in mode.GetComponentsInChildren<TownModeFPanel>())
                product.gameObject.name = "Product" + Number(product.ProductId);
        }

        // The town camera's place, which the screens move toward their object.
        static string CameraPlace()
        {
            Vector3 p = GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownCamera).transform.localPosition;
            return Number((long)Mathf.Round(p.x)) + "," + Number((long)Mathf.Round(p.y));
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            TownModeBase mode = TownModeBase.Current;
            if (!ReferenceEquals(mode, shownMode))
            {
                if (!ReferenceEquals(shownMode, null))
                    Say("screen closed, town camera input " + (CameraController.InputEnabled ? "on" : "off") + ", at " + CameraPlace() +
                        ", money " + Number(UserData.Code1Data.count_a) + ", coins " + Number(UserData.Code1Data.count_b));
                shownMode = mode;
                if (mode != null)
                    Say("screen " + mode.GetType().Name + " opened, town camera input " + (CameraController.InputEnabled ? "on" : "off") + ", at " + CameraPlace());
            }
            NameEntries();
            foreach (MapObject o in MapManager.Objects)
            {
                if (o == null)
                    continue;
                long look = (long)o.KindId << 32 | (uint)o.PutItem.ValueB;
                long shown;
                if (looks.TryGetValue(o, out shown) && shown != look)
                    Say(Describe(o) + " now kind " + Number(o.KindId) + ", design " + Number(o.PutItem.ValueB));
                looks[o] = look;
            }
            // The game's dialogs come up on the default layer at the interface's origin, the
            // screen's top left corner here; the run centres them for the interface camera.
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (!ReferenceEquals(dialog, shownDialog))
            {
                shownDialog = dialog;
                if (dialog != null)
                {
                    GameObjectUtil.SetLayerRecursive(dialog.transform, UiLayer);
                    Vector3 p = dialog.transform.position;
                    dialog.transform.position = new Vector3(p.x + ScreenCentre.x, p.y + ScreenCentre.y, p.z);
                    Say("question: " + (dialog.Label != null ? dialog.Label.GetText() : ""));
                }
            }
        }
    }
}
