using System.Collections;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // Town characters on the character manager's probe: models of 14 clips handed over by a
    // held model loader, and the characters' state, motion, position and rewards read back.
    public static class CharacterProbe
    {
        static GameObject s_Template;
        static CharaAnimeProbe.HeldLoader s_Loader;
        static BundleSetLoader s_SavedLoader;

        public static void Reset()
        {
            Drop();
            CharaProbe.Reset();
            CharaProbe.Manager();
            s_Loader = new CharaAnimeProbe.HeldLoader();
            s_SavedLoader = AppRoot.Instance.ModelLoader;
            AppRoot.Instance.ModelLoader = s_Loader;
            SaveDataStore.Data = new SaveData();
            TownGridProbe.SetTable("MasterTable271", null);
            LayeredPrefabLoader spawner = LayeredPrefabLoader.Instance;
            spawner.CharacterIconPrefab = new GameObject("character");
            spawner.CharacterIconPrefab.transform.parent = spawner.ReadyIconPrefab.transform.parent;
            new GameObject(GameNames.Icons.Anchor).transform.parent = spawner.CharacterIconPrefab.transform;
            s_Template = new GameObject("template");
            s_Template.AddComponent<SpriteSheetRoot>();
            for (int row = 0; row < 14; row++)
            {
                GameObject clip = new GameObject(CharaAnimeManager.ClipName(row));
                clip.transform.parent = s_Template.transform;
                clip.AddComponent<Animation>();
                SpriteSheetMesh sheet = clip.AddComponent<SpriteSheetMesh>();
                sheet.enabled = false;
                sheet.frameWidth = 40;
                sheet.frameHeight = 80;
                sheet.pivotX = 20;
            }
        }

        public static void Drop()
        {
            if (s_Loader != null)
                AppRoot.Instance.ModelLoader = s_SavedLoader;
            s_Loader = null;
            if (s_Template != null)
                Object.DestroyImmediate(s_Template);
            s_Template = null;
            CharaProbe.Drop();
        }

        // Every model asked for so far arrives.
        public static void AnswerModels()
        {
            foreach (var asked in s_Loader.Asked)
                asked.Value(s_Template, false);
            s_Loader.Asked.Clear();
        }

        static CharacterObject At(int index) { return CharaManager.Instance.GetAt(index); }

        public static string Kind(int index) { return At(index).GetType().Name; }
        public static int State(int index) { return At(index).State; }
        public static bool Ready(int index) { return At(index).IsReady; }
        public static int Row(int index) { return At(index).Anime.CurrentAnimeNo; }
        public static bool HasBalloon(int index) { return At(index).Balloon != null; }
        public static void ShowBalloon(int index) { At(index).ShowBalloon(); }
        public static void TapBalloon(int index) { At(index).Balloon.GetComponentInChildren<UIMessageOnNotify>().SendMessage("Tapped"); }
        public static bool BalloonFlag(int index) { return At(index).Profile.HasBalloon; }

        // The balloon's icon: where it hangs, what it shows and where its tap goes.
        public static string BalloonIcon(int index)
        {
            CharacterObject c = At(index);
            GameObject anchor = c.Balloon;
            if (anchor == null)
                return "none";
            Vector3 p = anchor.transform.localPosition;
            UIMessageOnNotify sender = anchor.GetComponentInChildren<UIMessageOnNotify>();
            string tap = sender == null ? "no tap" : (sender.receiver == c.gameObject ? "to the character " : "elsewhere ") + sender.messageName
                + " from " + sender.transform.parent.name.Replace("(Clone)", "") + "/" + sender.name;
            return string.Format("{0} under {1} at {2},{3},{4} layer {5}, {6}", anchor.name, anchor.transform.parent == c.transform ? "it" : "another",
                p.x, p.y, p.z, anchor.layer, tap);
        }

        public static void InScene(string scene, bool tutorial)
        {
            MapManager.SceneName = delegate { return scene; };
            ProbeObjects.Tutorial(tutorial);
        }
        public static void TapModel(int index) { At(index).Anime.Model.SendMessage("Tapped"); }
        public static bool HasTapCollider(int index) { return At(index).TapCollider != null && At(index).TapCollider.isTrigger; }
        public static void Destroy(int index) { Object.DestroyImmediate(At(index).gameObject); }
        public static void SetState(int index, int state) { At(index).SetState(state); }
        public static int Count() { return CharaManager.Instance.Count; }

        public static void SendMain(int x, int y)
        {
            CharaManager.Instance.SendMainCharactersTo(MapManager.GetObjectAt(new MapManager.CellKey(x, y)));
        }

        // The kind id of a home character's target, -1 for none.
        public static int Target(int index)
        {
            CharacterVariantB b = At(index) as CharacterVariantB;
            return b != null && b.Target != null ? b.Target.KindId : -1;
        }

        public static int Visited(int index) { return ((CharacterVariantB)At(index)).Visited.Count; }

        public static string VisitsAllowed()
        {
            return string.Join(" ", CharaManager.Instance.Characters.OfType<CharacterVariantA>().Select(a => a.VisitsAllowed.ToString()).ToArray());
        }

        // A visitor at the end of its last visit.
        public static void LastVisit(int index)
        {
            CharacterVariantA a = (CharacterVariantA)At(index);
            a.VisitsMade = a.VisitsAllowed - 1;
            a.Target = null;
            a.SetState(3);
        }

        public static int VisitsLeft(int index)
        {
            CharacterVariantA a = (CharacterVariantA)At(index);
            return a.VisitsAllowed - a.VisitsMade;
        }

        public static int Motion(int index, float fx, float fy, int motion)
        {
            At(index).Facing = new Vector2(fx, fy);
            At(index).ChangeMotion(motion);
            return At(index).Anime.CurrentAnimeNo;
        }

        public static string Position(int index)
        {
            Vector2 p = At(index).GetPosition();
            return p.x + "," + p.y;
        }

        // One step of a character heading along (dx, dy) towards (tx, ty); "arrived" or "moving".
        public static string Step(int index, float dx, float dy, float tx, float ty)
        {
            At(index).Profile.Direction = new Vector2(dx, dy);
            return At(index).MoveStep(new Vector2(tx, ty)) ? "arrived" : "moving";
        }

        // Whether the variant walks on to the destination after the path's last point.
        public static bool Appends(int index, int pathPoints, float lastX, float lastY, float destinationX, float destinationY)
        {
            List<Vector3> path = new List<Vector3>();
            for (int i = 0; i < pathPoints; i++)
                path.Add(i == pathPoints - 1 ? new Vector3(lastX, lastY, 5f) : Vector3.zero);
            MethodInfo method = typeof(CharacterObject).GetMethod("AppendsDestination", BindingFlags.Instance | BindingFlags.NonPublic);
            return (bool)method.Invoke(At(index), new object[] { path, new Vector3(destinationX, destinationY, 5f) });
        }

        // The route request the character made: "goal x,y start x,y".
        public static string Request(int index)
        {
            RouteStep r = At(index).Route;
            return "goal " + r.Goal.X + "," + r.Goal.Y + " start " + r.Start.X + "," + r.Start.Y + (r.NoRoute ? " none" : "");
        }

        public static void RouteTo(int index, float x, float y)
        {
            CharacterObject c = At(index);
            MethodInfo method = typeof(CharacterObject).GetMethod("RouteTo", BindingFlags.Instance | BindingFlags.NonPublic);
            c.StopAllCoroutines();
            c.StartCoroutine((IEnumerator)method.Invoke(c, new object[] { new Vector3(x, y, 0f) }));
        }

        public static void Block(int fromX, int toX, int fromY, int toY)
        {
            Mark(fromX, toX, fromY, toY, 2);
        }

        public static void Mark(int fromX, int toX, int fromY, int toY, int flags)
        {
            for (int y = fromY; y <= toY; y++)
                for (int x = fromX; x <= toX; x++)
                    MapManager.GetCell(x, y).Flags = flags;
        }

        static bool s_Picked;

        // The random destination procedure alone, the character's own states stopped; Picked
        // tells when it has ended.
        public static void PickRandom(int index, bool roadsUncounted)
        {
            CharacterObject c = At(index);
            c.StopAllCoroutines();
            MethodInfo method = typeof(CharacterObject).GetMethod("PickRandomDestination", BindingFlags.Instance | BindingFlags.NonPublic);
            s_Picked = false;
            c.StartCoroutine(Picking(c, (IEnumerator)method.Invoke(c, new object[] { false, roadsUncounted })));
        }

        static IEnumerator Picking(CharacterObject c, IEnumerator inner)
        {
            yield return c.StartCoroutine(inner);
            s_Picked = true;
        }

        public static bool Picked() { return s_Picked; }

        public static void SitInSlot(int index, bool inside) { ((CharacterVariantA)At(index)).Inside = inside; }

        static ChildLayoutBase s_Slots;

        // A slot set of `count` slots beside the character's parent: seats staying `stay` seconds,
        // or a ride whose boarding point is at x 0 and whose slots stand at x = 100 * (index + 1).
        public static void MakeSlots(bool ride, int count, float stay)
        {
            GameObject holder = new GameObject("slots");
            s_Slots = ride ? holder.AddComponent<ChildLayoutDerived>() : holder.AddComponent<ChildLayoutBase>();
            s_Slots.StayTime = stay;
            s_Slots.Slots = new Transform[count];
            for (int i = 0; i < count; i++)
            {
                GameObject slot = new GameObject("slot" + i);
                slot.transform.parent = holder.transform;
                slot.transform.localPosition = new Vector3(100f * (i + 1), 0f, 0f);
                s_Slots.Slots[i] = slot.transform;
            }
            if (ride)
            {
                GameObject target = new GameObject("boarding");
                target.transform.parent = holder.transform;
                ((ChildLayoutDerived)s_Slots).Target = target.transform;
            }
            s_Slots.Init();
        }

        public static void MoveSlot(int slot, float x) { s_Slots.Slots[slot].localPosition = new Vector3(x, 0f, 0f); }
        public static void SetRiders(int riders, bool boarding)
        {
            ChildLayoutDerived ride = (ChildLayoutDerived)s_Slots;
            ride.ValueA = riders;
            ride.ValueB = boarding;
        }

        // The visitor's states stop; only the slot visit runs.
        public static void VisitSlots(int index)
        {
            CharacterVariantA a = (CharacterVariantA)At(index);
            a.StopAllCoroutines();
            a.transform.localScale = new Vector3(1f, 2f, 1f);
            a.StartCoroutine(a.VisitSlots(s_Slots));
        }

        // Step, slot, where the visitor hangs (its parent's name), its local scale, whether it is
        // inside, the reserved slots and, for a ride, its riders and boarding flag.
        public static string SlotVisit(int index)
        {
            CharacterVariantA a = (CharacterVariantA)At(index);
            Transform parent = a.transform.parent;
            Vector3 scale = a.transform.localScale;
            string reserved = string.Join("", s_Slots.Reserved.Select(r => r ? "R" : "-").ToArray());
            string text = string.Format("step {0} slot {1} in {2} scale {3:0.#} {4:0.#} inside {5} reserved {6}", a.Record.Step,
                a.Record.Slot, parent != null ? parent.name : "-", scale.x, scale.y, a.Inside ? 1 : 0, reserved);
            ChildLayoutDerived ride = s_Slots as ChildLayoutDerived;
            if (ride != null)
                text += string.Format(" riders {0} boarding {1}", ride.ValueA, ride.ValueB ? 1 : 0);
            return text;
        }

        public static string LocalPlace(int index)
        {
            Vector3 p = At(index).transform.localPosition;
            return p.x + "," + p.y + "," + p.z;
        }

        public static void DropSlots()
        {
            if (s_Slots != null)
                Object.DestroyImmediate(s_Slots.gameObject);
            s_Slots = null;
        }

        public static void Bounds(float minX, float maxX, float minY, float maxY)
        {
            MapManager.BoundsMinX = minX;
            MapManager.BoundsMaxX = maxX;
            MapManager.BoundsMinY = minY;
            MapManager.BoundsMaxY = maxY;
        }

        public static void RestoreBounds() { Bounds(-1920f, 1920f, -1000f, 1000f); }

        // The reward table: rows of id, the two limit fields, coins, experience and weight.
        public static void Reward(int id, int limitA, int limitB, int coins, int exp, int weight)
        {
            MasterTable271 table = AppRoot.Instance.MasterData.Get<MasterTable271>() ?? new MasterTable271 { rows = new MasterTable272[0] };
            table.rows = table.rows.Concat(new[] { new MasterTable272 { id = id, condition_a = limitA, condition_b = limitB, amount = coins, column_3 = exp, weight = weight } }).ToArray();
            TownGridProbe.SetTable("MasterTable271", table);
        }

        // Commands 31 queued: "31 row time-from-now".
        public static string TapCommands()
        {
            LumRequestManager q = LumRequestManager.Instance;
            return string.Join(" | ", q.main_queue.Concat(q.pending_queue).Select(e => e.request as CharacterTapBonusRequest)
                .Where(r => r != null).Select(r => "31 " + r.target_id + " " + (r.time - (uint)TownGridProbe.Now)).ToArray());
        }

        public static int Counter(int id)
        {
            SaveDataCounters.Entry e = SaveDataStore.Data.Counters.Entries.Find(x => x.Id == id);
            return e != null ? e.Count : 0;
        }
    }
}
