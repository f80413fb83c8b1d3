using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

namespace DurozTownView
{
    // The grid's town run with the status icons of the town scene's spawner: besides the state
    // lines, each object's icon is a line whenever it changes. The scenario serves no product-
    // picture atlas, so the shop's product icon keeps an empty anchor. The objects' visuals are
    // the game content's; once all are in, a named object comes on. The hub's questions, the
    // reward numbers, the half-time marker and the income building's effect are lines too.
    public class TownViewBoot : DurozTownGrid.TownGridBoot
    {
        readonly Dictionary<MapObject, string> shownIcons = new Dictionary<MapObject, string>();

        protected override string Prefix { get { return "TownView: "; } }

        // The road pieces' kind, the products the shops collect, the kind with attachments and the
        // products on sale.
        protected override System.Type[] MoreTables
        {
            get
            {
                return new System.Type[] { typeof(MasterTable319), typeof(MasterTable323), typeof(MasterTable285), typeof(MasterTable313) };
            }
        }

        static string Icon(MapObject o)
        {
            GameObject anchor = o.StatusIcon;
            if (anchor == null)
                return "no icon";
            string shown = anchor.transform.childCount > 0 ? anchor.transform.GetChild(0).name.Replace("(Clone)", "") : "an empty";
            return shown + " icon at " + Number((long)anchor.transform.localPosition.y);
        }

        ModalDialog shownDialog;

        // The game content's reward numbers and half-time marker, handed to the grid the run adds.
        public GameObject MoneyNumberPrefab;
        public GameObject ExpNumberPrefab;
        public GameObject CoinNumberPrefab;
        public GameObject CountCNumberPrefab;
        public GameObject BoostMarkerPrefab;
        readonly HashSet<Transform> shownNumbers = new HashSet<Transform>();
        readonly HashSet<MapObject> markedObjects = new HashSet<MapObject>();

        // A line when an object first carries the half-time marker.
        void ReportMarkers(List<MapObject> objects)
        {
            if (BoostMarkerPrefab == null)
                return;
            foreach (MapObject o in objects)
            {
                if (o != null && o.transform.Find(BoostMarkerPrefab.name + "(Clone)") != null && markedObjects.Add(o))
                    Say(Describe(o) + " carries the half-time marker");
            }
        }

        protected override void OnTownScene(GameObject root)
        {
            MapManager grid = root.transform.Find(GameNames.Objects.TownMap).GetComponent<MapManager>();
            grid.MoneyNumberPrefab = MoneyNumberPrefab;
            grid.ExpNumberPrefab = ExpNumberPrefab;
            grid.CoinNumberPrefab = CoinNumberPrefab;
            grid.CountCNumberPrefab = CountCNumberPrefab;
            grid.BoostMarkerPrefab = BoostMarkerPrefab;
        }

        // The income building's effect, asked a few frames after the collection's first experience
        // number (after TownCollected is taken): a line when it comes and when it goes, with the
        // frames it played.
        const int EffectDelay = 3;
        // The income building the clock finished, at 102,100.
        const int EffectKind = 1048577;
        const int EffectCellX = 102;
        int framesSinceExp = -1;
        int effectFrames = -1;

        void PlayEffectAfterCollecting()
        {
            if (framesSinceExp >= 0 && ++framesSinceExp == EffectDelay)
            {
                foreach (MapObject o in shownStates.Keys)
                {
                    if (o != null && o.KindId == EffectKind && o.PutItem.CellX == EffectCellX)
                    {
                        o.PlayEffect();
                        Say("the effect is asked at " + Describe(o));
                    }
                }
            }
            Transform holder = MapManager.Instance != null ? MapManager.Instance.transform.Find(GameNames.Town.EffectSuffix) : null;
            if (holder != null && effectFrames < 0)
            {
                effectFrames = 0;
                Say("the effect plays at " + Number((long)holder.localPosition.x) + "," + Number((long)holder.localPosition.y) +
                    ", scale x " + Number((long)holder.localScale.x));
            }
            else if (holder != null)
                effectFrames++;
            else if (effectFrames >= 0)
            {
                Say("the effect is gone after " + Number(effectFrames) + " frames");
                effectFrames = int.MinValue;
                new GameObject(EffectGone).transform.parent = GameObject.Find(GameNames.Objects.TownRoot).transform;
            }
        }

        const string EffectGone = "EffectGone";

        // A line for each number as it comes up: which one, its text and where it starts.
        void ReportNewNumbers()
        {
            if (MapManager.Instance == null)
                return;
            foreach (Transform child in MapManager.Instance.transform)
            {
                Transform labelChild = child.Find(GameNames.Town.NumberLabel);
                UITextControl label = labelChild != null ? labelChild.GetComponent<UITextControl>() : null;
                if (label == null || !shownNumbers.Add(child))
                    continue;
                Vector3 p = child.localPosition;
                if (framesSinceExp < 0 && ExpNumberPrefab != null && child.name.StartsWith(ExpNumberPrefab.name))
                    framesSinceExp = 0;
                Say(child.name.Replace("(Clone)", "") + " " + label.GetText() + " at " + Number((long)p.x) + "," + Number((long)p.y) + "," +
                    Number((long)p.z));
            }
        }

        // A line for each question the game opens.
        void TellNewDialog()
        {
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (ReferenceEquals(dialog, shownDialog))
                return;
            shownDialog = dialog;
            if (dialog == null)
                return;
            Say("question: " + (dialog.Label != null ? dialog.Label.GetText() : ""));
        }

        bool visualsShown;

        // Once every object has its visual (and attachment) and no load is under way: the object the
        // run waits for.
        void RaiseWhenVisualsAreIn()
        {
            if (visualsShown || shownStates.Count == 0 || MapObject.LoadBusy)
                return;
            foreach (MapObject o in shownStates.Keys)
            {
                // An object with an attachment waits for it too: its load is not the visuals' one.
                if (o != null && (o.Visual == null || (o.Category == 1 && o.Attachment == null)))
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
            TellNewDialog();
            ReportNewNumbers();
            PlayEffectAfterCollecting();
            List<MapObject> objects = new List<MapObject>(shownStates.Keys);
            objects.Sort((a, b) => a.GetPackedCell().CompareTo(b.GetPackedCell()));
            ReportMarkers(objects);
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
