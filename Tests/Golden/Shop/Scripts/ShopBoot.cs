using Lum.Net;
using RivizAdudiv;

namespace DurozShop
{
    // The grid's town run with the exchange table and the town content's hub, whose shop
    // remembers the exchange category as the last one shown. What the shop shows is a line each
    // time it changes: the scene, the built category, the balances and whether input is on.
    public class ShopBoot : DurozTownGrid.TownGridBoot
    {
        const int UiLayer = 5;
        // The interface's origin is the screen's top left corner.
        static readonly Vector3 ScreenCentre = new Vector3(568f, -320f, 0f);
        string shown = "";
        ModalDialog shownDialog;

        protected override string Prefix { get { return "Shop: "; } }

        protected override System.Type[] MoreTables { get { return new[] { typeof(MasterTable266) }; } }

        protected override void OnTownScene(GameObject root)
        {
            ShopController.CurrentCategory = ShopController.CategoryExchange;
        }

        protected override void OnTownBuilt()
        {
            MenuManager.UpdateMenuStateIfPresent();
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            // The game's dialogs come up on the default layer at the interface's origin, the
            // screen's top left corner in the town; the run centres them for the interface camera.
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (!ReferenceEquals(dialog, shownDialog))
            {
                shownDialog = dialog;
                if (dialog != null && Application.loadedLevelName == GameNames.Scenes.Town)
                {
                    GameObjectUtil.SetLayerRecursive(dialog.transform, UiLayer);
                    Vector3 p = dialog.transform.position;
                    dialog.transform.position = new Vector3(p.x + ScreenCentre.x, p.y + ScreenCentre.y, p.z);
                }
                if (dialog != null)
                    Say("question: " + (dialog.Label != null ? dialog.Label.GetText() : ""));
            }
            LumNetMsg73 wallet = UserData.Code1Data;
            string now = Application.loadedLevelName + ", shop " + (ShopController.Instance != null ? "category " + ShopController.BuiltCategory : "closed") +
                (wallet != null ? ", counts " + Number(wallet.count_a) + "/" + Number(wallet.count_b) : "") +
                ", input " + (UICamera.inputEnabled ? "on" : "off");
            if (now == shown)
                return;
            shown = now;
            Say(now);
        }
    }
}
