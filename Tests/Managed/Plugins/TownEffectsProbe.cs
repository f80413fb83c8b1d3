using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The town's effects and the shop companion over TownGridProbe's town: an effect player
    // with two prefabs whose animation runs a given time, and a loader that keeps its callbacks.
    public static class TownEffectsProbe
    {
        static GameObject s_Scene;
        static MapObjectTimer s_Effects;
        static TownGridProbe.HeldLoader s_Loader;
        static BundleSetLoader s_SavedLoader;
        static int s_Notified;

        public static void Reset()
        {
            Drop();
            s_Scene = new GameObject("effects scene");
            s_SavedLoader = AppRoot.Instance.IconLoader;
            s_Loader = new TownGridProbe.HeldLoader();
            AppRoot.Instance.IconLoader = s_Loader;
        }

        public static void Drop()
        {
            if (s_Scene != null)
                Object.DestroyImmediate(s_Scene);
            s_Scene = null;
            s_Effects = null;
            if (s_Loader != null)
                AppRoot.Instance.IconLoader = s_SavedLoader;
            s_Loader = null;
        }

        static Animation Animated(GameObject holder, float seconds)
        {
            Animation animation = holder.AddComponent<Animation>();
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", AnimationCurve.Linear(0f, 0f, seconds, 1f));
            animation.AddClip(clip, "effect");
            animation.clip = animation["effect"].clip;
            animation.playAutomatically = true;
            return animation;
        }

        // An effect prefab: a root with the animated child (on layer 0 both).
        static GameObject EffectPrefab(string name, string child, float seconds)
        {
            GameObject prefab = new GameObject(name);
            prefab.transform.parent = s_Scene.transform;
            GameObject animated = new GameObject(child);
            animated.transform.parent = prefab.transform;
            Animated(animated, seconds);
            return prefab;
        }

        public static void Player(float seconds)
        {
            GameObject holder = new GameObject("effect player");
            holder.transform.parent = s_Scene.transform;
            s_Effects = holder.AddComponent<MapObjectTimer>();
            s_Effects.effect0 = EffectPrefab("collect", MapObjectTimer.CollectChildName, seconds);
            s_Effects.effect1 = EffectPrefab("complete", MapObjectTimer.CompleteChildName, seconds);
        }

        public static bool IsInstance() { return MapObjectTimer.Instance == s_Effects && s_Effects != null; }
        public static void Play(int effect, float x, float y) { s_Effects.Play(effect, new Vector3(x, y, -3f)); }
        public static void DropPlayer() { Object.DestroyImmediate(s_Effects.gameObject); }

        // The effect copies under the grid: "NAME x,y,z turn Y layers ROOT/CHILD".
        public static string Copies()
        {
            var found = new List<string>();
            foreach (Transform t in MapManager.Instance.transform)
            {
                if (!t.name.EndsWith("(Clone)"))
                    continue;
                Vector3 p = t.localPosition;
                found.Add(t.name.Replace("(Clone)", "") + " " + p.x + "," + p.y + "," + p.z + " turn " +
                    Mathf.RoundToInt(t.localEulerAngles.y) + " layers " + t.gameObject.layer + "/" + t.GetChild(0).gameObject.layer);
            }
            return string.Join(" | ", found.ToArray());
        }

        // The frame loop of these tests does not advance engine animations: ends every one in the
        // case's scene and under the grid.
        public static void EndAnimations()
        {
            foreach (Animation a in s_Scene.GetComponentsInChildren<Animation>(true))
                a.Stop();
            foreach (Animation a in MapManager.Instance.GetComponentsInChildren<Animation>(true))
                a.Stop();
        }

        // A shop (category 4) at a cell: producing state 6 from 10 s ago for 10 + endIn seconds.
        public static void Shop(int x, int y, int state, int endIn, int recipe)
        {
            TownGridProbe.Kind(0x70, 4, 1, 1);
            TownGridProbe.Put(0x70, 1, x, y, state, 0, endIn, recipe);
            TownGridProbe.Build();
        }

        static MapObjectAttachment Companion(int x, int y)
        {
            return MapManager.GetCell(x, y).Object.GetComponentInChildren<MapObjectAttachment>();
        }

        public static void SetState(int x, int y, int state) { MapManager.GetCell(x, y).Object.State = state; }
        public static void Advance(int seconds) { TimeUtil.UnixSecondsForTesting += seconds; }

        // "mode M loading|idle shows NAME on layer L" or "... shows nothing".
        public static string CompanionText(int x, int y)
        {
            MapObjectAttachment c = Companion(x, y);
            if (c == null)
                return "no companion";
            string shown = c.Visual == null ? "nothing" : c.Visual.name.Replace("(Clone)", "") + " on layer " + c.Visual.layer +
                " under " + c.Visual.transform.parent.name + " scale " + c.Visual.transform.localScale.x;
            return "mode " + c.Mode + (c.Loading ? " loading" : " idle") + " shows " + shown;
        }

        // The names asked for that are companion visuals, in order.
        public static string Asked()
        {
            string[] ours = { MapObjectAttachment.EarlyVisual, MapObjectAttachment.LateVisual, MapObjectAttachment.SpoiledVisual, "00012C" };
            return string.Join(" ", s_Loader.Asked.Where(a => ours.Any(o => a == o + GameConfig.AssetSuffix)).ToArray());
        }

        public static void Visual(string name)
        {
            GameObject asset = new GameObject(name);
            asset.transform.parent = s_Scene.transform;
            asset.SetActive(false);
            new GameObject("part").transform.parent = asset.transform;
            s_Loader.Assets[name + GameConfig.AssetSuffix] = asset;
        }

        // Answers the waiting load of a visual with its asset, or as failed; false when none waits.
        public static bool Answer(string name, bool fail)
        {
            string key = name + GameConfig.AssetSuffix;
            int at = s_Loader.Waiting.FindIndex(w => w.Key == key);
            if (at < 0)
                return false;
            System.Action<Object, bool> callback = s_Loader.Waiting[at].Value;
            s_Loader.Waiting.RemoveAt(at);
            GameObject asset = fail ? null : s_Loader.Find(key);
            callback(asset, asset == null);
            return true;
        }

        // An object that plays its animation once and goes; the wrap mode it played with.
        public static void PlayOnce(float seconds)
        {
            GameObject holder = new GameObject("play once");
            holder.transform.parent = s_Scene.transform;
            holder.SetActive(false);
            Animation animation = Animated(holder, seconds);
            animation.playAutomatically = false;
            holder.AddComponent<PlayOnceEffect>().effect = animation;
            holder.SetActive(true);
        }

        public static string PlayOnceState()
        {
            PlayOnceEffect e = s_Scene.GetComponentInChildren<PlayOnceEffect>();
            if (e == null)
                return "gone";
            return (e.effect.isPlaying ? "playing " : "stopped ") + (int)e.effect.wrapMode;
        }

        // The holder reached by its message name, once without and twice with a callback.
        public static int Notified()
        {
            GameObject holder = new GameObject("data holder");
            holder.transform.parent = s_Scene.transform;
            CharaDataHolder data = holder.AddComponent<CharaDataHolder>();
            s_Notified = 0;
            holder.SendMessage("Notify");
            data.callback = () => s_Notified++;
            holder.SendMessage("Notify");
            holder.SendMessage("Notify");
            return s_Notified;
        }
    }
}
