using RivizAdudiv;

namespace DurozTownHub
{
    // The grid's town run with the town content's own hub: once the town is built the hub is
    // refreshed, as the town's controller has it when the town is ready, and completes the
    // construction finished while away (its glide, command 42, its popup); the popup's close
    // shows the menu again; then the run opens and closes the animated menu and slides its side
    // bar away. What the hub shows, and the animated menu at rest, are a line each time they change.
    public class TownHubBoot : DurozTownGrid.TownGridBoot
    {
        string shown = "";
        string menuShown = "";
        bool menuOpened;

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
            ShowAnimatedMenu(hub);
            if (now == shown)
                return;
            shown = now;
            Say(now);
        }

        // Only between motions: the frame a clip ends in follows the capture clock, not the load.
        // The flags come with 17's reply, whose frame varies: they are shown once the run has
        // opened the menu, well after the reply.
        void ShowAnimatedMenu(MenuManager hub)
        {
            MenuAnimationController menu = hub.MenuRoot != null ? hub.MenuRoot.GetComponent<MenuAnimationController>() : null;
            if (menu == null || menu.GetComponent<Animation>().isPlaying || (menu.sideBar != null && menu.sideBar.GetComponent<Animation>().isPlaying))
                return;
            menuOpened |= menu.open;
            SaveDataSwitches flags = SaveDataStore.Data.Switches;
            string now = "animated menu " + (menu.open ? "open" : "closed") + ", sub-panel " + (menu.subPanel != null ? "up" : "none") +
                ", side bar at y " + (menu.sideBar != null ? Mathf.RoundToInt(menu.sideBar.transform.localPosition.y).ToString() : "-");
            if (menuOpened)
                now += ", status flags " + (flags.First ? "A" : "-") + (flags.Second ? "B" : "-") +
                    ", badges " + (menu.statusBadgeA != null && menu.statusBadgeA.enabled ? "A" : "-") +
                    (menu.statusBadgeB != null && menu.statusBadgeB.enabled ? "B" : "-");
            if (now == menuShown)
                return;
            menuShown = now;
            Say(now);
        }
    }
}
