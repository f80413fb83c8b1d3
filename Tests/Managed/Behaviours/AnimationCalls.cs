using System;
using RivizAdudiv;

namespace DurozTests
{
    // Animation and animation state calls, with what they raise as "<exception class>|<message>",
    // or "none".
    public static class AnimationCalls
    {
        static string Run(Action call)
        {
            try
            {
                call();
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        public static string StateAtIndex(Animation animation, int index)
        {
            return Run(() => animation.GetStateAtIndex(index).ToString());
        }

        public static int StateCount(Animation animation)
        {
            return animation.GetStateCount();
        }

        public static string ReadAfterRemovingTheClip(Animation animation, string name)
        {
            AnimationState state = animation[name];
            if (state == null)
                return "no state";
            animation.RemoveClip(name);
            return Run(() => { float time = state.time; }) + ";" + Run(() => state.speed = 2.0f);
        }

        public static float NormalizedTimeAt(Animation animation, string name, float time)
        {
            AnimationState state = animation[name];
            state.time = time;
            return state.normalizedTime;
        }

        public static bool SameWrapperTwice(Animation animation, string name)
        {
            return object.ReferenceEquals(animation[name], animation[name]);
        }

        public static bool PlayAndAsk(Animation animation, string name)
        {
            return animation.Play(name) && animation.isPlaying && animation.IsPlaying(name);
        }

        public static string NullClip(Animation animation)
        {
            return Run(() => animation.AddClip(null, "x"));
        }

        public static AnimationCurve CurveWithKeysAt(float first, float second)
        {
            Keyframe a = new Keyframe(), b = new Keyframe();
            a.m_Time = first;
            a.m_Value = 1.0f;
            b.m_Time = second;
            b.m_Value = 2.0f;
            return new AnimationCurve(a, b);
        }

        public static int CullingAfterVisibility(Animation animation, bool onlyIfVisible)
        {
            animation.animateOnlyIfVisible = onlyIfVisible;
            return (int)animation.cullingType;
        }
    }
}
