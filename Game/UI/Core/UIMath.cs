using System.Text;
using RivizAdudiv;

// The toolkit's shared pure functions: index and angle wrapping, colour packing, pixel and
// texture-coordinate rectangles, fitting a rectangle into an area, and the springs. The springs
// repeat a fixed step once per whole millisecond (a frame counts at most one second), so the
// same motion results at any frame rate.
public static class UIMath
{
    const char BitGroupSeparator = ' ';
    const float InverseByte = 1f / 255f;
    const float MaxSpringTime = 1f;
    // The platforms that sample textures half a texel off: Windows player, web player, editor.
    const int WindowsPlayer = 2;
    const int WindowsWebPlayer = 5;
    const int WindowsEditor = 7;

    public static int LimitIndex(int val, int max)
    {
        if (val < 0)
            return 0;
        return val < max ? val : max - 1;
    }

    public static int WrapIndex(int val, int max)
    {
        if (max < 1)
            return 0;
        while (val < 0)
            val += max;
        while (val >= max)
            val -= max;
        return val;
    }

    // Into -180 .. 180, both ends possible.
    public static float NormalizeDegrees(float degrees)
    {
        while (degrees > 180f)
            degrees -= 360f;
        while (degrees < -180f)
            degrees += 360f;
        return degrees;
    }

    public static float FractionalPart(float val)
    {
        return val - Mathf.FloorToInt(val);
    }

    // Anything that is no hexadecimal digit counts as 15.
    public static int HexDigitValue(char ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        return 15;
    }

    // RGBA bytes from the top; out-of-range channels are neither clamped nor masked.
    public static int PackColor(Color c)
    {
        int r = Mathf.RoundToInt(c.r * 255f);
        int g = Mathf.RoundToInt(c.g * 255f);
        int b = Mathf.RoundToInt(c.b * 255f);
        int a = Mathf.RoundToInt(c.a * 255f);
        return (r << 24) | (g << 16) | (b << 8) | a;
    }

    public static Color UnpackColor(int val)
    {
        return new Color(((val >> 24) & 255) * InverseByte, ((val >> 16) & 255) * InverseByte,
            ((val >> 8) & 255) * InverseByte, (val & 255) * InverseByte);
    }

    public static Color UnpackColor(uint val)
    {
        return UnpackColor(unchecked((int)val));
    }

    // Bits below the count, highest first, with a separator before bits 23, 15 and 7.
    public static string FormatBits(int val, int bits)
    {
        StringBuilder text = new StringBuilder();
        for (int i = bits; i > 0; )
        {
            if (i == 8 || i == 16 || i == 24)
                text.Append(BitGroupSeparator);
            i--;
            text.Append((val & (1 << i)) != 0 ? '1' : '0');
        }
        return text.ToString();
    }

    public static Vector3 AddHalfTexelOffset(Vector3 pos)
    {
        return AddHalfTexelOffset(pos, (int)Application.platform);
    }

    internal static Vector3 AddHalfTexelOffset(Vector3 pos, int platform)
    {
        if (SamplesHalfTexelOff(platform))
        {
            pos.x -= 0.5f;
            pos.y += 0.5f;
        }
        return pos;
    }

    // Only an even width (height) moves.
    public static Vector3 AddHalfTexelOffset(Vector3 pos, Vector3 scale)
    {
        return AddHalfTexelOffset(pos, scale, (int)Application.platform);
    }

    internal static Vector3 AddHalfTexelOffset(Vector3 pos, Vector3 scale, int platform)
    {
        if (SamplesHalfTexelOff(platform))
        {
            if (IsEven(scale.x))
                pos.x -= 0.5f;
            if (IsEven(scale.y))
                pos.y += 0.5f;
        }
        return pos;
    }

    static bool SamplesHalfTexelOff(int platform)
    {
        return platform == WindowsPlayer || platform == WindowsWebPlayer || platform == WindowsEditor;
    }

    static bool IsEven(float size)
    {
        return Mathf.RoundToInt(size) == 2 * Mathf.RoundToInt(size * 0.5f);
    }

    // At most maxAngle of the shorter way round.
    public static float TurnTowards(float from, float to, float maxAngle)
    {
        float d = NormalizeDegrees(to - from);
        if (maxAngle < Mathf.Abs(d))
            d = maxAngle * Mathf.Sign(d);
        return from + d;
    }

    // Texture pixels count y down from the top, texture coordinates v up from the bottom.
    public static Rect PixelsToTexCoords(Rect rect, int width, int height)
    {
        Rect final = rect;
        if (width != 0 && height != 0)
        {
            final.xMin = rect.x / width;
            final.xMax = (rect.x + rect.width) / width;
            final.yMin = 1f - (rect.y + rect.height) / height;
            final.yMax = 1f - rect.y / height;
        }
        return final;
    }

    public static Rect TexCoordsToPixels(Rect rect, int width, int height, bool round)
    {
        Rect final = new Rect();
        if (round)
        {
            final.xMin = Mathf.RoundToInt(rect.xMin * width);
            final.xMax = Mathf.RoundToInt(rect.xMax * width);
            final.yMin = Mathf.RoundToInt((1f - rect.yMax) * height);
            final.yMax = Mathf.RoundToInt((1f - rect.yMin) * height);
        }
        else
        {
            final.xMin = rect.xMin * width;
            final.xMax = rect.xMax * width;
            final.yMin = (1f - rect.yMax) * height;
            final.yMax = (1f - rect.yMin) * height;
        }
        return final;
    }

    public static Rect RoundRectEdges(Rect rect)
    {
        rect.xMin = Mathf.RoundToInt(rect.xMin);
        rect.yMin = Mathf.RoundToInt(rect.yMin);
        rect.xMax = Mathf.RoundToInt(rect.xMax);
        rect.yMax = Mathf.RoundToInt(rect.yMax);
        return rect;
    }

    public static Rect SnapTexCoordsToTexels(Rect rect, int width, int height)
    {
        Rect pixels = RoundRectEdges(TexCoordsToPixels(rect, width, height, true));
        return PixelsToTexCoords(pixels, width, height);
    }

    // The offset that moves [minRect, maxRect] inside [minArea, maxArea], per axis; content
    // larger than the area is fitted to an area widened by the difference on both sides.
    public static Vector2 OffsetIntoArea(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
    {
        return new Vector2(OffsetIntoSpan(minRect.x, maxRect.x, minArea.x, maxArea.x),
            OffsetIntoSpan(minRect.y, maxRect.y, minArea.y, maxArea.y));
    }

    static float OffsetIntoSpan(float minRect, float maxRect, float minArea, float maxArea)
    {
        float contentSize = maxRect - minRect;
        float areaSize = maxArea - minArea;
        if (areaSize < contentSize)
        {
            float difference = contentSize - areaSize;
            minArea -= difference;
            maxArea += difference;
        }
        float offset = 0f;
        if (minRect < minArea)
            offset = minArea - minRect;
        if (maxRect > maxArea)
            offset -= maxRect - maxArea;
        return offset;
    }

    // The corners of a widget's box in its own space: the unit box moved by the pivot.
    static void WidgetCorners(UIWidget w, Vector3[] corners)
    {
        Vector2 s = w.GetUnitSize();
        Vector2 p = w.GetPivotFraction();
        Vector2 c = new Vector2((p.x + 0.5f) * s.x, (p.y - 0.5f) * s.y);
        Vector2 h = s * 0.5f;
        corners[0] = new Vector3(c.x - h.x, c.y - h.y, 0f);
        corners[1] = new Vector3(c.x - h.x, c.y + h.y, 0f);
        corners[2] = new Vector3(c.x + h.x, c.y + h.y, 0f);
        corners[3] = new Vector3(c.x + h.x, c.y - h.y, 0f);
    }

    // Over the widgets on and below t's object, on active objects; none gives a box of size 0
    // at t.
    public static Bounds WorldWidgetBounds(Transform t)
    {
        UIWidget[] widgets = t.GetComponentsInChildren<UIWidget>();
        if (widgets.Length == 0)
            return new Bounds(t.position, Vector3.zero);
        return WidgetBounds(widgets, null);
    }

    // In root's space; none gives a box of size 0 at root's origin.
    public static Bounds LocalWidgetBounds(Transform root, Transform child)
    {
        UIWidget[] widgets = child.GetComponentsInChildren<UIWidget>();
        if (widgets.Length == 0)
            return new Bounds(Vector3.zero, Vector3.zero);
        return WidgetBounds(widgets, root);
    }

    public static Bounds LocalWidgetBounds(Transform t)
    {
        return LocalWidgetBounds(t, t);
    }

    // With the widgets below w.
    public static Bounds LocalWidgetBounds(Transform root, UIWidget w)
    {
        return LocalWidgetBounds(root, w.GetCachedTransform());
    }

    static Bounds WidgetBounds(UIWidget[] widgets, Transform root)
    {
        Vector3 min = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3 max = new Vector3(-float.MaxValue, -float.MaxValue, -float.MaxValue);
        Matrix4x4 toRoot = root != null ? root.worldToLocalMatrix : Matrix4x4.identity;
        Vector3[] corners = new Vector3[4];
        for (int i = 0; i < widgets.Length; i++)
        {
            WidgetCorners(widgets[i], corners);
            Transform t = widgets[i].GetCachedTransform();
            for (int j = 0; j < 4; j++)
            {
                Vector3 v = t.TransformPoint(corners[j]);
                if (root != null)
                    v = toRoot.MultiplyPoint3x4(v);
                max = Vector3.Max(max, v);
                min = Vector3.Min(min, v);
            }
        }
        Bounds bounds = new Bounds(min, Vector3.zero);
        bounds.Encapsulate(max);
        return bounds;
    }

    static int SpringMilliseconds(float deltaTime)
    {
        if (deltaTime > MaxSpringTime)
            deltaTime = MaxSpringTime;
        return Mathf.RoundToInt(deltaTime * 1000f);
    }

    // The distance a decaying velocity covers; velocity keeps its decayed value.
    public static Vector3 DecayVelocity(ref Vector3 velocity, float strength, float deltaTime)
    {
        float factor = 1f - strength * 0.001f;
        int ms = SpringMilliseconds(deltaTime);
        Vector3 offset = Vector3.zero;
        for (int i = 0; i < ms; i++)
        {
            offset += velocity * 0.06f;
            velocity *= factor;
        }
        return offset;
    }

    public static Vector2 DecayVelocity(ref Vector2 velocity, float strength, float deltaTime)
    {
        float factor = 1f - strength * 0.001f;
        int ms = SpringMilliseconds(deltaTime);
        Vector2 offset = Vector2.zero;
        for (int i = 0; i < ms; i++)
        {
            offset += velocity * 0.06f;
            velocity *= factor;
        }
        return offset;
    }

    // The fraction of the way to a target a spring covers in the time.
    public static float SpringStep(float strength, float deltaTime)
    {
        return SpringStep(0f, 1f, strength, deltaTime);
    }

    public static float SpringStep(float from, float to, float strength, float deltaTime)
    {
        int ms = SpringMilliseconds(deltaTime);
        float step = 0.001f * strength;
        for (int i = 0; i < ms; i++)
            from = Mathf.Lerp(from, to, step);
        return from;
    }

    public static Vector2 SpringStep(Vector2 from, Vector2 to, float strength, float deltaTime)
    {
        return Vector2.Lerp(from, to, SpringStep(strength, deltaTime));
    }

    public static Vector3 SpringStep(Vector3 from, Vector3 to, float strength, float deltaTime)
    {
        return Vector3.Lerp(from, to, SpringStep(strength, deltaTime));
    }

    public static Quaternion SpringStep(Quaternion from, Quaternion to, float strength, float deltaTime)
    {
        return Quaternion.Slerp(from, to, SpringStep(strength, deltaTime));
    }
}
