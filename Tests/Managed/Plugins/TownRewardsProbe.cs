using System.Collections;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The town's reward numbers, area popup, half-time marker and batches for their hosted
    // tests, on TownGridProbe's grid (whose number templates are "money", "exp", "coin" and
    // "countc").
    public static class TownRewardsProbe
    {
        static readonly Vector3 s_At = new Vector3(5f, 7f, 0f);
        static int s_PopupClosed;
        static TownTapHandler s_Tap;

        public static void Show(int money, int exp) { MapManager.ShowRewards(s_At, money, exp); }
        public static void ShowAll(int a, int b, int c, int d) { MapManager.ShowAllRewards(s_At, a, b, c, d); }

        // The oldest live number: "y z alpha", or "none".
        public static string Number()
        {
            foreach (Transform child in MapManager.Instance.transform)
            {
                if (child.Find(GameNames.Town.NumberLabel) == null)
                    continue;
                Vector3 p = child.localPosition;
                float alpha = child.GetComponent<UIWidget>().GetColor().a;
                return R(p.y) + " " + R(p.z) + " " + R(alpha);
            }
            return "none";
        }

        static string R(float f) { return (Mathf.Round(f * 100f) / 100f).ToString(System.Globalization.CultureInfo.InvariantCulture); }

        static MasterTable324 Row(int id)
        {
            return ((MasterTable323)AppRoot.Instance.MasterData.GetTables().First(e => e.name == "MasterTable323").table).FindById(id);
        }

        public static void Run(string batch, int productId, bool halfTime)
        {
            MapManager grid = MapManager.Instance;
            grid.RushAllDone = false;
            IEnumerator routine = batch == "collect" ? grid.CollectAllProducts()
                : batch == "rush" ? grid.RushAndCollectAll()
                : batch == "produce" ? grid.CollectAllProduce()
                : grid.RestartAllProducts(Row(productId), halfTime);
            grid.StartCoroutine(routine);
        }

        public static bool RushDone() { return MapManager.Instance.RushAllDone; }

        public static void RemoveAt(int x, int y)
        {
            MapObject o = MapManager.GetCell(x, y).Object;
            MapManager.RemoveFromTotals(o);
            MapManager.RemoveMapObject(o);
        }

        public static void TapHandler()
        {
            s_Tap = new GameObject("tap handler").AddComponent<TownTapHandler>();
            s_Tap.transform.parent = MapManager.Instance.transform.parent;
            s_Tap.Active = true;
        }

        public static void SetCountC(int n) { UserData.Code1Data.count_c = (uint)n; }
        public static bool TapsActive() { return s_Tap.Active; }

        public static void Popup(int kind)
        {
            s_PopupClosed = 0;
            MapManager.OpenAreaPopup(kind, () => s_PopupClosed++);
        }

        static AreaPopup OpenPopup() { return Object.FindObjectOfType(typeof(AreaPopup)) as AreaPopup; }

        // "kind K at x,y,z input I closed N".
        public static string PopupState()
        {
            AreaPopup popup = OpenPopup();
            string shown = popup != null && popup.gameObject.activeInHierarchy
                ? "kind " + popup.Kind + " at " + R(popup.transform.localPosition.x) + "," + R(popup.transform.localPosition.y) + "," + R(popup.transform.localPosition.z)
                : "no popup";
            return shown + " input " + CameraController.InputEnabled + " closed " + s_PopupClosed;
        }

        public static void ClosePopup() { OpenPopup().Close(); }

        // The marker under the object at a cell: "layer L z Z".
        public static string Boost(int x, int y)
        {
            Transform parent = MapManager.GetCell(x, y).Object.transform;
            MapManager.AttachBoostMarker(parent);
            Transform marker = parent.Cast<Transform>().LastOrDefault();
            return marker == null ? "none" : marker.name.Replace("(Clone)", "") + " layer " + marker.gameObject.layer + " z " + R(marker.localPosition.z);
        }
    }
}
