using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // A widget that counts its change notices.
    public class CountingWidget : UIWidget
    {
        public int Changes;

        public override void FlagChanged()
        {
            Changes++;
            base.FlagChanged();
        }
    }

    // The sound players, the screen fader and the hierarchy helpers for their hosted tests.
    public static class GameSupportProbe
    {
        static SoundPlayer s_Player;
        static ScreenFader s_Fader;
        static readonly List<string> s_Calls = new List<string>();
        static GameObject s_Tree;

        static AudioClip Clip(string name, int samples)
        {
            return AudioClip.Create(name, samples, 1, 1000, false, false);
        }

        // A player with three effect clips and two loops of one second each.
        public static void MakePlayer()
        {
            GameObject holder = new GameObject("SoundPlayer");
            holder.SetActive(false);
            s_Player = holder.AddComponent<SoundPlayer>();
            s_Player.SeClips = new[] { Clip("se0", 500), Clip("se1", 500), Clip("se2", 500) };
            s_Player.LoopClips = new[] { Clip("loop0", 1000), Clip("loop1", 1000) };
            holder.SetActive(true);
        }

        public static void DropPlayer()
        {
            if (s_Player != null)
                Object.DestroyImmediate(s_Player.gameObject);
            s_Player = null;
        }

        public static void PlayLoop(int number)
        {
            s_Player.PlayLoop(number);
        }

        public static void PlaySe(int number)
        {
            SoundPlayer.PlaySe(number);
        }

        public static void SetMute(bool mute)
        {
            s_Player.Mute = mute;
        }

        public static void ClearChildren()
        {
            s_Player.ClearChildren();
        }

        // "name:id:playing:muted" for each child with its sound, then the current loop.
        public static string Loops()
        {
            List<string> parts = new List<string>();
            foreach (Transform child in s_Player.transform)
            {
                SoundObject sound = child.GetComponent<SoundObject>();
                parts.Add(child.name + ":" + (sound != null ? sound.Id + ":" + sound.Source.isPlaying + ":" + sound.Source.mute + ":" + sound.Done : "none"));
            }
            parts.Add("current " + s_Player.CurrentLoop);
            return string.Join(" ", parts.ToArray());
        }

        public static int FirstLoopInstance()
        {
            foreach (Transform child in s_Player.transform)
                return child.gameObject.GetInstanceID();
            return 0;
        }

        public static string MutePreference()
        {
            return PlayerPrefs.HasKey(SoundPlayer.MuteKey) ? PlayerPrefs.GetInt(SoundPlayer.MuteKey).ToString() : "unset";
        }

        public static bool PlayerMuted()
        {
            return s_Player.Mute;
        }

        // A single play of half a second on an object of its own.
        public static void PlayOnce()
        {
            GameObject holder = new GameObject("OneSound");
            holder.AddComponent<SoundObject>().Play(Clip("once", 500), 9, 1f, false, false);
        }

        public static bool Exists(string name)
        {
            return GameObject.Find(name) != null;
        }

        // The interface source beside the listener plays what PlaySe gave it.
        public static void MakeListener()
        {
            new GameObject("Listener").AddComponent<AudioListener>();
        }

        public static void MakeFader()
        {
            s_Fader = new GameObject("Fader").AddComponent<ScreenFader>();
            s_Calls.Clear();
        }

        public static void FadeOut(float seconds, string tag)
        {
            s_Fader.FadeOut(seconds, delegate { s_Calls.Add(tag); });
        }

        public static void FadeIn(float seconds, string tag)
        {
            s_Fader.FadeIn(seconds, delegate { s_Calls.Add(tag); });
        }

        public static void SetFaderColor(float r, float g, float b)
        {
            s_Fader.SetColor(new Color(r, g, b, 1f));
        }

        // "alpha (vertex colour of the first vertex) renderer-enabled calls".
        public static string FaderState()
        {
            Mesh mesh = s_Fader.GetComponent<MeshFilter>().sharedMesh;
            Color32 c = mesh.colors32[0];
            return s_Fader.OverlayColor.a.ToString("0.###") + " (" + c.r + "," + c.g + "," + c.b + "," + c.a + ") " +
                s_Fader.GetComponent<MeshRenderer>().enabled + " [" + string.Join(",", s_Calls.ToArray()) + "]";
        }

        public static string FaderScale()
        {
            Vector3 s = s_Fader.transform.localScale;
            return s.x + "," + s.y + "," + s.z;
        }

        public static bool FaderIsInstance()
        {
            return ScreenFader.Instance == s_Fader;
        }

        public static void DropFader()
        {
            if (s_Fader != null)
                Object.DestroyImmediate(s_Fader.gameObject);
            s_Fader = null;
        }

        // A root with an active and an inactive child, each with a child of its own.
        public static void MakeTree()
        {
            GameObject root = new GameObject("TreeRoot");
            s_Tree = root;
            for (int i = 0; i < 2; i++)
            {
                GameObject child = new GameObject("TreeChild" + i);
                child.transform.parent = root.transform;
                GameObject grandChild = new GameObject("TreeGrandChild" + i);
                grandChild.transform.parent = child.transform;
            }
            root.transform.Find("TreeChild1").gameObject.SetActive(false);
        }

        // "self/activeSelf" of every object of the tree, depth first, then their layers.
        public static string Tree()
        {
            List<string> parts = new List<string>();
            Visit(s_Tree.transform, parts);
            return string.Join(" ", parts.ToArray());
        }

        static void Visit(Transform t, List<string> parts)
        {
            parts.Add(t.name + ":" + t.gameObject.activeSelf + ":" + t.gameObject.layer);
            foreach (Transform child in t)
                Visit(child, parts);
        }

        public static void SetActiveTree(bool active)
        {
            GameObjectUtil.SetActiveRecursive(s_Tree, active);
        }

        public static void SetLayerTree(int layer)
        {
            GameObjectUtil.SetLayerRecursive(s_Tree.transform, layer);
        }

        public static void DropTree()
        {
            if (s_Tree != null)
                Object.DestroyImmediate(s_Tree);
            s_Tree = null;
        }

        static CountingWidget s_Widget;

        // A watcher beside a widget; the widget's colour then changes as an animation would.
        public static void MakeWatchedWidget()
        {
            GameObject holder = new GameObject("WatchedWidget");
            holder.SetActive(false);
            s_Widget = holder.AddComponent<CountingWidget>();
            holder.AddComponent<WidgetColorWatcher>();
            holder.SetActive(true);
            s_Widget.Changes = 0;
        }

        public static void SetWidgetColor(float r)
        {
            s_Widget.color = new Color(r, 1f, 1f, 1f);
        }

        public static int WidgetChanges()
        {
            return s_Widget.Changes;
        }

        public static void DropWidget()
        {
            if (s_Widget != null)
                Object.DestroyImmediate(s_Widget.gameObject);
            s_Widget = null;
        }

        public static string Fit(float maxX, float maxY, float x, float y)
        {
            GameObject holder = new GameObject("FitHolder");
            holder.transform.localScale = new Vector3(x, y, 1f);
            GameObjectUtil.FitScale(maxX, maxY, holder.transform);
            Vector3 s = holder.transform.localScale;
            GameObjectUtil.DoubleScaleXY(holder.transform);
            Vector3 d = holder.transform.localScale;
            Object.DestroyImmediate(holder);
            return s.x.ToString("0.#") + "," + s.y.ToString("0.#") + "," + s.z + " doubled " + d.x.ToString("0.#") + "," + d.y.ToString("0.#") + "," + d.z;
        }
    }
}
