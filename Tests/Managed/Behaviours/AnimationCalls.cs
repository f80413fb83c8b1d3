using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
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

        public static string SampleOnto(GameObject target, AnimationClip clip, float time)
        {
            return Run(() => target.SampleAnimation(clip, time));
        }

        public static AnimationCurve CurveWithKeysAt(float first, float second)
        {
            return new AnimationCurve(new Keyframe(first, 1.0f), new Keyframe(second, 2.0f));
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
            Keyframe late = new Keyframe(2.0f, 0.0f), early = new Keyframe(1.0f, 0.0f);
            AnimationCurve curve = new AnimationCurve();
            curve.keys = new Keyframe[] { late, early };
            int added = curve.AddKey(1.5f, 3.0f);
            curve.RemoveKey(0);
            string text = added + ":" + curve.length;
            foreach (Keyframe key in curve.keys)
                text += ";" + key.time;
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

        // --- The managed defaults and overloads -------------------------------------------------

        public static void CrossFadeByName(Animation animation, string name)
        {
            animation.CrossFade(name);
        }

        public static void BlendByName(Animation animation, string name)
        {
            animation.Blend(name);
        }

        public static void AddWholeClip(Animation animation, AnimationClip clip, string name)
        {
            animation.AddClip(clip, name);
        }

        public static bool PlayByName(Animation animation, string name)
        {
            return animation.Play(name);
        }

        public static bool PlayDefault(Animation animation)
        {
            return animation.Play();
        }

        public static bool PlayLegacy(Animation animation, int mode)
        {
            return animation.Play((LegacyPlayMode)mode);
        }

        public static bool PlayNamedLegacy(Animation animation, string name, int mode)
        {
            return animation.Play(name, (LegacyPlayMode)mode);
        }

        // --- Curves and keys ---------------------------------------------------------------------

        static string KeysOf(AnimationCurve curve)
        {
            List<string> keys = new List<string>();
            foreach (Keyframe key in curve.keys)
                keys.Add("(" + key.time.ToString("R") + ", " + key.value.ToString("R") + ", " + key.inTangent.ToString("R") + ", " + key.outTangent.ToString("R") + ")");
            return string.Join(" ", keys.ToArray());
        }

        public static string LinearKeys(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            return KeysOf(AnimationCurve.Linear(timeStart, valueStart, timeEnd, valueEnd));
        }

        public static string EaseInOutKeys(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            return KeysOf(AnimationCurve.EaseInOut(timeStart, valueStart, timeEnd, valueEnd));
        }

        public static string Keyframes()
        {
            Keyframe two = new Keyframe(1.0f, 2.0f);
            Keyframe four = new Keyframe(1.0f, 2.0f, 3.0f, 4.0f);
            four.tangentMode = 3;
            four.outTangent = 5.0f;
            return two.time + " " + two.value + " " + two.inTangent + " " + two.outTangent + "; " + four.inTangent + " " + four.outTangent + " " + four.tangentMode;
        }

        // A curve without its native curve would raise "GetRef".
        public static string EmptyCurve()
        {
            AnimationCurve curve = new AnimationCurve();
            return Run(() => curve.length.ToString()) + " " + curve.length;
        }

        // --- Walking the states ------------------------------------------------------------------

        static string NameOf(object state)
        {
            return ((AnimationState)state).name;
        }

        public static string Walk(Animation animation)
        {
            List<string> names = new List<string>();
            foreach (AnimationState state in animation)
                names.Add(state.name);
            return string.Join(",", names.ToArray());
        }

        // Adds the clip under the name while at the first state.
        public static string WalkAdding(Animation animation, AnimationClip clip, string name)
        {
            List<string> names = new List<string>();
            foreach (AnimationState state in animation)
            {
                if (names.Count == 0)
                    animation.AddClip(clip, name);
                names.Add(state.name);
            }
            return string.Join(",", names.ToArray());
        }

        public static string WalkAndReset(Animation animation)
        {
            IEnumerator walk = animation.GetEnumerator();
            string text = walk.MoveNext() + " " + NameOf(walk.Current);
            text += " " + walk.MoveNext() + " " + NameOf(walk.Current);
            walk.Reset();
            return text + " " + walk.MoveNext() + " " + NameOf(walk.Current);
        }

        // The walker's type and fields as the runtime sees them, and a fresh walker's index.
        public static string WalkerShape(Animation animation)
        {
            IEnumerator walk = animation.GetEnumerator();
            Type type = walk.GetType();
            List<string> fields = new List<string>();
            foreach (FieldInfo field in type.GetFields(BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public))
                fields.Add(field.FieldType.Name + "=" + field.GetValue(walk));
            PropertyInfo current = type.GetProperty("Current");
            return type.FullName + " " + type.IsNestedPrivate + " " + string.Join(",", fields.ToArray()) + " " + current.PropertyType.Name;
        }

        public static AnimationClip ClipOf(Animation animation, string name)
        {
            return animation.GetClip(name);
        }

        // The clip of the named state, then again once the state was deleted with its clip, and
        // whether the kept wrapper lost its pointer.
        public static string ClipAfterRemoving(Animation animation, string name)
        {
            AnimationState state = animation[name];
            bool before = animation.GetClip(name) != null;
            animation.RemoveClip(name);
            object pointer = typeof(TrackedReference).GetField("nativePtr", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(state);
            return before + " " + (animation.GetClip(name) == null) + " " + ((IntPtr)pointer == IntPtr.Zero);
        }
    }
}
