using RivizAdudiv;

public enum UIFillMode
{
    AcrossX = 0,
    AcrossY = 1,
    Sweep90 = 2,
    Sweep180 = 3,
    Sweep360 = 4,
}

// A fraction of a sprite, cut straight across or swept around a corner, an edge's middle or the
// centre: bars, dials and gauges.
public class UIFilledAtlasWidget : UIAtlasWidget
{
    const float QuarterTurn = 1.5707964f;

    // The quadrants of a full sweep in its order: from the top edge's middle counter-clockwise.
    static readonly float[,] Quarters = {
        { 0.5f, 1f, 0f, 0.5f },
        { 0.5f, 1f, 0.5f, 1f },
        { 0f, 0.5f, 0.5f, 1f },
        { 0f, 0.5f, 0f, 0.5f },
    };

    [SerializeField] protected UIFillMode fillMode = UIFillMode.Sweep360;
    [SerializeField] protected float fillFraction = 1f;
    [SerializeField] protected bool reverseFill;
    readonly Vector2[] corners = new Vector2[4];
    readonly Vector2[] texCorners = new Vector2[4];
    readonly Vector2[] partCorners = new Vector2[4];
    readonly Vector2[] partTexCorners = new Vector2[4];

    public UIFillMode GetFillMode()
    {
        return fillMode;
    }

    public void SetFillMode(UIFillMode value)
    {
        if (fillMode != value)
        {
            fillMode = value;
            changed = true;
        }
    }

    public float GetFillFraction()
    {
        return fillFraction;
    }

    public void SetFillFraction(float value)
    {
        value = Mathf.Clamp01(value);
        if (fillFraction != value)
        {
            fillFraction = value;
            changed = true;
        }
    }

    public bool GetReverseFill()
    {
        return reverseFill;
    }

    public void SetReverseFill(bool value)
    {
        if (reverseFill != value)
        {
            reverseFill = value;
            changed = true;
        }
    }

    protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        float x0 = 0f, x1 = 1f, y0 = -1f, y1 = 0f;
        float s0 = frameUV.x, t0 = frameUV.y;
        float s1 = s0 + frameUV.width, t1 = t0 + frameUV.height;
        if (fillMode == UIFillMode.AcrossX)
        {
            float ds = (s1 - s0) * fillFraction;
            if (reverseFill)
            {
                x0 = 1f - fillFraction;
                s0 = s1 - ds;
            }
            else
            {
                x1 = fillFraction;
                s1 = s0 + ds;
            }
        }
        else if (fillMode == UIFillMode.AcrossY)
        {
            float dt = (t1 - t0) * fillFraction;
            if (reverseFill)
            {
                y0 = -fillFraction;
                t0 = t1 - dt;
            }
            else
            {
                y1 = -(1f - fillFraction);
                t1 = t0 + dt;
            }
        }
        Vector2[] p = corners;
        Vector2[] q = texCorners;
        p[0] = new Vector2(x1, y1);
        p[1] = new Vector2(x1, y0);
        p[2] = new Vector2(x0, y0);
        p[3] = new Vector2(x0, y1);
        q[0] = new Vector2(s1, t1);
        q[1] = new Vector2(s1, t0);
        q[2] = new Vector2(s0, t0);
        q[3] = new Vector2(s0, t1);
        Color32 c = ToColor32(color);
        if (fillMode == UIFillMode.Sweep90)
        {
            if (!CutCorner(p, q, fillFraction, reverseFill))
                return;
        }
        else if (fillMode == UIFillMode.Sweep180)
        {
            AppendSweep(2, p, q, c, positions, uvs, colors);
            return;
        }
        else if (fillMode == UIFillMode.Sweep360)
        {
            AppendSweep(4, p, q, c, positions, uvs, colors);
            return;
        }
        for (int i = 0; i < 4; i++)
        {
            positions.Add(new Vector3(p[i].x, p[i].y, 0f));
            uvs.Add(q[i]);
            colors.Add(c);
        }
    }

    // The sweep in n parts (halves or quarters), each cut at its share of the fraction.
    void AppendSweep(int n, Vector2[] p, Vector2[] q, Color32 c, UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        Vector2[] a = partCorners;
        Vector2[] b = partTexCorners;
        for (int k = 0; k < n; k++)
        {
            a[0] = b[0] = new Vector2(0f, 0f);
            a[1] = b[1] = new Vector2(0f, 1f);
            a[2] = b[2] = new Vector2(1f, 1f);
            a[3] = b[3] = new Vector2(1f, 0f);
            if (reverseFill && k > 0)
            {
                RotateCorners(a, k);
                RotateCorners(b, k);
            }
            else if (!reverseFill && k < n - 1)
            {
                RotateCorners(a, n - 1 - k);
                RotateCorners(b, n - 1 - k);
            }
            if (n == 2)
            {
                float lo, hi;
                if (k == 1)
                {
                    lo = reverseFill ? 0.5f : 1f;
                    hi = reverseFill ? 1f : 0.5f;
                }
                else
                {
                    lo = reverseFill ? 1f : 0.5f;
                    hi = reverseFill ? 0.5f : 1f;
                }
                a[1].y = Mathf.Lerp(lo, hi, a[1].y);
                a[2].y = Mathf.Lerp(lo, hi, a[2].y);
                b[1].y = Mathf.Lerp(lo, hi, b[1].y);
                b[2].y = Mathf.Lerp(lo, hi, b[2].y);
            }
            else
            {
                int r = reverseFill ? 3 - k : k;
                for (int i = 0; i < 4; i++)
                {
                    a[i] = new Vector2(Mathf.Lerp(Quarters[r, 0], Quarters[r, 1], a[i].x), Mathf.Lerp(Quarters[r, 2], Quarters[r, 3], a[i].y));
                    b[i] = new Vector2(Mathf.Lerp(Quarters[r, 0], Quarters[r, 1], b[i].x), Mathf.Lerp(Quarters[r, 2], Quarters[r, 3], b[i].y));
                }
            }
            float g = fillFraction * n - k;
            bool odd = k % 2 == 1;
            if (!CutCorner(a, b, g, !odd))
                continue;
            if (reverseFill)
                odd = !odd;
            for (int i = 0; i < 4; i++)
            {
                int j = odd ? i : 3 - i;
                positions.Add(new Vector3(Mathf.Lerp(p[0].x, p[2].x, a[j].x), Mathf.Lerp(p[0].y, p[2].y, a[j].y), 0f));
                uvs.Add(new Vector2(Mathf.Lerp(q[0].x, q[2].x, b[j].x), Mathf.Lerp(q[0].y, q[2].y, b[j].y)));
                colors.Add(c);
            }
        }
    }

    // Cuts a quad at a fraction of a quarter turn around its corner 2; false when nothing of it
    // is left.
    public static bool CutCorner(Vector2[] corners, Vector2[] texCorners, float fraction, bool reverse)
    {
        if (fraction < 0.001f)
            return false;
        if (!reverse && fraction > 0.999f)
            return true;
        float angle = Mathf.Clamp01(fraction);
        if (!reverse)
            angle = 1f - angle;
        angle *= QuarterTurn;
        float s = Mathf.Sin(angle);
        float c = Mathf.Cos(angle);
        if (c < s)
        {
            c = c / s;
            s = 1f;
            if (!reverse)
            {
                corners[0].y = Mathf.Lerp(corners[2].y, corners[0].y, c);
                corners[3].y = corners[0].y;
                texCorners[0].y = Mathf.Lerp(texCorners[2].y, texCorners[0].y, c);
                texCorners[3].y = texCorners[0].y;
            }
        }
        else if (s < c)
        {
            s = s / c;
            c = 1f;
            if (reverse)
            {
                corners[0].x = Mathf.Lerp(corners[2].x, corners[0].x, s);
                corners[1].x = corners[0].x;
                texCorners[0].x = Mathf.Lerp(texCorners[2].x, texCorners[0].x, s);
                texCorners[1].x = texCorners[0].x;
            }
        }
        else
        {
            s = 1f;
            c = 1f;
        }
        if (reverse)
        {
            corners[1].y = Mathf.Lerp(corners[2].y, corners[0].y, c);
            texCorners[1].y = Mathf.Lerp(texCorners[2].y, texCorners[0].y, c);
        }
        else
        {
            corners[3].x = Mathf.Lerp(corners[2].x, corners[0].x, s);
            texCorners[3].x = Mathf.Lerp(texCorners[2].x, texCorners[0].x, s);
        }
        return true;
    }

    // n times: the corners move one place on, each with x and y exchanged.
    public static void RotateCorners(Vector2[] corners, int n)
    {
        for (int i = 0; i < n; i++)
        {
            Vector2 last = corners[3];
            corners[3] = new Vector2(corners[2].y, corners[2].x);
            corners[2] = new Vector2(corners[1].y, corners[1].x);
            corners[1] = new Vector2(corners[0].y, corners[0].x);
            corners[0] = new Vector2(last.y, last.x);
        }
    }
}
