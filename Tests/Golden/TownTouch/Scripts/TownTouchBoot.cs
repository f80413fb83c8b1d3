using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTownTouch
{
    // The grid's town run watching the town camera, which the scene's controller moves, and the
    // placement screen: besides the state lines, the camera's place and size are a line each time
    // it has come to rest after moving, each placement screen's opening and closing is one, and
    // so is every object that comes, goes or moves, and the store screen's opening and closing.
    public class TownTouchBoot : DurozTownGrid.TownGridBoot
    {
        const int RestFrames = 15;
        // The kind the run stores, places from the storage and buys.
        const int PlacedKind = 1048577;
        Transform watched;
        Camera view;
        Vector3 lastPlace;
        float lastSize;
        int stillFrames = -1;
        PlacementGridController placement;
        bool placementShown;
        int placementsClosed;
        Dictionary<MapObject, int> placedCells;
        MapObjectPutButton store;

        protected override string Prefix { get { return "TownTouch: "; } }

        protected override void OnTownScene(GameObject root)
        {
            watched = root.transform.Find(GameNames.Objects.TownCamera);
            view = watched.GetComponent<Camera>();
        }

        protected override void OnTownBuilt()
        {
            placedCells = new Dictionary<MapObject, int>();
            foreach (MapObject o in MapManager.Objects)
                placedCells[o] = o.GetPackedCell();
        }

        string Place(Vector3 p)
        {
            return Number((long)Mathf.Round(p.x)) + "," + Number((long)Mathf.Round(p.y));
        }

        static string Cell(MapManager.CellKey c)
        {
            return Number(c.X) + "," + Number(c.Y);
        }

        protected override void LateUpdate()
        {
            WatchCamera();
            base.LateUpdate();
            WatchObjects();
            WatchPlacement();
            WatchStore();
        }

        void WatchStore()
        {
            MapObjectPutButton shown = (MapObjectPutButton)Object.FindObjectOfType(typeof(MapObjectPutButton));
            if (ReferenceEquals(shown, store))
                return;
            store = shown;
            bool menu = MenuManager.Instance != null && MenuManager.Instance.MenuRoot != null && MenuManager.Instance.MenuRoot.activeSelf;
            Say("store screen " + (shown != null ? "opened" : "closed") + ", menu " + (menu ? "shown" : "hidden") + ", stored " + Number(StoredCount()));
        }

        void WatchCamera()
        {
            if (watched == null)
                return;
            Vector3 p = watched.localPosition;
            float size = view.orthographicSize;
            if (stillFrames < 0)
            {
                lastPlace = p;
                lastSize = size;
                stillFrames = RestFrames;
                Say("camera at " + Place(p));
            }
            else if ((p - lastPlace).sqrMagnitude > 0.0001f || size != lastSize)
            {
                lastPlace = p;
                lastSize = size;
                stillFrames = 0;
            }
            else if (stillFrames < RestFrames && ++stillFrames == RestFrames)
                Say("camera rests at " + Place(p) + " size " + Number((long)Mathf.Round(size)));
        }

        void WatchObjects()
        {
            if (placedCells == null)
                return;
            List<string> lines = new List<string>();
            List<MapObject> gone = new List<MapObject>();
            foreach (KeyValuePair<MapObject, int> placed in placedCells)
                if (placed.Key == null || !MapManager.Objects.Contains(placed.Key))
                    gone.Add(placed.Key);
            foreach (MapObject o in gone)
            {
                // A destroyed object still holds its record.
                lines.Add(((object)o != null ? Describe(o) + " " : "an object ") + "left the town");
                placedCells.Remove(o);
            }
            foreach (MapObject o in MapManager.Objects)
            {
                int cell;
                int now = o.GetPackedCell();
                if (!placedCells.TryGetValue(o, out cell))
                {
                    lines.Add(Describe(o) + " placed in state " + Number(o.State));
                    shownStates[o] = o.State;
                }
                else if (cell != now)
                    lines.Add(Number(o.KindId) + " moved to " + Number(o.PutItem.CellX) + "," + Number(o.PutItem.CellY));
                placedCells[o] = now;
            }
            lines.Sort();
            foreach (string line in lines)
                Say(line);
        }

        // The move and the store start from the town's long press; the placements from the
        // storage and from the shop are started here, as the storage and the shop lists would,
        // once the screen before has closed.
        void WatchPlacement()
        {
            if (placement != null)
            {
                if (!placementShown && placement.ButtonBar != null)
                {
                    placementShown = true;
                    Say("placement of " + Number(PlacementGridController.ItemId) + " in mode " + Number(PlacementGridController.Mode) +
                        " at " + Cell(PlacementGridController.Cell) + ", " + Number(placement.ButtonBar.transform.childCount) + " buttons");
                }
                return;
            }
            if (placementShown)
            {
                placementShown = false;
                placementsClosed++;
                Say("placement closed, stored " + Number(StoredCount()));
                if (placementsClosed == 2)
                {
                    PlacementGridController.BeginFromStorage(PlacedKind);
                    MenuManager.Instance.OpenModePanel(0);
                }
                else if (placementsClosed == 3)
                {
                    PlacementGridController.BeginNew(PlacedKind);
                    MenuManager.Instance.OpenModePanel(0);
                }
            }
            placement = (PlacementGridController)FindObjectOfType(typeof(PlacementGridController));
        }

        static int StoredCount()
        {
            PlacementCounter.Entry stored = PlacementCounter.Find(PlacedKind);
            return stored != null ? stored.Count : 0;
        }
    }
}
