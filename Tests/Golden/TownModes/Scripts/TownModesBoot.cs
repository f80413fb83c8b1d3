using RivizAdudiv;

namespace DurozTownModes
{
    // The grid's town run with the hub and the two speed-up screens: a tapped building under
    // construction opens its screen, a tapped producing shop its own. Their prefabs are made here
    // on the interface layer with the close and finish-now buttons; the interface camera takes
    // their taps. Each screen opened or closed is a line, and so is each question asked.
    public class TownModesBoot : DurozTownGrid.TownGridBoot
    {
        const int UiLayer = 5;
        // The interface's origin is the screen's top left corner.
        static readonly Vector3 ScreenCentre = new Vector3(568f, -320f, 0f);
        TownModeBase shownMode;
        ModalDialog shownDialog;

        protected override string Prefix { get { return "TownModes: "; } }

        protected override void OnTownScene(GameObject root)
        {
            GameObject view = root.transform.Find(GameNames.Objects.TownCamera2D).gameObject;
            view.AddComponent<UICamera>();
            GameObject menu = root.transform.Find(GameNames.Objects.TownMenu).gameObject;
            MenuManager hub = menu.AddComponent<MenuManager>();
            GameObject templates = new GameObject("mode templates");
            templates.SetActive(false);
            templates.transform.parent = transform;
            hub.ObjectScreenAPrefab = Template<TownModeB>("ConstructionScreen", templates.transform);
            hub.ModeDPanelPrefab = Template<TownModeD>("ProductionScreen", templates.transform);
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

        static void Button(GameObject screen, string name, Vector3 at, string message)
        {
            GameObject button = new GameObject(name);
            button.layer = UiLayer;
            button.transform.parent = screen.transform;
            button.transform.localPosition = at;
            button.AddComponent<BoxCollider>().size = new Vector3(160f, 48f, 1f);
            UIMessageOnNotify sender = button.AddComponent<UIMessageOnNotify>();
            sender.receiver = screen;
            sender.messageName = message;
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
                    Say("screen closed, town camera input " + (CameraController.InputEnabled ? "on" : "off") + ", at " + CameraPlace());
                shownMode = mode;
                if (mode != null)
                    Say("screen " + mode.GetType().Name + " opened, town camera input " + (CameraController.InputEnabled ? "on" : "off") + ", at " + CameraPlace());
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
