using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTownView
{
    // The grid's town run with the status icons' spawner on the town: besides the state lines,
    // each object's icon is a line whenever it changes. The scenario serves no product-picture
    // atlas, so the shop's product icon keeps an empty anchor. The objects' visuals are the game
    // content's; once all are in, a named object comes on.
    public class TownViewBoot : DurozTownGrid.TownGridBoot
    {
        readonly Dictionary<MapObject, string> shownIcons = new Dictionary<MapObject, string>();

        protected override string Prefix { get { return "TownView: "; } }

        static GameObject IconTemplate(string name, Transform under)
        {
            GameObject icon = new GameObject(name);
            icon.transform.parent = under;
            icon.AddComponent<UIMessageOnNotify>();
            return icon;
        }

        protected override void OnTownScene(GameObject root)
        {
            GameObject templates = new GameObject("IconTemplates");
            templates.transform.parent = root.transform;
            templates.SetActive(false);
            LayeredPrefabLoader spawner = root.AddComponent<LayeredPrefabLoader>();
            spawner.ReadyIconPrefab = IconTemplate("ready", templates.transform);
            spawner.NewIconPrefab = IconTemplate("new", templates.transform);
            spawner.AreaIconPrefab = IconTemplate("area", templates.transform);
            spawner.DailyIconPrefab = IconTemplate("daily", templates.transform);
            spawner.ProductIconPrefab = IconTemplate("product", templates.transform);
            GameObject picture = new GameObject(GameNames.Icons.Picture);
            picture.transform.parent = spawner.ProductIconPrefab.transform;
            picture.AddComponent<UIAtlasWidget>();
        }

        static string Icon(MapObject o)
        {
            GameObject anchor = o.StatusIcon;
            if (anchor == null)
                return "no icon";
            string shown = anchor.transform.childCount > 0 ? anchor.transform.GetChild(0).name.Replace("(Clone)", "") : "an empty";
            return shown + " icon at " + Number((long)anchor.transform.localPosition.y);
        }

        bool visualsShown;

        // Once every object has its visual and no load is under way: the object the run waits for.
        void RaiseWhenVisualsAreIn()
        {
            if (visualsShown || shownStates.Count == 0 || MapObject.LoadBusy)
                return;
            foreach (MapObject o in shownStates.Keys)
            {
                if (o != null && o.Visual == null)
                    return;
            }
            visualsShown = true;
            new GameObject(VisualsReady).transform.parent = GameObject.Find(GameNames.Objects.TownRoot).transform;
            Say("every object shows its visual");
        }

        const string VisualsReady = "VisualsReady";

        protected override void LateUpdate()
        {
            base.LateUpdate();
            RaiseWhenVisualsAreIn();
            List<MapObject> objects = new List<MapObject>(shownStates.Keys);
            objects.Sort((a, b) => a.GetPackedCell().CompareTo(b.GetPackedCell()));
            foreach (MapObject o in objects)
            {
                if (o == null)
                    continue;
                string icon = Icon(o);
                string before;
                if (!shownIcons.TryGetValue(o, out before) || before != icon)
                {
                    Say(Describe(o) + " shows " + icon);
                    shownIcons[o] = icon;
                }
            }
        }
    }
}
