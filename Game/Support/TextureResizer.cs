using System;
using System.Collections.Generic;
using System.Threading;
using RivizAdudiv;

// Scales textures in place by nearest pixel or bilinear filtering, the rows of the result split
// over one thread per core; the caller takes the last slice and waits for the others. All state
// is static: one resize at a time, from the main thread.
public static class TextureResizer
{
    public struct RowRange
    {
        public int start;
        public int end;

        public RowRange(int start, int end)
        {
            this.start = start;
            this.end = end;
        }
    }

    static Color[] s_Source;
    static Color[] s_Result;
    static float s_RatioX;
    static float s_RatioY;
    static int s_SourceWidth;
    static int s_SourceHeight;
    static int s_ResultWidth;
    static int s_Finished;
    static Exception s_Failure;
    static object s_Lock;
    static int s_CallerThread;

    // Tests fix the core count (0: the machine's), see which thread took which rows, and make
    // the worker of one range throw.
    public static int CoresForTesting;
    public static List<string> RangesForTesting;
    public static int ThrowAtRowForTesting = -1;

    public static bool ResizePoint(Texture2D texture, int width, int height)
    {
        return Resize(texture, width, height, false);
    }

    public static bool ResizeBilinear(Texture2D texture, int width, int height)
    {
        return Resize(texture, width, height, true);
    }

    // False, with the texture as it was, for a side that is not positive or a failed worker.
    public static bool Resize(Texture2D texture, int width, int height, bool bilinear)
    {
        if (texture == null || width <= 0 || height <= 0)
            return false;
        Color[] result = ResizePixels(texture.GetPixels(), texture.width, texture.height, width, height, bilinear);
        if (result == null || !texture.Resize(width, height))
            return false;
        texture.SetPixels(result);
        texture.Apply();
        return true;
    }

    // The resized pixels, rows from the bottom; null for a side that is not positive or when a
    // worker failed (its error logged).
    public static Color[] ResizePixels(Color[] source, int sourceWidth, int sourceHeight, int width, int height, bool bilinear)
    {
        if (source == null || sourceWidth <= 0 || sourceHeight <= 0 || source.Length < sourceWidth * sourceHeight || width <= 0 || height <= 0)
            return null;
        s_Source = source;
        s_Result = new Color[width * height];
        s_RatioX = bilinear ? (sourceWidth - 1) / (float)width : sourceWidth / (float)width;
        s_RatioY = bilinear ? (sourceHeight - 1) / (float)height : sourceHeight / (float)height;
        s_SourceWidth = sourceWidth;
        s_SourceHeight = sourceHeight;
        s_ResultWidth = width;
        int cores = Math.Min(CoresForTesting > 0 ? CoresForTesting : Math.Max(1, SystemInfo.processorCount), height);
        int slice = height / cores;
        s_Finished = 0;
        s_Failure = null;
        s_CallerThread = Thread.CurrentThread.ManagedThreadId;
        if (s_Lock == null)
            s_Lock = new object();
        ParameterizedThreadStart worker = range => Run((RowRange)range, bilinear);
        if (cores < 2)
            Run(new RowRange(0, height), bilinear);
        else
        {
            for (int i = 0; i < cores - 1; i++)
                new Thread(worker).Start(new RowRange(slice * i, slice * (i + 1)));
            Run(new RowRange(slice * (cores - 1), height), bilinear);
            // Each range counts in a finally, so a failed worker cannot leave this waiting.
            while (Volatile.Read(ref s_Finished) < cores)
                Thread.Sleep(1);
        }
        Color[] result = s_Result;
        Exception failure = s_Failure;
        s_Source = null;
        s_Result = null;
        if (failure != null)
        {
            Debug.LogError("TextureResizer: a worker failed: " + failure.Message);
            return null;
        }
        return result;
    }

    static void Run(RowRange range, bool bilinear)
    {
        if (bilinear)
            BilinearRows(range);
        else
            PointRows(range);
    }

    static void Done(Exception failure)
    {
        lock (s_Lock)
        {
            if (failure != null && s_Failure == null)
                s_Failure = failure;
            s_Finished++;
        }
    }

    static void Record(RowRange range)
    {
        if (RangesForTesting == null)
            return;
        lock (s_Lock)
            RangesForTesting.Add(range.start + "-" + range.end + (Thread.CurrentThread.ManagedThreadId == s_CallerThread ? " caller" : " worker"));
        if (range.start == ThrowAtRowForTesting)
            throw new InvalidOperationException("the test's failing range " + range.start);
    }

    public static void PointRows(RowRange range)
    {
        Exception failure = null;
        try
        {
            Record(range);
            for (int y = range.start; y < range.end; y++)
            {
                int row = s_SourceWidth * (int)Math.Floor(s_RatioY * y);
                for (int x = 0; x < s_ResultWidth; x++)
                    s_Result[y * s_ResultWidth + x] = s_Source[(int)(row + s_RatioX * x)];
            }
        }
        catch (Exception e)
        {
            failure = e;
        }
        finally
        {
            Done(failure);
        }
    }

    // The next row and column are clamped to the last, so a source one pixel high or wide is
    // never read past.
    public static void BilinearRows(RowRange range)
    {
        Exception failure = null;
        try
        {
            Record(range);
            int lastRow = s_SourceHeight - 1, lastColumn = s_SourceWidth - 1;
            for (int y = range.start; y < range.end; y++)
            {
                int yFloor = (int)Math.Floor(y * s_RatioY);
                float yFraction = y * s_RatioY - yFloor;
                int row1 = yFloor * s_SourceWidth;
                int row2 = Math.Min(yFloor + 1, lastRow) * s_SourceWidth;
                for (int x = 0; x < s_ResultWidth; x++)
                {
                    int xFloor = (int)Math.Floor(x * s_RatioX);
                    float xFraction = x * s_RatioX - xFloor;
                    int xNext = Math.Min(xFloor + 1, lastColumn);
                    s_Result[y * s_ResultWidth + x] = LerpUnclamped(LerpUnclamped(s_Source[row1 + xFloor], s_Source[row1 + xNext], xFraction),
                                                                    LerpUnclamped(s_Source[row2 + xFloor], s_Source[row2 + xNext], xFraction), yFraction);
                }
            }
        }
        catch (Exception e)
        {
            failure = e;
        }
        finally
        {
            Done(failure);
        }
    }

    public static Color LerpUnclamped(Color a, Color b, float t)
    {
        return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    }
}
