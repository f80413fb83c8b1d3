using RivizAdudiv;

namespace DurozTownModes
{
    // The grid's town run with the hub and its object screens: a tapped building under
    // construction opens its speed-up screen, a producing shop its own, a decoration its designs,
    // a finished building its upgrade and an idle shop its products. The screens are the town
    // content's own, under the scene's hub; the interface camera takes their taps. Each screen
    // opened or closed is a line, and so is each question asked.
    public class TownModesBoot : DurozTownGrid.TownGridBoot
    {
        TownModeBase shownMode;
        readonly System.Collections.Generic.Dictionary<MapObject, long> looks = new System.Collections.Generic.Dictionary<MapObject, long>();
        ModalDialog shownDialog;

        protected override string Prefix { get { return "TownModes: "; } }

        // The designs, the shop list and the products, beside the two kind tables.
        protected override System.Type[] MoreTables
        {
            get { return new[] { typeof(Lum.Net.MasterTable285), typeof(Lum.Net.MasterTable313), typeof(Lum.Net.MasterTable323) }; }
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
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (!ReferenceEquals(dialog, shownDialog))
            {
                shownDialog = dialog;
                if (dialog != null)
                    Say("question: " + (dialog.Label != null ? dialog.Label.GetText() : ""));
            }
        }
    }
}
