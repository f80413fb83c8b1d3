using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

namespace DurozTownWalk
{
    // The grid's town with the character manager on its map and the character table: visitors of
    // the packaged models come in by the spawn point and walk about. Per character, each new state
    // and each cell it steps on is a line; a route's line names the cell it heads for.
    public class TownWalkBoot : DurozTownGrid.TownGridBoot
    {
        readonly Dictionary<CharacterObject, string> shownCharacters = new Dictionary<CharacterObject, string>();

        protected override string Prefix { get { return "TownWalk: "; } }

        protected override System.Type[] MoreTables { get { return new[] { typeof(MasterTable268) }; } }

        protected override void OnTownScene(GameObject root)
        {
            GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownMap).AddComponent<CharaManager>();
        }

        protected override void OnTownBuilt()
        {
            MasterTable268 table = CharaManager.CharacterTable();
            Say(Number(table != null ? table.Count : -1) + " characters in the table");
            CharaManager.Instance.SpawnInitial();
            // The view over the spawn cell the visitors come in by (asked without a random draw).
            Transform view = GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownCamera).transform;
            Vector3 spawn = MapManager.CellToWorld(new MapManager.CellKey(96, 96));
            view.localPosition = new Vector3(spawn.x, spawn.y, view.localPosition.z);
        }

        static string Cell(Vector3 p)
        {
            MapManager.CellKey cell;
            MapManager.WorldToCellClamped(p, out cell);
            return Number(cell.X) + "," + Number(cell.Y);
        }

        static Vector3 Heading(CharacterObject c)
        {
            CharacterVariantA visitor = c as CharacterVariantA;
            return visitor != null ? visitor.Destination : Vector3.zero;
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            if (CharaManager.Instance == null)
                return;
            foreach (CharacterObject c in CharaManager.Instance.Characters)
            {
                if (c == null || c.Row == null)
                    continue;
                Vector2 at = c.GetPosition();
                string now = Number(c.State) + " at " + Cell(new Vector3(at.x, at.y, 0f));
                string shown;
                if (shownCharacters.TryGetValue(c, out shown) && shown == now)
                    continue;
                shownCharacters[c] = now;
                string line = c.Row.id.ToString("X6") + " " + c.GetType().Name + " in state " + now;
                if (c.State == 1)
                    line += " heading for " + Cell(Heading(c));
                Say(line);
            }
        }
    }
}
