using NUnit.Framework;
using RivizAdudiv;

[TestFixture]
public class UIMathTests
{
    const int ThePlayersPlatform = 8;
    const int WindowsPlayer = 2;

    static void AssertRect(float xMin, float xMax, float yMin, float yMax, Rect r, string what)
    {
        Assert.AreEqual(new[] { xMin, xMax, yMin, yMax }, new[] { r.xMin, r.xMax, r.yMin, r.yMax }, what);
    }

    static void AssertColor(Color expected, Color actual, string what)
    {
        Assert.AreEqual(new[] { expected.r, expected.g, expected.b, expected.a }, new[] { actual.r, actual.g, actual.b, actual.a }, what);
    }

    [Test]
    public void IndicesAndAnglesWrap()
    {
        int[,] limit = { { 5, 3, 2 }, { -1, 3, 0 }, { 2, 0, -1 }, { 1, 3, 1 } };
        for (int i = 0; i < limit.GetLength(0); i++)
            Assert.AreEqual(limit[i, 2], UIMath.LimitIndex(limit[i, 0], limit[i, 1]), "LimitIndex " + limit[i, 0] + ", " + limit[i, 1]);
        int[,] wrap = { { -1, 3, 2 }, { 7, 3, 1 }, { 4, 0, 0 }, { -7, 3, 2 }, { 2, 3, 2 } };
        for (int i = 0; i < wrap.GetLength(0); i++)
            Assert.AreEqual(wrap[i, 2], UIMath.WrapIndex(wrap[i, 0], wrap[i, 1]), "WrapIndex " + wrap[i, 0] + ", " + wrap[i, 1]);
        float[,] degrees = { { 190f, -170f }, { -540f, -180f }, { 180f, 180f }, { -180f, -180f }, { 725f, 5f } };
        for (int i = 0; i < degrees.GetLength(0); i++)
            Assert.AreEqual(degrees[i, 1], UIMath.NormalizeDegrees(degrees[i, 0]), "NormalizeDegrees " + degrees[i, 0]);
        Assert.AreEqual(0.75f, UIMath.FractionalPart(-0.25f));
        Assert.AreEqual(0.5f, UIMath.FractionalPart(3.5f));
    }

    [Test]
    public void TurnTowardsTakesTheShortWayAtMostMaxAngle()
    {
        float[,] cases =
        {
            // from, to, maxAngle, result
            { 0f, 90f, 30f, 30f },
            { 0f, 90f, 180f, 90f },
            { 10f, 350f, 5f, 5f },
            { 10f, 350f, 90f, -10f },
            { 170f, -170f, 360f, 190f },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
            Assert.AreEqual(cases[i, 3], UIMath.TurnTowards(cases[i, 0], cases[i, 1], cases[i, 2]), "case " + i);
    }

    [Test]
    public void HexDigitsAndBits()
    {
        char[] digits = { '0', '7', '9', 'A', 'a', 'F', 'f', 'g', 'G', ' ' };
        int[] values = { 0, 7, 9, 10, 10, 15, 15, 15, 15, 15 };
        for (int i = 0; i < digits.Length; i++)
            Assert.AreEqual(values[i], UIMath.HexDigitValue(digits[i]), "'" + digits[i] + "'");

        Assert.AreEqual("0101", UIMath.FormatBits(5, 4));
        Assert.AreEqual("1010 00000101", UIMath.FormatBits(0xA05, 12));
        Assert.AreEqual("11111111 00000000 10101010 00000001", UIMath.FormatBits(unchecked((int)0xFF00AA01), 32));
        // A count of 8, 16 or 24 begins with the separator: bit 7 (15, 23) is among the digits.
        Assert.AreEqual(" 00000001", UIMath.FormatBits(1, 8));
        Assert.AreEqual("", UIMath.FormatBits(5, 0));
        Assert.AreEqual("", UIMath.FormatBits(5, -3));
    }

    [Test]
    public void ColoursPackUnmaskedAndUnpackThroughTheSingleInverse()
    {
        Assert.AreEqual(-1, UIMath.PackColor(Color.white));
        Assert.AreEqual(unchecked((int)0xFF800040), UIMath.PackColor(new Color(1f, 128f / 255f, 0f, 64f / 255f)));
        // Out of range channels overflow into their neighbours' bits.
        Assert.AreEqual(256 << 8 | 255, UIMath.PackColor(new Color(0f, 0f, 256f / 255f, 1f)));
        // Halves round to even: 0.5 x 255 is 127.5.
        Assert.AreEqual(128 << 24, UIMath.PackColor(new Color(0.5f, 0f, 0f, 0f)) & unchecked((int)0xFF000000));

        AssertColor(new Color(1f, 1f, 1f, 1f), UIMath.UnpackColor(-1), "-1");
        float inverse = 1f / 255f;
        AssertColor(new Color(255 * inverse, 128 * inverse, 0f, 64 * inverse), UIMath.UnpackColor(unchecked((int)0xFF800040)), "signed");
        AssertColor(UIMath.UnpackColor(unchecked((int)0xFF800040)), UIMath.UnpackColor(0xFF800040u), "unsigned");
        AssertColor(new Color(1f, 1f, 1f, 1f), UIMath.UnpackColor(0xFFFFFFFFu), "unsigned white");
    }

    [Test]
    public void HalfTexelOffsetsOnlyOnTheWindowsPlatforms()
    {
        Vector3 pos = new Vector3(10f, 20f, 3f);
        Assert.AreEqual(pos, UIMath.AddHalfTexelOffset(pos));
        Assert.AreEqual(pos, UIMath.AddHalfTexelOffset(pos, new Vector3(4f, 4f, 1f)));
        Assert.AreEqual(pos, UIMath.AddHalfTexelOffset(pos, ThePlayersPlatform));
        foreach (int platform in new[] { 2, 5, 7 })
            Assert.AreEqual(new Vector3(9.5f, 20.5f, 3f), UIMath.AddHalfTexelOffset(pos, platform), "platform " + platform);

        var scaled = new[]
        {
            new { scale = new Vector3(4f, 4f, 1f), expected = new Vector3(9.5f, 20.5f, 3f) },
            new { scale = new Vector3(3f, 4f, 1f), expected = new Vector3(10f, 20.5f, 3f) },
            new { scale = new Vector3(4f, 5f, 1f), expected = new Vector3(9.5f, 20f, 3f) },
            // 2.6 rounds to 3, odd; 1.4 rounds to 1, half of it to 1 (0.7): odd.
            new { scale = new Vector3(2.6f, 1.4f, 1f), expected = new Vector3(10f, 20f, 3f) },
        };
        foreach (var c in scaled)
        {
            Assert.AreEqual(c.expected, UIMath.AddHalfTexelOffset(pos, c.scale, WindowsPlayer), "scale " + c.scale);
            Assert.AreEqual(pos, UIMath.AddHalfTexelOffset(pos, c.scale, ThePlayersPlatform), "scale " + c.scale);
        }
    }

    [Test]
    public void PixelRectanglesAndTextureCoordinates()
    {
        Rect pixels = new Rect(0f, 0f, 32f, 16f);
        Rect uv = UIMath.PixelsToTexCoords(pixels, 64, 64);
        AssertRect(0f, 0.5f, 0.75f, 1f, uv, "to coordinates");
        Assert.AreEqual(pixels, UIMath.TexCoordsToPixels(uv, 64, 64, true));
        AssertRect(8f, 40f, 4f, 20f, UIMath.TexCoordsToPixels(UIMath.PixelsToTexCoords(new Rect(8f, 4f, 32f, 16f), 64, 32), 64, 32, false), "back unrounded");

        Rect odd = new Rect(3f, 5f, 7f, 9f);
        Assert.AreEqual(odd, UIMath.PixelsToTexCoords(odd, 0, 64));
        Assert.AreEqual(odd, UIMath.PixelsToTexCoords(odd, 64, 0));

        // Edges rounded one by one, halves to even.
        AssertRect(2f, 4f, 0f, 6f, UIMath.RoundRectEdges(Rect.MinMaxRect(2.5f, 0.4f, 3.5f, 5.6f)), "edges");

        // 0.1 of 64 is 6.4 texels: snapped to 6.
        Rect snapped = UIMath.SnapTexCoordsToTexels(Rect.MinMaxRect(0.1f, 0.2f, 0.6f, 0.9f), 64, 32);
        Rect back = UIMath.TexCoordsToPixels(snapped, 64, 32, false);
        foreach (float edge in new[] { back.xMin, back.xMax, back.yMin, back.yMax })
            Assert.AreEqual(Mathf.Round(edge), edge, 1e-4f, "a whole texel");
        AssertRect(6f, 38f, 3f, 26f, UIMath.TexCoordsToPixels(snapped, 64, 32, true), "snapped texels");
    }

    [Test]
    public void OffsetIntoAreaMovesEachAxisInside()
    {
        float[,] cases =
        {
            // content min, max, area min, max, offset
            { 0f, 100f, 10f, 50f, 0f },
            { 0f, 10f, 20f, 50f, 20f },
            { 45f, 55f, 20f, 50f, -5f },
            { 25f, 30f, 20f, 50f, 0f },
            { -80f, 20f, 10f, 50f, 30f },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            Vector2 onX = UIMath.OffsetIntoArea(new Vector2(cases[i, 0], 0f), new Vector2(cases[i, 1], 1f), new Vector2(cases[i, 2], 0f), new Vector2(cases[i, 3], 1f));
            Assert.AreEqual(new Vector2(cases[i, 4], 0f), onX, "x, case " + i);
            Vector2 onY = UIMath.OffsetIntoArea(new Vector2(0f, cases[i, 0]), new Vector2(1f, cases[i, 1]), new Vector2(0f, cases[i, 2]), new Vector2(1f, cases[i, 3]));
            Assert.AreEqual(new Vector2(0f, cases[i, 4]), onY, "y, case " + i);
        }
        Assert.AreEqual(new Vector2(20f, -5f), UIMath.OffsetIntoArea(new Vector2(0f, 45f), new Vector2(10f, 55f), new Vector2(20f, 20f), new Vector2(50f, 50f)));
    }

    // The same float32 loops as the springs, written out here.
    static float SpringReference(float from, float to, float strength, int ms)
    {
        for (int i = 0; i < ms; i++)
            from = Mathf.Lerp(from, to, 0.001f * strength);
        return from;
    }

    [Test]
    public void SpringsStepOncePerWholeMillisecondUpToASecond()
    {
        float[] times = { 0.0004f, 0.0005f, 0.0015f, 0.016f, 0.25f, 1f, 2f };
        int[] steps = { 0, 0, 2, 16, 250, 1000, 1000 };
        for (int i = 0; i < times.Length; i++)
        {
            Assert.AreEqual(SpringReference(0f, 1f, 8f, steps[i]), UIMath.SpringStep(8f, times[i]), "factor at " + times[i]);
            Assert.AreEqual(SpringReference(10f, -4f, 12f, steps[i]), UIMath.SpringStep(10f, -4f, 12f, times[i]), "value at " + times[i]);
        }
        Assert.AreEqual(0f, UIMath.SpringStep(8f, 0.0004f));
        // A strength above 1000 would overshoot: the lerp's clamp keeps it at the target.
        Assert.AreEqual(1f, UIMath.SpringStep(2000f, 0.01f));

        float t = SpringReference(0f, 1f, 8f, 16);
        Assert.AreEqual(Vector3.Lerp(new Vector3(1f, 2f, 3f), new Vector3(5f, 2f, -3f), t), UIMath.SpringStep(new Vector3(1f, 2f, 3f), new Vector3(5f, 2f, -3f), 8f, 0.016f));
        Assert.AreEqual(Vector2.Lerp(new Vector2(1f, 2f), new Vector2(5f, -2f), t), UIMath.SpringStep(new Vector2(1f, 2f), new Vector2(5f, -2f), 8f, 0.016f));
    }

    [Test]
    public void DecayVelocitySumsTheDecayingStepsPerMillisecond()
    {
        Vector3 still = new Vector3(3f, -2f, 1f);
        Assert.AreEqual(Vector3.zero, UIMath.DecayVelocity(ref still, 9f, 0f));
        Assert.AreEqual(new Vector3(3f, -2f, 1f), still);

        foreach (float dt in new[] { 0.016f, 0.1f, 3f })
        {
            Vector3 velocity = new Vector3(3f, -2f, 1f);
            Vector3 expectedVelocity = velocity;
            Vector3 expectedOffset = Vector3.zero;
            float factor = 1f - 9f * 0.001f;
            int ms = Mathf.RoundToInt(Mathf.Min(dt, 1f) * 1000f);
            for (int i = 0; i < ms; i++)
            {
                expectedOffset += expectedVelocity * 0.06f;
                expectedVelocity *= factor;
            }
            Vector3 offset = UIMath.DecayVelocity(ref velocity, 9f, dt);
            Assert.IsTrue(expectedOffset.Equals(offset), "offset at " + dt + ": " + offset);
            Assert.IsTrue(expectedVelocity.Equals(velocity), "velocity at " + dt);

            Vector2 flat = new Vector2(3f, -2f);
            Vector2 flatOffset = UIMath.DecayVelocity(ref flat, 9f, dt);
            Assert.IsTrue(new Vector2(expectedOffset.x, expectedOffset.y).Equals(flatOffset), "flat offset at " + dt);
            Assert.IsTrue(new Vector2(expectedVelocity.x, expectedVelocity.y).Equals(flat), "flat velocity at " + dt);
        }
    }
}
