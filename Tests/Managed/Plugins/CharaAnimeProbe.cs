using System;
using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // A model loader that answers when the case says so, with a model of clip children made
    // here; the animation manager on an object of its own.
    public static class CharaAnimeProbe
    {
        public class HeldLoader : BundleSetLoader
        {
            public readonly List<KeyValuePair<string, Action<RivizAdudiv.Object, bool>>> Asked = new List<KeyValuePair<string, Action<RivizAdudiv.Object, bool>>>();

            public HeldLoader() : base(NetSettingsKey.PackageSet, "", true) {}

            public override void LoadAsset(string name, Action<RivizAdudiv.Object, bool> callback)
            {
                Asked.Add(new KeyValuePair<string, Action<RivizAdudiv.Object, bool>>(name, callback));
            }
        }

        static GameObject s_Root;
        static GameObject s_Template;
        static CharaAnimeManager s_Anime;
        static HeldLoader s_Loader;
        static BundleSetLoader s_SavedLoader;
        static int s_Loaded;

        public static void Reset()
        {
            Drop();
            s_Root = new GameObject("anime probe");
            s_Loader = new HeldLoader();
            s_SavedLoader = AppRoot.Instance.ModelLoader;
            AppRoot.Instance.ModelLoader = s_Loader;
            s_Loaded = 0;
            RivizAdudiv.Random.seed = 11;
            GameObject holder = new GameObject("character");
            holder.transform.parent = s_Root.transform;
            s_Anime = holder.AddComponent<CharaAnimeManager>();
        }

        public static void Drop()
        {
            if (s_Root != null)
                RivizAdudiv.Object.DestroyImmediate(s_Root);
            if (s_Template != null)
                RivizAdudiv.Object.DestroyImmediate(s_Template);
            s_Root = null;
            s_Template = null;
            if (s_Loader != null)
                AppRoot.Instance.ModelLoader = s_SavedLoader;
            s_Loader = null;
        }

        // A model with clip children of the given rows ("0 2"); "flip" makes a flip-book model
        // whose clips carry sprite sheets of the given widths, "skin" one whose clips carry sorters.
        public static void Template(string rows, string kind)
        {
            s_Template = new GameObject("template");
            if (kind == "flip")
                s_Template.AddComponent<SpriteSheetRoot>();
            int i = 0;
            foreach (string row in rows.Split(' '))
            {
                GameObject clip = new GameObject(CharaAnimeManager.ClipName(int.Parse(row)));
                clip.transform.parent = s_Template.transform;
                clip.AddComponent<Animation>();
                if (kind == "skin")
                    clip.AddComponent<SkinnedMeshSorter>();
                if (kind == "flip")
                {
                    SpriteSheetMesh sheet = clip.AddComponent<SpriteSheetMesh>();
                    sheet.enabled = false;
                    sheet.frameWidth = 100 + 40 * i;
                    sheet.frameHeight = 200;
                    sheet.pivotX = 50 + 20 * i;
                }
                i++;
            }
        }

        public static void Load(int id) { s_Anime.LoadModel(id, 9, () => s_Loaded++); }
        public static string Asked() { return string.Join(" ", s_Loader.Asked.Select(a => a.Key).ToArray()); }

        // Answers the last request: "model", "failed", "empty" or "texture".
        public static void Answer(string how)
        {
            Action<RivizAdudiv.Object, bool> callback = s_Loader.Asked[s_Loader.Asked.Count - 1].Value;
            switch (how)
            {
                case "model": callback(s_Template, false); break;
                case "failed": callback(s_Template, true); break;
                case "empty": callback(null, false); break;
                case "texture": callback(new Texture2D(4, 4), false); break;
            }
        }

        public static int LoadedCalls() { return s_Loaded; }
        public static void DestroyAnime() { RivizAdudiv.Object.DestroyImmediate(s_Anime); }
        public static bool HasModel() { return s_Anime != null ? s_Anime.Model != null : s_Root.GetComponentsInChildren<Transform>().Length > 2; }

        public static void Change(int row) { s_Anime.ChangeAnime(row); }
        public static void Visible(bool on) { s_Anime.SetVisible(on); }
        public static int Current() { return s_Anime.CurrentAnimeNo; }
        public static bool HasCurrentAnimation() { return s_Anime.CurrentAnimation != null; }
        public static bool UsesSorterLayer() { return s_Anime.UsesSorterLayer; }

        // The active clips' names with their wrap modes, in child order: "clip02:2".
        public static string Shown()
        {
            return string.Join(" ", s_Anime.Clips.Where(c => c.gameObject.activeSelf)
                .Select(c => c.name + ":" + (int)c.GetComponent<Animation>().wrapMode).ToArray());
        }

        public static void Hide(int index) { s_Anime.Clips[index].gameObject.SetActive(false); }

        // Each clip's turn (y angle) and its sorter's layer, -1 without one.
        public static string Clips()
        {
            return string.Join(" ", s_Anime.Clips.Select(c =>
            {
                SkinnedMeshSorter sorter = c.GetComponent<SkinnedMeshSorter>();
                return Mathf.RoundToInt(c.localEulerAngles.y) + "/" + (sorter != null ? sorter.Layer : -1);
            }).ToArray());
        }

        public static string BodyRect()
        {
            Rect r = s_Anime.GetBodyRect();
            return r.xMin + " " + r.yMin + " " + r.xMax + " " + r.yMax;
        }

        // How often each of two clip objects, both named like a candidate, was picked.
        public static string PickTwo(int picks)
        {
            GameObject a = new GameObject("a"), b = new GameObject("b");
            a.transform.parent = s_Root.transform;
            b.transform.parent = s_Root.transform;
            CharaAnimeManager.AnimeInfo info = new CharaAnimeManager.AnimeInfo(new[] { "a", "b" }, "d", true);
            Transform[] clips = { a.transform, b.transform };
            int onA = 0, onB = 0;
            for (int i = 0; i < picks; i++)
            {
                string picked = info.PickClip(clips);
                if (picked == "a") onA++;
                if (picked == "b") onB++;
            }
            return onA + " " + onB + " " + new CharaAnimeManager.AnimeInfo(new[] { "c" }, "d", false).PickClip(clips);
        }
    }
}
