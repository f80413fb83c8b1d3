using RivizAdudiv;

namespace DurozBenchmarks
{
    // A 1024 x 1024 picture resized to 512 x 512 by point and by bilinear filtering, the rows
    // split over the cores, against the same rows computed in one loop on the calling thread.
    // Both work on float colours, the resizer's own pixel type.
    public static class ResizeBench
    {
        const int Side = 1024;
        const int Half = 512;
        static Color[] source;
        static Color[] plain = new Color[Half * Half];

        public static bool Setup()
        {
            source = new Color[Side * Side];
            for (int i = 0; i < source.Length; i++)
                source[i] = new Color((i % Side) / (float)Side, (i / Side) / (float)Side, 0.5f, 1f);
            Color[] threaded = TextureResizer.ResizePixels(source, Side, Side, Half, Half, true);
            PlainLoop();
            for (int i = 0; i < plain.Length; i++)
                if (threaded[i] != plain[i])
                    return false;
            return true;
        }

        public static object Threaded()
        {
            TextureResizer.ResizePixels(source, Side, Side, Half, Half, false);
            return TextureResizer.ResizePixels(source, Side, Side, Half, Half, true);
        }

        public static object PlainLoop()
        {
            float ratio = Side / (float)Half;
            for (int y = 0; y < Half; y++)
            {
                int row = Side * (int)System.Math.Floor(ratio * y);
                for (int x = 0; x < Half; x++)
                    plain[y * Half + x] = source[(int)(row + ratio * x)];
            }
            float r = (Side - 1) / (float)Half;
            for (int y = 0; y < Half; y++)
            {
                int yf = (int)System.Math.Floor(y * r);
                float fy = y * r - yf;
                int row1 = yf * Side, row2 = System.Math.Min(yf + 1, Side - 1) * Side;
                for (int x = 0; x < Half; x++)
                {
                    int xf = (int)System.Math.Floor(x * r);
                    float fx = x * r - xf;
                    int xn = System.Math.Min(xf + 1, Side - 1);
                    Color a = TextureResizer.LerpUnclamped(source[row1 + xf], source[row1 + xn], fx);
                    Color b = TextureResizer.LerpUnclamped(source[row2 + xf], source[row2 + xn], fx);
                    plain[y * Half + x] = TextureResizer.LerpUnclamped(a, b, fy);
                }
            }
            return plain;
        }
    }
}
