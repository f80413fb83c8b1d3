using Lum.Net;
using RivizAdudiv;

namespace DurozLoginBonus
{
    // The grid's town run with the login bonus tables. Once the town is built a stamp is waiting
    // (the login's reply carries no such record here), and the hub's next refresh pushes the
    // login bonus scene. What the run shows is a line each time it changes: the scene, the
    // card's cells, the banner, the stamps, the three counters, the open reward dialog and
    // whether input is on.
    public class LoginBonusBoot : DurozTownGrid.TownGridBoot
    {
        const int Campaign = 1;
        string shown = "";

        protected override string Prefix { get { return "LoginBonus: "; } }

        protected override System.Type[] MoreTables { get { return new[] { typeof(MasterTable287), typeof(MasterTable289) }; } }

        protected override void OnTownBuilt()
        {
            UserData.LoginBonusData = new LoginBonusState { campaign_id = Campaign, stamp_count = 1, new_stamp = 1 };
            Say("pending " + PopupController.HasPendingBonus());
            MenuManager.UpdateMenuStateIfPresent();
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            LoginBonusState state = UserData.LoginBonusData;
            LumNetMsg73 wallet = UserData.Code1Data;
            ExternalContentScreen dialog = Object.FindObjectOfType(typeof(ExternalContentScreen)) as ExternalContentScreen;
            PopupController card = Object.FindObjectOfType(typeof(PopupController)) as PopupController;
            string now = Application.loadedLevelName +
                (card != null ? ", " + Number(card.cells.Count) + " cells" : "") +
                (Object.FindObjectOfType(typeof(LocalizedLabelPair)) != null ? ", banner" : "") +
                (state != null ? ", stamps " + Number(state.stamp_count) + (state.new_stamp != 0 ? " (new)" : "") : "") +
                (wallet != null ? ", counts " + Number(wallet.count_a) + "/" + Number(wallet.count_b) + "/" + Number(wallet.count_c) : "") +
                (dialog != null && !dialog.closed ? ", reward " + Number(dialog.type) + " of day " + Number(dialog.row != null ? dialog.row.column_1 : 0) : "") +
                ", input " + (UICamera.inputEnabled ? "on" : "off");
            if (now == shown)
                return;
            shown = now;
            Say(now);
        }
    }
}
