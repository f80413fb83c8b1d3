using RivizAdudiv;

namespace DurozTownHub
{
    // The grid's town run with the town content's own hub: once the town is built the hub is
    // refreshed, as the town's controller has it when the town is ready, and completes the
    // construction finished while away (its glide, command 42, its popup); the popup's close
    // shows the menu again. What the hub shows is a line each time it changes.
    public class TownHubBoot : DurozTownGrid.TownGridBoot
    {
        string shown = "";

        protected override string Prefix { get { return "TownHub: "; } }

        protected override void OnTownBuilt()
        {
            MenuManager.UpdateMenuStateIfPresent();
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            MenuManager hub = MenuManager.Instance;
            if (hub == null)
                return;
            CompletionPopup popup = hub.GetComponentInChildren<CompletionPopup>();
            string now = "menu " + (hub.MenuRoot != null && hub.MenuRoot.activeSelf ? "shown" : "hidden") +
                ", notice " + (hub.NoticePanel != null && hub.NoticePanel.activeSelf ? "shown" : "hidden") +
                (popup != null ? ", popup \"" + popup.MessageText + "\"" : "") + ", input " + (UICamera.inputEnabled ? "on" : "off");
            if (now == shown)
                return;
            shown = now;
            Say(now);
        }
    }
}
