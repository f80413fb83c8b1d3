using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // An object "Animated" (with a child "Child") whose Animation has two clips made at run time:
    // "Slide" moves local x from 0 to 10 in 1 s (the default clip), "Grow" scales x from 1 to 3
    // in 2 s.
    public static class AnimationProbe
    {
        static GameObject s_Object;
        static Animation s_Animation;
        static ActiveAnimation s_Player;
        static int s_Done;

        static string F(float value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static AnimationClip Clip(string property, float from, float to, float length)
        {
            AnimationClip clip = new AnimationClip();
            AnimationCurve curve = new AnimationCurve();
            curve.AddKey(0f, from);
            curve.AddKey(length, to);
            clip.SetCurve("", typeof(Transform), property, curve);
            return clip;
        }

        public static void Make()
        {
            s_Object = new GameObject("Animated");
            s_Object.AddComponent<UIRecorder>();
            GameObject child = new GameObject("Child");
            child.transform.parent = s_Object.transform;
            s_Animation = s_Object.AddComponent<Animation>();
            AnimationClip slide = Clip("m_LocalPosition.x", 0f, 10f, 1f);
            s_Animation.AddClip(slide, "Slide");
            s_Animation.AddClip(Clip("m_LocalScale.x", 1f, 3f, 2f), "Grow");
            // The animation keeps copies under the new names; the default is the copy.
            s_Animation.clip = s_Animation["Slide"].clip;
            UIRecorder.Take();
        }

        // clip "" plays the whole animation; "null" when PlayOn played nothing.
        public static string PlayOn(string clip, int direction, int enableRule, int disableRule)
        {
            s_Player = ActiveAnimation.PlayOn(s_Animation, clip, (AnimPlayDirection)direction, (AnimEnableRule)enableRule, (AnimDisableRule)disableRule);
            if (s_Player == null)
                return "null";
            s_Player.onDone = player => s_Done++;
            s_Player.doneReceiver = s_Object;
            s_Player.doneMessage = "Tell";
            return "ok";
        }

        public static void PlayClip(string clip, int direction)
        {
            s_Player.PlayClip(clip, (AnimPlayDirection)direction);
        }

        public static void ResetPlayer()
        {
            s_Player.Reset();
        }

        static string TimeOf(string name)
        {
            AnimationState state = s_Animation[name];
            return state != null ? F(state.time) : "-";
        }

        static string SpeedOf(string name)
        {
            AnimationState state = s_Animation[name];
            return state != null ? F(state.speed) : "-";
        }

        // Every state's "name:time:speed:enabled", for the failure messages.
        public static string States()
        {
            string text = "";
            foreach (AnimationState state in s_Animation)
                text += state.name + ":" + F(state.time) + ":" + F(state.speed) + ":" + state.enabled + " ";
            return text;
        }

        // "x slideTime growTime slideSpeed playerEnabled animationEnabled active childActive".
        public static string State()
        {
            return F(s_Object.transform.localPosition.x) + " " + TimeOf("Slide") + " " + TimeOf("Grow") + " " + SpeedOf("Slide") + " " +
                (s_Player != null && s_Player.enabled) + " " + s_Animation.enabled + " " + s_Object.activeSelf + " " +
                s_Object.transform.GetChild(0).gameObject.activeSelf;
        }

        public static void SetX(float x)
        {
            s_Object.transform.localPosition = new Vector3(x, 0f, 0f);
        }

        public static void SetActive(bool active)
        {
            UIUtil.SetTreeActive(s_Object, active);
            UIRecorder.Take();
        }

        public static void SetTimeScale(float scale)
        {
            Time.timeScale = scale;
        }

        public static string Reports()
        {
            string text = s_Done + "\n" + UIRecorder.Take();
            s_Done = 0;
            return text;
        }
    }
}
