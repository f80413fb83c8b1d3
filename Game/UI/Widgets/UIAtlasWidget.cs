using System;
using System.Collections.Generic;
using RivizAdudiv;

// One named sprite of an atlas as a textured quad. Names and atlases are only recorded when
// set; the entry is looked up by name when first needed, normally in the panel's rebuild, and a
// name the atlas lacks falls back to its first sprite.
public class UIAtlasWidget : UIWidget
{
    [SerializeField] protected UISpriteAtlas atlas;
    [SerializeField] protected string spriteName;
    protected SpriteEntry spriteEntry;
    protected string shownName = "";
    protected Rect frameCopy;
    protected Rect frameUV;
    protected bool entryResolved;

    public UISpriteAtlas GetAtlas()
    {
        return atlas;
    }

    public void SetAtlas(UISpriteAtlas value)
    {
        if (atlas == value)
            return;
        atlas = value;
        entryResolved = false;
        spriteEntry = null;
        SetMaterial(value != null ? value.GetMaterial() : null);
        if (string.IsNullOrEmpty(spriteName) && value != null)
        {
            List<SpriteEntry> entries = value.GetEntries();
            if (entries != null && entries.Count > 0)
            {
                SetSpriteEntry(entries[0]);
                spriteName = entries[0] != null ? entries[0].name : null;
            }
        }
        if (!string.IsNullOrEmpty(spriteName))
        {
            string name = spriteName;
            spriteName = "";
            SetSpriteName(name);
            changed = true;
            RefreshUVs(true);
        }
    }

    public string GetSpriteName()
    {
        return spriteName;
    }

    public void SetSpriteName(string value)
    {
        if (string.IsNullOrEmpty(value))
        {
            if (!string.IsNullOrEmpty(spriteName))
            {
                spriteName = "";
                spriteEntry = null;
                changed = true;
            }
            return;
        }
        if (!string.Equals(value, spriteName, StringComparison.Ordinal))
        {
            spriteName = value;
            spriteEntry = null;
            changed = true;
        }
    }

    public SpriteEntry GetSpriteEntry()
    {
        if (!entryResolved)
            spriteEntry = null;
        if (spriteEntry == null && atlas != null)
        {
            if (!string.IsNullOrEmpty(spriteName))
                SetSpriteEntry(atlas.FindEntry(spriteName));
            if (spriteEntry == null)
            {
                List<SpriteEntry> entries = atlas.GetEntries();
                if (entries != null && entries.Count > 0)
                {
                    SetSpriteEntry(entries[0]);
                    spriteName = entries[0] != null ? entries[0].name : null;
                }
            }
            if (spriteEntry != null)
                SetMaterial(atlas.GetMaterial());
        }
        return spriteEntry;
    }

    // A failed lookup leaves the widget without material for a moment: it leaves its panel, and
    // the fallback entry brings it back.
    public void SetSpriteEntry(SpriteEntry value)
    {
        spriteEntry = value;
        entryResolved = true;
        SetMaterial(value != null && atlas != null ? atlas.GetMaterial() : null);
    }

    public Rect GetFrameUV()
    {
        RefreshUVs(false);
        return frameUV;
    }

    public virtual Vector4 GetBorder()
    {
        return Vector4.zero;
    }

    public virtual void RefreshUVs(bool force)
    {
        SpriteEntry e = GetSpriteEntry();
        if (e == null)
            return;
        if (!force && frameCopy == e.frameRect)
            return;
        Texture t = GetMainTexture();
        if (t == null)
            return;
        frameCopy = e.frameRect;
        frameUV = frameCopy;
        if (atlas.GetCoordinateMode() == UISpriteAtlas.CoordinateMode.InPixels)
            frameUV = UIMath.PixelsToTexCoords(frameUV, t.width, t.height);
        changed = true;
    }

    // The atlas's material, taken again whenever the transient one was cleared (on enable).
    public override Material GetMaterial()
    {
        if (material != null)
            return material;
        Material m = atlas != null ? atlas.GetMaterial() : null;
        spriteEntry = null;
        SetMaterial(m);
        if (m != null)
            RefreshUVs(true);
        return m;
    }

    // One string and one rectangle compare per rebuild, nothing allocated.
    protected override bool CheckContentChanged()
    {
        if (!string.Equals(shownName, spriteName, StringComparison.Ordinal))
        {
            spriteEntry = null;
            changed = true;
            shownName = spriteName;
            RefreshUVs(false);
            return true;
        }
        RefreshUVs(false);
        return false;
    }

    protected override void OnStartHook()
    {
        if (atlas != null)
            RefreshUVs(true);
    }

    // The margins keep the trimmed image where the whole one would have been.
    public override Vector2 GetPivotFraction()
    {
        SpriteEntry e = GetSpriteEntry();
        if (e == null)
            return Vector2.zero;
        Vector2 fraction;
        if (pivot == UIPivot.UpperCenter || pivot == UIPivot.MiddleCenter || pivot == UIPivot.LowerCenter)
            fraction.x = (-1f - e.marginRight + e.marginLeft) * 0.5f;
        else if (pivot == UIPivot.UpperRight || pivot == UIPivot.MiddleRight || pivot == UIPivot.LowerRight)
            fraction.x = -1f - e.marginRight;
        else
            fraction.x = e.marginLeft;
        if (pivot == UIPivot.MiddleLeft || pivot == UIPivot.MiddleCenter || pivot == UIPivot.MiddleRight)
            fraction.y = (1f + e.marginBottom - e.marginTop) * 0.5f;
        else if (pivot == UIPivot.LowerLeft || pivot == UIPivot.LowerCenter || pivot == UIPivot.LowerRight)
            fraction.y = 1f + e.marginBottom;
        else
            fraction.y = -e.marginTop;
        return fraction;
    }

    public override void SnapToPixels()
    {
        SpriteEntry e = GetSpriteEntry();
        if (e == null)
            return;
        Texture texture = GetMainTexture();
        Transform t = GetCachedTransform();
        Vector3 scale = t.localScale;
        if (texture != null)
        {
            Rect r = UIMath.TexCoordsToPixels(GetFrameUV(), texture.width, texture.height, true);
            float p = atlas.GetPixelSize();
            scale = new Vector3(Mathf.RoundToInt(r.width * p), Mathf.RoundToInt(r.height * p), 1f);
            t.localScale = scale;
        }
        int w = Mathf.RoundToInt(scale.x * (1f + e.marginLeft + e.marginRight));
        int h = Mathf.RoundToInt(scale.y * (1f + e.marginTop + e.marginBottom));
        bool centredX = pivot == UIPivot.UpperCenter || pivot == UIPivot.MiddleCenter || pivot == UIPivot.LowerCenter;
        bool centredY = pivot == UIPivot.MiddleLeft || pivot == UIPivot.MiddleCenter || pivot == UIPivot.MiddleRight;
        Vector3 position = t.localPosition;
        position.z = Mathf.RoundToInt(position.z);
        position.x = w > 0 && w % 2 == 1 && centredX ? Mathf.Floor(position.x) + 0.5f : Mathf.RoundToInt(position.x);
        position.y = h % 2 == 1 && centredY ? Mathf.Ceil(position.y) - 0.5f : Mathf.RoundToInt(position.y);
        t.localPosition = position;
    }

    protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        positions.Add(new Vector3(1f, 0f, 0f));
        positions.Add(new Vector3(1f, -1f, 0f));
        positions.Add(new Vector3(0f, -1f, 0f));
        positions.Add(new Vector3(0f, 0f, 0f));
        uvs.Add(new Vector2(frameUV.xMax, frameUV.yMax));
        uvs.Add(new Vector2(frameUV.xMax, frameUV.yMin));
        uvs.Add(new Vector2(frameUV.xMin, frameUV.yMin));
        uvs.Add(new Vector2(frameUV.xMin, frameUV.yMax));
        Color32 c = new Color32(Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
        colors.Add(c);
        colors.Add(c);
        colors.Add(c);
        colors.Add(c);
    }

    static byte Channel(float value)
    {
        return (byte)(Mathf.Clamp01(value) * 255f);
    }
}
