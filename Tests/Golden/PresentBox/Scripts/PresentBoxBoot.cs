using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

namespace DurozPresentBox
{
    // The grid's town run with the player's save data read from the run's data folder, as a
    // returning player's start reads it; there the presents-waiting flag is set. The hub's present
    // button opens the box over the town. What the box shows is a line each time it changes: its
    // view and rows, the dialogs, the player's counters, the log, a placement begun for a present.
    public class PresentBoxBoot : DurozTownGrid.TownGridBoot
    {
        string shownBox = "";
        string shownCounts = "";
        string shownScene = "";
        ModalDialog shownDialog;
        bool placing;

        protected override string Prefix { get { return "PresentBox: "; } }

        void Awake()
        {
            bool read = SaveDataStore.Load(0);
            Say("save data " + (read ? "read" : "missing") + ", presents waiting " + (SaveDataStore.Data.Switches.First ? "yes" : "no") +
                ", " + Number(SaveDataStore.Data.History.Items.Count) + " logged");
        }

        protected override void OnTownScene(GameObject root)
        {
            // The screens' camera takes the taps on the interface layer.
            root.transform.Find(GameNames.Objects.TownCamera2D).gameObject.AddComponent<UICamera>();
        }

        protected override void OnTownBuilt()
        {
            MenuManager.UpdateMenuStateIfPresent();
        }

        static string Row(Transform row)
        {
            PresentGetItem item = row.GetComponent<PresentGetItem>();
            if (item != null && item.label != null)
                return row.name + " " + item.label.GetText();
            PresentEntryButton entry = row.GetComponent<PresentEntryButton>();
            if (entry != null && entry.timeLabel != null)
                return row.name + " " + entry.timeLabel.GetText() + " / " + entry.textLabel.GetText().Replace("\n", " | ") + " / " + entry.icon.GetSpriteName();
            return row.name;
        }

        static string Box()
        {
            PresentBox box = Object.FindObjectOfType(typeof(PresentBox)) as PresentBox;
            if (box == null)
                return "no box";
            List<string> rows = new List<string>();
            Transform list = box.list.transform;
            for (int i = 0; i < list.childCount; i++)
            {
                Transform row = list.GetChild(i);
                if (row.gameObject.activeSelf && (row.GetComponent<PresentGetItem>() != null || row.GetComponent<PresentEntryButton>() != null))
                    rows.Add(Row(row));
            }
            Vector3 window = box.transform.GetChild(0).position;
            return "box " + box.titleLabel.GetText() + " at " + Number((long)window.x) + "," + Number((long)window.y) + ", layer " + Number(box.gameObject.layer) +
                ", empty notice " + (box.emptyNotice.activeSelf ? "shown" : "hidden") + (rows.Count > 0 ? ": " + string.Join("; ", rows.ToArray()) : "");
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            if (Application.loadedLevelName != shownScene)
            {
                shownScene = Application.loadedLevelName;
                Say("scene " + shownScene);
            }
            string box = Box();
            if (box != shownBox)
            {
                shownBox = box;
                Say(box);
            }
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (!ReferenceEquals(dialog, shownDialog))
            {
                shownDialog = dialog;
                if (dialog != null)
                    Say("dialog: " + (dialog.Label != null ? dialog.Label.GetText().TrimEnd('\n').Replace("\n", " | ") : ""));
            }
            LumNetMsg73 wallet = UserData.Code1Data;
            if (wallet != null && UserData.Code2Data != null)
            {
                string counts = "counts " + Number(wallet.count_a) + "/" + Number(wallet.count_b) + "/" + Number(wallet.count_c) + ", experience " +
                    Number(UserData.Code2Data.exp) + ", " + Number(PresentBox.PresentCount()) + " waiting (flag " + (SaveDataStore.Data.Switches.First ? "set" : "clear") +
                    "), " + Number(SaveDataStore.Data.History.Items.Count) + " logged";
                if (counts != shownCounts)
                {
                    shownCounts = counts;
                    Say(counts);
                }
            }
            if (!placing && PlacementGridController.PresentRecord != null)
            {
                placing = true;
                Say("placement of " + Number(PlacementGridController.ItemId) + " begun for present " + Number(PlacementGridController.PresentRecord.present_id) +
                    ", mode " + Number(PlacementGridController.Mode) + ", town camera input " + (CameraController.InputEnabled ? "on" : "off"));
            }
        }
    }
}
