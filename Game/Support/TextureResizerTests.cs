using System;
using System.Collections.Generic;
using NUnit.Framework;
using RivizAdudiv;

// The resizer's pixels over source grids whose every pixel is told apart by its red (x) and
// green (y) channels, on fixed core counts.
[TestFixture]
public class TextureResizerTests
{
    static Color[] Grid(int width, int height)
    {
        Color[] pixels = new Color[width * height];
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                pixels[y * width + x] = new Color(x, y, 0f, 1f);
        return pixels;
    }

    static string Picked(Color[] pixels)
    {
        List<string> taken = new List<string>();
        foreach (Color c in pixels)
            taken.Add("(" + c.r + "," + c.g + ")");
        return string.Join(" ", taken.ToArray());
    }

    [TearDown]
    public void Restore()
    {
        TextureResizer.CoresForTesting = 0;
        TextureResizer.RangesForTesting = null;
        TextureResizer.ThrowAtRowForTesting = -1;
    }

    [Test]
    public void PointAndBilinearTakeTheExpectedSourcePixelsOnAnyCoreCount()
    {
        foreach (int cores in new[] { 1, 2, 3, 15 })
        {
            TextureResizer.CoresForTesting = cores;
            Assert.AreEqual("(0,0) (2,0) (0,2) (2,2)", Picked(TextureResizer.ResizePixels(Grid(4, 4), 4, 4, 2, 2, false)), "point, " + cores + " cores");
            Assert.AreEqual("(0,0) (1,0) (0,1) (1,1)", Picked(TextureResizer.ResizePixels(Grid(3, 3), 3, 3, 2, 2, true)), "bilinear, " + cores + " cores");
            // Remainders: the caller's slice takes the rows left over.
            Assert.AreEqual(Picked(TextureResizer.ResizePixels(Grid(7, 9), 7, 9, 5, 7, true)), Picked(Bilinear(Grid(7, 9), 7, 9, 5, 7)), cores + " cores");
        }
    }

    // The same arithmetic in one plain loop, for comparison.
    static Color[] Bilinear(Color[] s, int sw, int sh, int w, int h)
    {
        Color[] r = new Color[w * h];
        float rx = (sw - 1) / (float)w, ry = (sh - 1) / (float)h;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                int yf = (int)Math.Floor(y * ry), xf = (int)Math.Floor(x * rx);
                float fy = y * ry - yf, fx = x * rx - xf;
                int y2 = Math.Min(yf + 1, sh - 1), x2 = Math.Min(xf + 1, sw - 1);
                Color a = TextureResizer.LerpUnclamped(s[yf * sw + xf], s[yf * sw + x2], fx);
                Color b = TextureResizer.LerpUnclamped(s[y2 * sw + xf], s[y2 * sw + x2], fx);
                r[y * w + x] = TextureResizer.LerpUnclamped(a, b, fy);
            }
        return r;
    }

    [Test]
    public void RowsAreSplitOverTheCoresWithTheCallerTakingTheLast()
    {
        TextureResizer.CoresForTesting = 2;
        TextureResizer.RangesForTesting = new List<string>();
        TextureResizer.ResizePixels(Grid(4, 10), 4, 10, 2, 5, false);
        TextureResizer.RangesForTesting.Sort();
        Assert.AreEqual("0-2 worker,2-5 caller", string.Join(",", TextureResizer.RangesForTesting.ToArray()));

        TextureResizer.RangesForTesting = new List<string>();
        TextureResizer.CoresForTesting = 15;
        TextureResizer.ResizePixels(Grid(4, 4), 4, 4, 3, 1, true);
        Assert.AreEqual("0-1 caller", string.Join(",", TextureResizer.RangesForTesting.ToArray()), "height 1: no thread");
    }

    [Test]
    public void EdgesAndFailures()
    {
        Color extrapolated = TextureResizer.LerpUnclamped(new Color(0f, 1f, 0f, 0f), new Color(1f, 0f, 0f, 0f), 1.5f);
        Assert.AreEqual(1.5f, extrapolated.r, 1e-6f);
        Assert.AreEqual(-0.5f, extrapolated.g, 1e-6f);
        foreach (int cores in new[] { 1, 2 })
        {
            TextureResizer.CoresForTesting = cores;
            // One pixel wide or high: the next column and row are the last, never past the pixels.
            Assert.AreEqual(8, TextureResizer.ResizePixels(Grid(1, 4), 1, 4, 2, 4, true).Length);
            Assert.AreEqual(8, TextureResizer.ResizePixels(Grid(4, 1), 4, 1, 4, 2, true).Length);
            Assert.IsNull(TextureResizer.ResizePixels(Grid(4, 4), 4, 4, 0, 2, false));
            Assert.IsNull(TextureResizer.ResizePixels(Grid(4, 4), 4, 4, 2, 0, true));
        }
        // A worker that throws ends the call with the error, rather than leaving it waiting.
        TextureResizer.CoresForTesting = 3;
        TextureResizer.RangesForTesting = new List<string>();
        TextureResizer.ThrowAtRowForTesting = 0;
        Assert.IsNull(TextureResizer.ResizePixels(Grid(6, 6), 6, 6, 3, 6, false));
        TextureResizer.ThrowAtRowForTesting = 4;
        Assert.IsNull(TextureResizer.ResizePixels(Grid(6, 6), 6, 6, 3, 6, false), "the caller's own slice");
    }

    // The former single-threaded point resize stepped in integers; the sizes where the two
    // choose other source pixels are listed here, the rest must agree.
    [Test]
    public void PointMatchesTheIntegerSteppingOfTheFormerResize()
    {
        List<string> differing = new List<string>();
        int[] sizes = { 1, 2, 3, 5, 7, 10, 33, 64, 100 };
        foreach (int sw in sizes)
            foreach (int w in sizes)
            {
                Color[] got = TextureResizer.ResizePixels(Grid(sw, sw), sw, sw, w, w, false);
                bool same = true;
                for (int y = 0; y < w && same; y++)
                    for (int x = 0; x < w && same; x++)
                    {
                        Color c = got[y * w + x];
                        same = (int)c.r == (int)((long)x * sw / w) && (int)c.g == (int)((long)y * sw / w);
                    }
                if (!same)
                    differing.Add(sw + ">" + w);
            }
        Assert.AreEqual("", string.Join(" ", differing.ToArray()));
    }
}
