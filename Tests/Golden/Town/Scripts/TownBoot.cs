using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

namespace DurozTown
{
    // The home area with its two homes, a shop with a finished product, a bench and a ride: the
    // character manager on the map brings the home characters to their homes and visitors of the
    // packaged models in by the spawn cells, and the hour brings the guide to the emptied shop.
    // Per character a line for each route (its start and goal cells and length), each arrival,
    // each slot it takes or leaves and its going; then the ready object comes on.
    public class TownBoot : DurozTownGrid.TownGridBoot
    {
        sealed class Shown
        {
            public int State = -1;
            public Transform Parent;
            public string Name;
        }

        readonly Dictionary<CharacterObject, Shown> shownCharacters = new Dictionary<CharacterObject, Shown>();
        readonly List<CharacterObject> gone = new List<CharacterObject>();

        static readonly int[] Visitors = { 0x610000, 0x610001 };

        protected override string Prefix { get { return "Town: "; } }

        protected override int Area { get { return 0; } }

        protected override System.Type[] MoreTables
        {
            get { return new[] { typeof(MasterTable319), typeof(MasterTable323), typeof(MasterTable268), typeof(MasterTable271) }; }
        }

        protected override void OnTownScene(GameObject root)
        {
            GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownMap).AddComponent<CharaManager>();
        }

        protected override void OnTownBuilt()
        {
            MasterTable268 table = CharaManager.CharacterTable();
            Say(Number(table != null ? table.Count : -1) + " characters in the table");
            CharaManager.Instance.SpawnInitial();
            // Both visitors at once, one at each spawn cell, rather than one every few seconds.
            for (int k = 0; k < Visitors.Length && k < MapManager.SpawnCells.Length; k++)
            {
                Vector3 p = MapManager.CellToWorld(MapManager.CellFromIndex(MapManager.SpawnCells[k]));
                CharaManager.Instance.Spawn(Visitors[k], new Vector2(p.x, p.y));
            }
            GameObject ready = new GameObject("Ready");
            ready.transform.parent = GameObject.Find(GameNames.Objects.TownRoot).transform;
            Say("ready");
        }

        static string Cell(MapManager.CellKey cell)
        {
            return Number(cell.X) + "," + Number(cell.Y);
        }

        static string CellAt(Vector3 p)
        {
            MapManager.CellKey cell;
            MapManager.WorldToCellClamped(p, out cell);
            return Cell(cell);
        }

        static string Name(CharacterObject c)
        {
            return c.Row.id.ToString("X6") + " " + c.GetType().Name;
        }

        // The object whose visual holds the transform, by its kind.
        static string Holder(Transform t)
        {
            for (; t != null; t = t.parent)
            {
                MapObject o = t.GetComponent<MapObject>();
                if (o != null)
                    return Number(o.KindId);
            }
            return "nothing";
        }

        void Watch(CharacterObject c)
        {
            Shown shown;
            if (!shownCharacters.TryGetValue(c, out shown))
            {
                shown = new Shown { Parent = c.transform.parent, Name = Name(c) };
                shownCharacters[c] = shown;
                Vector2 at = c.GetPosition();
                Say(Name(c) + " comes in at " + CellAt(new Vector3(at.x, at.y, 0f)));
            }
            if (c.transform.parent != shown.Parent)
            {
                Transform now = c.transform.parent;
                bool inSlot = now != null && now.GetComponent<CharaManager>() == null;
                Say(Name(c) + (inSlot ? " takes " + now.name + " of " + Holder(now) : " leaves " + shown.Parent.name + " of " + Holder(shown.Parent)));
                shown.Parent = now;
            }
            if (c.State == shown.State)
                return;
            if (shown.State == 2)
            {
                Vector2 at = c.GetPosition();
                Say(Name(c) + " arrives at " + CellAt(new Vector3(at.x, at.y, 0f)));
            }
            if (c.State == 2 && c.Route != null)
                Say(Name(c) + " routes from " + Cell(c.Route.Goal) + " to " + Cell(c.Route.Start) + ", " + Number(c.Route.Path.Count) + " cells");
            shown.State = c.State;
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            if (CharaManager.Instance == null)
                return;
            foreach (CharacterObject c in CharaManager.Instance.Characters)
            {
                if (c != null && c.Row != null)
                    Watch(c);
            }
            gone.Clear();
            foreach (KeyValuePair<CharacterObject, Shown> entry in shownCharacters)
            {
                if (entry.Key == null)
                    gone.Add(entry.Key);
            }
            foreach (CharacterObject c in gone)
            {
                Say(shownCharacters[c].Name + " has gone");
                shownCharacters.Remove(c);
            }
        }
    }
}
