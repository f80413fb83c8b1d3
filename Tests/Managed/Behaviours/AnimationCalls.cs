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

        public static string MoveKeyAt(int index)
        {
            AnimationCurve curve = new AnimationCurve();
            curve.AddKey(0.0f, 1.0f);
            return Run(() => curve.MoveKey(index, new Keyframe()));
        }

        public static string SetNullKeys()
        {
            AnimationCurve curve = new AnimationCurve();
            return Run(() => curve.keys = null);
        }

        public static AnimationCurve CurveWithPreWrap(int mode)
        {
            AnimationCurve curve = new AnimationCurve();
            curve.preWrapMode = (WrapMode)mode;
            return curve;
        }

        public static int PreWrapOf(AnimationCurve curve)
        {
            return (int)curve.preWrapMode;
        }

        public static string KeysAfterEdits()
        {
            Keyframe late = new Keyframe(), early = new Keyframe();
            late.m_Time = 2.0f;
            early.m_Time = 1.0f;
            AnimationCurve curve = new AnimationCurve();
            curve.keys = new Keyframe[] { late, early };
            int added = curve.AddKey(1.5f, 3.0f);
            curve.RemoveKey(0);
            string text = added + ":" + curve.length;
            foreach (Keyframe key in curve.keys)
                text += ";" + key.m_Time;
            return text + Run(() => { Keyframe k = curve[5]; });
        }

        public static string ReadLentAfterTheCall()
        {
            AnimationEvent lent = AnimationEventReceiver.lastLent;
            return Run(() => { float time = lent.time; });
        }

        public static string NewEvent()
        {
            AnimationEvent made = new AnimationEvent();
            string before = made.time + "|" + made.functionName + "|" + made.data + "|" + (made.objectReferenceParameter == null);
            made.stringParameter = "s";
            made.intParameter = 3;
            return before + ";" + made.data + made.intParameter;
        }

        public static string ClipMadeByScript(Animation animation)
        {
            AnimationClip clip = new AnimationClip();
            clip.frameRate = 10.0f;
            AnimationCurve curve = new AnimationCurve();
            curve.AddKey(1.0f, 0.0f);
            curve.AddKey(3.0f, 2.0f);
            clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", curve);
            AnimationEvent evt = new AnimationEvent();
            evt.time = 2.0f;
            evt.functionName = "Step";
            clip.AddEvent(evt);
            clip.wrapMode = WrapMode.Loop;
            animation.AddClip(clip, "made");
            string raised = Run(() => clip.SetCurve("", null, "x", curve)) + ";" + Run(() => clip.AddEvent(null));
            return clip.length + "|" + clip.startTime + "|" + clip.stopTime + "|" + clip.frameRate + "|" + (int)clip.wrapMode + "|" + animation.GetClipCount() + "|" + raised;
        }

        public static int CullingAfterVisibility(Animation animation, bool onlyIfVisible)
        {
            animation.animateOnlyIfVisible = onlyIfVisible;
            return (int)animation.cullingType;
        }
    }
}
