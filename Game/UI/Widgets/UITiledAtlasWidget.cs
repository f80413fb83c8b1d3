using RivizAdudiv;

// The sprite's inner rectangle repeated over the widget at the sprite's pixel size from the
// upper left corner, the last column and row clipped to what fits.
public class UITiledAtlasWidget : UIBorderedAtlasWidget
{
    const string TinyTileWarning = "The tiles of ";
    const string TinyTileWarningEnd = " are below 0.01 of the widget: drawn at 0.01";
    // Tiles below this fraction of the widget are drawn at it: about 100 x 100 at most.
    const float MinimumTile = 0.01f;

    public override Vector4 GetBorder()
    {
        return Vector4.zero;
    }

    public override void SnapToPixels()
    {
        Transform t = GetCachedTransform();
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(Mathf.RoundToInt(p.x), Mathf.RoundToInt(p.y), Mathf.RoundToInt(p.z));
        Vector3 s = t.localScale;
        t.localScale = new Vector3(Mathf.RoundToInt(s.x), Mathf.RoundToInt(s.y), 1f);
    }

    protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        Material m = GetMaterial();
        Texture texture = m != null ? m.mainTexture : null;
        if (texture == null)
            return;
        int width = texture.width;
        int height = texture.height;
        Rect r = innerCopy;
        if (atlas.GetCoordinateMode() == UISpriteAtlas.CoordinateMode.InUV)
            r = UIMath.TexCoordsToPixels(r, width, height, true);
        Vector3 scale = GetCachedTransform().localScale;
        float p = atlas.GetPixelSize();
        float w = Mathf.Abs(r.width / scale.x) * p;
        float h = Mathf.Abs(r.height / scale.y) * p;
        if (w < MinimumTile || h < MinimumTile)
        {
            Debug.LogWarning(TinyTileWarning + UIUtil.GetObjectPath(gameObject) + TinyTileWarningEnd, this);
            w = MinimumTile;
            h = MinimumTile;
        }
        Vector2 min = new Vector2(r.xMin / width, r.yMin / height);
        Vector2 max = new Vector2(r.xMax / width, r.yMax / height);
        Vector2 clip = max;
        Color32 c = ToColor32(color);
        float y = 0f;
        while (y < 1f)
        {
            float x = 0f;
            clip.x = max.x;
            float y2 = y + h;
            if (y2 > 1f)
            {
                clip.y = min.y + (max.y - min.y) * (1f - y) / (y2 - y);
                y2 = 1f;
            }
            while (x < 1f)
            {
                float x2 = x + w;
                if (x2 > 1f)
                {
                    clip.x = min.x + (max.x - min.x) * (1f - x) / (x2 - x);
                    x2 = 1f;
                }
                positions.Add(new Vector3(x2, -y, 0f));
                positions.Add(new Vector3(x2, -y2, 0f));
                positions.Add(new Vector3(x, -y2, 0f));
                positions.Add(new Vector3(x, -y, 0f));
                uvs.Add(new Vector2(clip.x, 1f - min.y));
                uvs.Add(new Vector2(clip.x, 1f - clip.y));
                uvs.Add(new Vector2(min.x, 1f - clip.y));
                uvs.Add(new Vector2(min.x, 1f - min.y));
                colors.Add(c);
                colors.Add(c);
                colors.Add(c);
                colors.Add(c);
                x += w;
            }
            y += h;
        }
    }
}
