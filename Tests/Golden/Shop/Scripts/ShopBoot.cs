using Lum.Net;
using RivizAdudiv;

namespace DurozShop
{
    // The grid's town run with the exchange table and the town content's hub, whose shop
    // remembers the exchange category as the last one shown. What the shop shows is a line each
    // time it changes: the scene, the built category, the balances and whether input is on.
    public class ShopBoot : DurozTownGrid.TownGridBoot
    {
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
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (!ReferenceEquals(dialog, shownDialog))
            {
                shownDialog = dialog;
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
