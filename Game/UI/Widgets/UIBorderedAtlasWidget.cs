using RivizAdudiv;

// A sprite cut into nine cells along its inner rectangle: the corners keep their size in
// pixels, the edges stretch one way and the middle both, so a small frame makes a background of
// any size. A widget smaller than its borders keeps them and grows away from its pivot.
public class UIBorderedAtlasWidget : UIAtlasWidget
{
    [SerializeField] protected bool drawMiddle = true;
    protected Rect innerCopy;
    protected Rect centerUV;
    protected Vector3 lastScale = Vector3.one;
    readonly Vector2[] bounds = new Vector2[4];
    readonly Vector2[] texPoints = new Vector2[4];

    public Rect GetCenterUV()
    {
        RefreshUVs(false);
        return centerUV;
    }

    public bool GetDrawMiddle()
    {
        return drawMiddle;
    }

    public void SetDrawMiddle(bool value)
    {
        if (drawMiddle == value)
            return;
        drawMiddle = value;
        FlagChanged();
    }

    // The cells depend on the size: a new scale refills, a refreshed rectangle alone does not.
    public override void RefreshUVs(bool force)
    {
        Vector3 scale = GetCachedTransform().localScale;
        if ((scale - lastScale).sqrMagnitude >= 1e-10f)
        {
            lastScale = scale;
            changed = true;
        }
        SpriteEntry e = GetSpriteEntry();
        if (e == null)
            return;
        if (!force && innerCopy == e.centerRect && frameCopy == e.frameRect)
            return;
        Texture t = GetMainTexture();
        if (t == null)
            return;
        innerCopy = e.centerRect;
        frameCopy = e.frameRect;
        centerUV = innerCopy;
        frameUV = frameCopy;
        if (atlas.GetCoordinateMode() == UISpriteAtlas.CoordinateMode.InPixels)
        {
            frameUV = UIMath.PixelsToTexCoords(frameUV, t.width, t.height);
            centerUV = UIMath.PixelsToTexCoords(centerUV, t.width, t.height);
        }
    }

    // Left, top, right and bottom border in pixels at the atlas's pixel size.
    public override Vector4 GetBorder()
    {
        SpriteEntry e = GetSpriteEntry();
        if (e == null)
            return Vector4.zero;
        Rect o = e.frameRect;
        Rect i = e.centerRect;
        Texture t = GetMainTexture();
        if (atlas.GetCoordinateMode() == UISpriteAtlas.CoordinateMode.InUV && t != null)
        {
            o = UIMath.TexCoordsToPixels(o, t.width, t.height, true);
            i = UIMath.TexCoordsToPixels(i, t.width, t.height, true);
        }
        return new Vector4(i.xMin - o.xMin, i.yMin - o.yMin, o.xMax - i.xMax, o.yMax - i.yMax) * atlas.GetPixelSize();
    }

    public override Vector2 GetPivotFraction()
    {
        return PlainPivotFraction();
    }

    // An even size keeps the middle of a centred widget on a pixel.
    public override void SnapToPixels()
    {
        Transform t = GetCachedTransform();
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(Mathf.RoundToInt(p.x), Mathf.RoundToInt(p.y), Mathf.RoundToInt(p.z));
        Vector3 s = t.localScale;
        t.localScale = new Vector3(Mathf.RoundToInt(s.x * 0.5f) * 2, Mathf.RoundToInt(s.y * 0.5f) * 2, 1f);
    }

    protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        if (frameUV == centerUV)
        {
            base.OnFillHook(positions, uvs, colors);
            return;
        }
        Vector2[] b = bounds;
        Vector2[] u = texPoints;
        b[0] = Vector2.zero;
        b[1] = Vector2.zero;
        b[2] = new Vector2(1f, -1f);
        b[3] = new Vector2(1f, -1f);
        for (int k = 0; k < 4; k++)
            u[k] = Vector2.zero;
        Texture texture = GetMainTexture();
        if (texture != null)
        {
            float p = atlas.GetPixelSize();
            float bl = (centerUV.xMin - frameUV.xMin) * p;
            float br = (frameUV.xMax - centerUV.xMax) * p;
            float bt = (centerUV.yMax - frameUV.yMax) * p;
            float bb = (frameUV.yMin - centerUV.yMin) * p;
            Vector3 s = GetCachedTransform().localScale;
            s.x = Mathf.Max(0f, s.x);
            s.y = Mathf.Max(0f, s.y);
            Vector2 box = new Vector2(s.x / texture.width, s.y / texture.height);
            Vector2 tl = new Vector2(bl / box.x, bt / box.y);
            Vector2 rb = new Vector2(br / box.x, bb / box.y);
            if (pivot == UIPivot.UpperRight || pivot == UIPivot.MiddleRight || pivot == UIPivot.LowerRight)
            {
                b[0].x = Mathf.Min(0f, 1f - (rb.x + tl.x));
                b[1].x = b[0].x + tl.x;
                b[2].x = b[0].x + Mathf.Max(tl.x, 1f - rb.x);
                b[3].x = b[0].x + Mathf.Max(tl.x + rb.x, 1f);
            }
            else
            {
                b[1].x = tl.x;
                b[2].x = Mathf.Max(tl.x, 1f - rb.x);
                b[3].x = Mathf.Max(tl.x + rb.x, 1f);
            }
            if (pivot == UIPivot.LowerLeft || pivot == UIPivot.LowerCenter || pivot == UIPivot.LowerRight)
            {
                b[0].y = Mathf.Max(0f, -1f - (rb.y + tl.y));
                b[1].y = b[0].y + tl.y;
                b[2].y = b[0].y + Mathf.Min(tl.y, -1f - rb.y);
                b[3].y = b[0].y + Mathf.Min(tl.y + rb.y, -1f);
            }
            else
            {
                b[1].y = tl.y;
                b[2].y = Mathf.Min(tl.y, -1f - rb.y);
                b[3].y = Mathf.Min(tl.y + rb.y, -1f);
            }
            u[0] = new Vector2(frameUV.xMin, frameUV.yMax);
            u[1] = new Vector2(centerUV.xMin, centerUV.yMax);
            u[2] = new Vector2(centerUV.xMax, centerUV.yMin);
            u[3] = new Vector2(frameUV.xMax, frameUV.yMin);
        }
        Color32 c = ToColor32(color);
        for (int x = 0; x < 3; x++)
        {
            for (int y = 0; y < 3; y++)
            {
                if (!drawMiddle && x == 1 && y == 1)
                    continue;
                positions.Add(new Vector3(b[x + 1].x, b[y].y, 0f));
                positions.Add(new Vector3(b[x + 1].x, b[y + 1].y, 0f));
                positions.Add(new Vector3(b[x].x, b[y + 1].y, 0f));
                positions.Add(new Vector3(b[x].x, b[y].y, 0f));
                uvs.Add(new Vector2(u[x + 1].x, u[y].y));
                uvs.Add(new Vector2(u[x + 1].x, u[y + 1].y));
                uvs.Add(new Vector2(u[x].x, u[y + 1].y));
                uvs.Add(new Vector2(u[x].x, u[y].y));
                colors.Add(c);
                colors.Add(c);
                colors.Add(c);
                colors.Add(c);
            }
        }
    }
}
