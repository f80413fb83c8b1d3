using System;
using NUnit.Framework;
using RivizAdudiv;

// The easing curves against the same formulas computed here in single precision.
[TestFixture]
public class UITweenerCurveTests
{
    const float HalfPi = 1.5707964f;
    const float TwoPi = 6.2831855f;

    static float Sin(float radians)
    {
        return (float)Math.Sin(radians);
    }

    [Test]
    public void BounceStartsAtZeroEndsAtOneAndHasNoJumps()
    {
        Assert.AreEqual(0f, UITweener.Bounce(0f));
        Assert.AreEqual(1f, UITweener.Bounce(1f), 1e-6f);
        float[] joints = { 0.363636f, 0.727272f, 0.90909f };
        foreach (float joint in joints)
        {
            float below = UITweener.Bounce(joint - 1e-6f);
            float at = UITweener.Bounce(joint);
            Assert.AreEqual(below, at, 1e-4f, "at " + joint);
        }
        Assert.AreEqual(1f, UITweener.Bounce(0.363636f - 1e-6f), 1e-4f, "the first segment rises to 1");
        Assert.AreEqual(0.75f, UITweener.Bounce(0.545454f), 1e-6f);
    }

    [Test]
    public void CurvesFollowTheirFormulas()
    {
        float v = 0.25f;
        float easeIn = 1f - Sin(HalfPi * (1f - v));
        float easeOut = Sin(HalfPi * v);
        float easeInOut = v - Sin(TwoPi * v) / TwoPi;
        float w = easeInOut * 2f - 1f;
        float a = 1f - Math.Abs(w);
        float steepInOut = Math.Sign(w) * (1f - a * a) * 0.5f + 0.5f;
        object[,] cases =
        {
            { UITweenCurve.Linear, false, v, v },
            { UITweenCurve.EaseIn, false, v, easeIn },
            { UITweenCurve.EaseIn, true, v, easeIn * easeIn },
            { UITweenCurve.EaseOut, false, v, easeOut },
            { UITweenCurve.EaseOut, true, v, 1f - (1f - easeOut) * (1f - easeOut) },
            { UITweenCurve.EaseInOut, false, v, easeInOut },
            { UITweenCurve.EaseInOut, true, v, steepInOut },
            { UITweenCurve.EaseInOut, false, 0.5f, 0.5f },
            { UITweenCurve.EaseInOut, true, 0.5f, 0.5f },
            { UITweenCurve.BounceEnd, false, v, UITweener.Bounce(v) },
            { UITweenCurve.BounceStart, false, v, 1f - UITweener.Bounce(1f - v) },
            { (UITweenCurve)7, false, v, v },
            { (UITweenCurve)(-1), true, 0.6f, 0.6f },
            { UITweenCurve.Linear, false, 1.5f, 1f },
            { UITweenCurve.EaseOut, false, -0.5f, 0f },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            UITweenCurve curve = (UITweenCurve)cases[i, 0];
            bool steeper = (bool)cases[i, 1];
            float at = (float)cases[i, 2];
            Assert.AreEqual((float)cases[i, 3], UITweener.Ease(curve, steeper, at), 1e-6f, curve + (steeper ? " steeper" : "") + " at " + at);
        }
    }
}
