#pragma warning disable 0414, 0649
using System;
using RivizAdudiv;

namespace DurozTests
{
    [Serializable]
    public struct AnimatedPair
    {
        public int whole;
        public float share;
    }

    [Serializable]
    public class AnimatedLeaf
    {
        public float inner;
    }

    // A behaviour whose stored fields animation curves drive; it counts the notifications that
    // animation wrote into it.
    public class AnimatedFields : MonoBehaviour
    {
        public float speed;
        public bool flag;
        public int count;
        public double precise;
        public Vector3 offset;
        public Color tint;
        public string label = "";
        public AnimatedPair pair;
        public AnimatedLeaf leaf = new AnimatedLeaf();
        public int applied;

        void OnDidApplyAnimationProperties()
        {
            applied++;
        }
    }

    public class DerivedAnimatedFields : AnimatedFields
    {
        public float extra;
    }

    public static class AnimatedFieldCalls
    {
        static AnimationCurve Ramp(float from, float to)
        {
            AnimationCurve curve = new AnimationCurve();
            curve.AddKey(0.0f, from);
            curve.AddKey(1.0f, to);
            return curve;
        }

        // A legacy clip that ramps the speed from 0 to 10 and the offset's y from 0 to -4 over a
        // second, through the behaviour's type.
        public static AnimationClip MakeClip()
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(AnimatedFields), "speed", Ramp(0.0f, 10.0f));
            clip.SetCurve("", typeof(AnimatedFields), "offset.y", Ramp(0.0f, -4.0f));
            return clip;
        }

        public static void SetCurveOnType(AnimationClip clip, Type type)
        {
            clip.SetCurve("", type, "speed", Ramp(0.0f, 1.0f));
        }
    }
}
