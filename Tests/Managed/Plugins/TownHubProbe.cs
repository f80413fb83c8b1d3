using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // The hub's collect-all buttons over TownGridProbe's town: shops of category 4, the hub with
    // a menu root, the town's overlay object, the dialogs and the texts the cases read.
    public static class TownHubProbe
    {
        static GameObject s_Scene;
        static MenuManager s_Hub;

        public static void Reset()
        {
            Drop();
            DialogProbe.Reset();
            OverlayRecorder.Heard.Clear();
            TextTable.Instance.Set(MenuManager.NoIdleShopsKey, "no idle shops");
            TextTable.Instance.Set(MenuManager.NoFinishedProductsKey, "nothing finished");
            TextTable.Instance.Set(MenuManager.CollectProductsConfirmKey, "collect them?");
            TextTable.Instance.Set(MenuManager.NothingToCollectKey, "nothing to collect");
            TextTable.Instance.Set(MenuManager.RushAllConfirmKey, "{0} for {1}");
            TextTable.Instance.Set(MenuManager.RushAllDoneKey, "{0} collected");
            TextTable.Instance.Set(MenuManager.DelayedMessageBKey, "products collected");
            s_Scene = new GameObject("hub scene");
            GameObject templates = ProbeSupport.Child("dialog templates", s_Scene);
            templates.SetActive(false);
            DialogProbe.UseTemplates(templates);
            new GameObject(GameNames.Objects.TownOverlay).AddComponent<OverlayRecorder>().transform.parent = s_Scene.transform;
            s_Hub = new GameObject("menus").AddComponent<MenuManager>();
            s_Hub.transform.parent = s_Scene.transform;
            s_Hub.MenuRoot = new GameObject("menu root");
            s_Hub.MenuRoot.transform.parent = s_Scene.transform;
            TownModeFPanel.OpenedFromMenu = false;
        }

        public static void Drop()
        {
            if (s_Scene != null)
                Object.DestroyImmediate(s_Scene);
            s_Scene = null;
            s_Hub = null;
            DialogProbe.Reset();
            TownModeFPanel.OpenedFromMenu = false;
            UserData.Code35Data = null;
        }

        // A shop at a cell in a state; state 6 runs the product with the rush base cost, a tenth done.
        public static void Shop(int x, int y, int state, int rush)
        {
            int product = 500 + x;
            if (MapObjectInfo.FindItem(0x70) == null)
                TownGridProbe.Kind(0x70, 4, 1, 1);
            TownGridProbe.Product(product, 0, 10, 100, 100, rush, 5, 1);
            TownGridProbe.Put(0x70, 1, x, y, state, 0, 90, product);
        }

        public static void Build() { TownGridProbe.Build(); }
        public static void Balance(int b) { UserData.Code1Data.count_b = (uint)b; }
        // The tutorial record at a step, or none (-1).
        public static void Tutorial(int step)
        {
            UserData.Code35Data = step < 0 ? null : new LumNetMsg51 { value_2 = step };
        }

        public static void LevelUpSeen() { s_Hub.LevelUpSeen = true; }

        public static void Press(string button)
        {
            switch (button)
            {
                case "idle": s_Hub.OpenBatchForStateFive(); break;
                case "finished": s_Hub.CollectAllStateSeven(); break;
                case "ready": s_Hub.CollectAllReady(); break;
            }
        }

        // "DIALOG | heard H | input I | menu M | from-menu F | started S".
        public static string State()
        {
            return DialogProbe.Latest() + " | heard " + string.Join(",", OverlayRecorder.Heard.ToArray()) + " | input " +
                UICamera.inputEnabled + " | menu " + s_Hub.MenuRoot.activeSelf + " | from-menu " + TownModeFPanel.OpenedFromMenu +
                " | started " + s_Hub.CollectAllStarted;
        }

        public static void Answer(bool yes) { DialogProbe.Answer(yes); }
        public static void Close() { DialogProbe.Close(); }
        public static bool RushDone() { return MapManager.Instance.RushAllDone; }
    }
}
