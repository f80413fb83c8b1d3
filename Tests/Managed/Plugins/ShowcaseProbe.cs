using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The character showcase with a model loader the case answers, and the message banner with
    // one-second-long halves of its two clips.
    public static class ShowcaseProbe
    {
        static GameObject s_Root;
        static GameObject s_Model;
        static DeferredLoader s_Models;
        static BundleSetLoader s_SavedModels;
        static readonly List<CharaShowcase> s_Showcases = new List<CharaShowcase>();
        static MessageBanner s_Banner;

        static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        public static void Reset()
        {
            Drop();
            CharaShowcase.LastIndex = -1;
            ScreenSetup.DesignSize = new Vector2(960f, 640f);
            s_Root = new GameObject("ShowcaseScene");
            s_Model = new GameObject("model");
            s_Model.transform.parent = s_Root.transform;
            s_Model.SetActive(false);
            s_Models = new DeferredLoader();
            s_SavedModels = AppRoot.Instance.ModelLoader;
            AppRoot.Instance.ModelLoader = s_Models;
        }

        public static void Drop()
        {
            foreach (CharaShowcase c in s_Showcases)
                if (c != null)
                    Object.DestroyImmediate(c.gameObject);
            s_Showcases.Clear();
            if (s_Banner != null)
                Object.DestroyImmediate(s_Banner.gameObject);
            s_Banner = null;
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            if (s_Models != null)
                AppRoot.Instance.ModelLoader = s_SavedModels;
            s_Models = null;
        }

        public static void Seed(int seed) { RivizAdudiv.Random.seed = seed; }

        // A showcase under the scene with its animation manager; it starts in the next frame.
        public static void Make()
        {
            GameObject go = new GameObject("showcase");
            go.transform.parent = s_Root.transform;
            CharaShowcase showcase = go.AddComponent<CharaShowcase>();
            showcase.manager = go.AddComponent<CharaAnimeManager>();
            s_Showcases.Add(showcase);
        }

        public static string Requested() { return string.Join(",", s_Models.Names.ToArray()); }

        public static void AnswerModel()
        {
            s_Model.SetActive(true);
            s_Models.AnswerFirst(s_Model);
            s_Model.SetActive(false);
        }

        static CharaShowcase Last() { return s_Showcases[s_Showcases.Count - 1]; }

        public static void DestroyLast() { Object.DestroyImmediate(Last().gameObject); }

        public static int Models() { return Object.FindObjectsOfType(typeof(TapForwarder)).Length; }

        // Where the last showcase is, where it goes and what it plays.
        public static string Showcase()
        {
            CharaShowcase c = Last();
            Vector3 p = c.transform.localPosition;
            return "at " + F(p.x) + "," + F(p.y) + "," + F(p.z) + " scale " + F(c.transform.localScale.x) + " target " + F(c.target.x) + "," + F(c.target.y) +
                   " anime " + c.manager.CurrentAnimeNo + " models " + c.transform.childCount;
        }

        public static float Distance()
        {
            CharaShowcase c = Last();
            Vector3 p = c.transform.localPosition;
            return Vector2.Distance(new Vector2(p.x, p.y), c.target);
        }

        public static void Tap() { Last().OnTapped(); }

        // The bounds of n targets picked for the design size: min x, max x, min y, max y.
        public static string TargetBounds(int n)
        {
            float minX = float.MaxValue, maxX = float.MinValue, minY = float.MaxValue, maxY = float.MinValue;
            for (int i = 0; i < n; i++)
            {
                Vector2 t = CharaShowcase.PickTarget(ScreenSetup.DesignSize);
                minX = Mathf.Min(minX, t.x);
                maxX = Mathf.Max(maxX, t.x);
                minY = Mathf.Min(minY, t.y);
                maxY = Mathf.Max(maxY, t.y);
            }
            return F(minX) + " " + F(maxX) + " " + F(minY) + " " + F(maxY);
        }

        static Animation Clips(GameObject go, float seconds)
        {
            Animation animation = go.AddComponent<Animation>();
            foreach (string name in new[] { MessageBanner.OpenClip, MessageBanner.CloseClip })
            {
                AnimationClip clip = new AnimationClip();
                AnimationCurve curve = new AnimationCurve();
                curve.AddKey(0f, 0f);
                curve.AddKey(seconds, 100f);
                clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", curve);
                animation.AddClip(clip, name);
            }
            animation.playAutomatically = false;
            return animation;
        }

        // A banner whose clips last half a second; set up with the text unless it is null.
        public static void Banner(string text)
        {
            GameObject go = new GameObject("banner");
            go.SetActive(false);
            Clips(go, 0.5f);
            MessageBanner banner = go.AddComponent<MessageBanner>();
            banner.plainLabel = new GameObject("plain").AddComponent<SysFontLabel>();
            banner.plainLabel.transform.parent = go.transform;
            banner.plainLabel.SetText("prefab");
            GameObject typed = new GameObject("typed");
            typed.transform.parent = go.transform;
            typed.AddComponent<SysFontLabel>();
            banner.typedLabel = typed.AddComponent<TimedLabel>();
            banner.typedLabel.typing = true;
            if (text != null)
                banner.Setup(text);
            s_Banner = banner;
            go.SetActive(true);
        }

        public static string BannerState()
        {
            MessageBanner b = s_Banner;
            bool gone = b == null;
            string text = gone ? "" : " plain '" + b.plainLabel.GetText() + "' typed '" + b.typedLabel.GetComponent<SysFontLabel>().GetText() + "'";
            return (gone ? "gone" : "here") + " finished " + b.Finished + text;
        }
    }
}
