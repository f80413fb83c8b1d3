using System.Text;
using RivizAdudiv;

public enum UITextAlign
{
    FlushLeft = 0,
    Centred = 1,
    FlushRight = 2,
}

public enum UISymbolMode
{
    Off = 0,
    // White with the text colour's alpha.
    Plain = 1,
    Tinted = 2,
}

// A bitmap font asset: its glyphs, where the glyph texture lives (a material of its own or a
// sprite of an atlas), and the text operations. A replacement font takes every call, so that
// one reference can switch the font of many texts.
public partial class UIBitmapFont : MonoBehaviour
{
    const string MissingSpriteError = "The font's sprite \"";
    const string MissingSpriteErrorEnd = "\" is not in its atlas: ";

    [SerializeField] Material material;
    [SerializeField] BMFontInfo fontData = new BMFontInfo();
    [SerializeField] UISpriteAtlas atlas;
    [SerializeField] UIBitmapFont replacement;
    SpriteEntry spriteEntry;
    UIBufferList<Color> colorStack = new UIBufferList<Color>();
    [SerializeField] Rect uvRect = new Rect(0f, 0f, 1f, 1f);
    [SerializeField] int spacingX;
    [SerializeField] int spacingY;
    bool spriteLookedUp;

    public BMFontInfo GetFontData()
    {
        return replacement != null ? replacement.GetFontData() : fontData;
    }

    public int GetSize()
    {
        if (replacement != null)
            return replacement.GetSize();
        return fontData != null ? fontData.Size : 0;
    }

    public int GetTextureWidth()
    {
        if (replacement != null)
            return replacement.GetTextureWidth();
        return fontData != null ? fontData.TextureWidth : 1;
    }

    public int GetTextureHeight()
    {
        if (replacement != null)
            return replacement.GetTextureHeight();
        return fontData != null ? fontData.TextureHeight : 1;
    }

    public UISpriteAtlas GetAtlas()
    {
        return replacement != null ? replacement.GetAtlas() : atlas;
    }

    // Without the atlas the font keeps drawing the same texture area of the same material.
    public void SetAtlas(UISpriteAtlas value)
    {
        if (replacement != null)
        {
            replacement.SetAtlas(value);
            return;
        }
        if (atlas == value)
            return;
        if (value == null)
        {
            if (atlas != null)
            {
                material = atlas.GetMaterial();
                if (GetSpriteEntry() != null)
                    uvRect = GetUVRect();
            }
        }
        atlas = value;
        RefreshUsers();
    }

    public Material GetMaterial()
    {
        if (replacement != null)
            return replacement.GetMaterial();
        return atlas != null ? atlas.GetMaterial() : material;
    }

    public void SetMaterial(Material value)
    {
        if (replacement != null)
        {
            replacement.SetMaterial(value);
            return;
        }
        if (atlas != null || material == value)
            return;
        material = value;
        RefreshUsers();
    }

    public Texture2D GetTexture()
    {
        if (replacement != null)
            return replacement.GetTexture();
        Material m = GetMaterial();
        return m != null ? m.mainTexture as Texture2D : null;
    }

    public Rect GetUVRect()
    {
        if (replacement != null)
            return replacement.GetUVRect();
        Texture texture = atlas != null ? atlas.GetTexture() : null;
        if (atlas != null && spriteEntry == null && GetSpriteEntry() != null && texture != null)
        {
            Rect r = spriteEntry.frameRect;
            if (atlas.GetCoordinateMode() == UISpriteAtlas.CoordinateMode.InPixels)
                r = UIMath.PixelsToTexCoords(r, texture.width, texture.height);
            if (spriteEntry.HasMargins)
            {
                Rect grown = r;
                grown.xMin = r.x - spriteEntry.marginLeft * r.width;
                grown.yMin = r.y - spriteEntry.marginBottom * r.height;
                grown.xMax = r.x + r.width + spriteEntry.marginRight * r.width;
                grown.yMax = r.y + r.height + spriteEntry.marginTop * r.height;
                r = grown;
            }
            uvRect = r;
            if (spriteEntry.HasMargins)
                TrimToSprite();
        }
        return uvRect;
    }

    public void SetUVRect(Rect value)
    {
        if (replacement != null)
        {
            replacement.SetUVRect(value);
            return;
        }
        if (GetSpriteEntry() != null || uvRect == value)
            return;
        uvRect = value;
        RefreshUsers();
    }

    // The glyphs cut to the sprite's own pixels inside the area grown by its margins.
    void TrimToSprite()
    {
        Texture texture = atlas != null ? atlas.GetTexture() : null;
        if (texture == null || spriteEntry == null)
            return;
        int w = texture.width;
        int h = texture.height;
        Rect full = UIMath.TexCoordsToPixels(uvRect, w, h, true);
        Rect frame = spriteEntry.frameRect;
        if (atlas.GetCoordinateMode() == UISpriteAtlas.CoordinateMode.InUV)
            frame = UIMath.TexCoordsToPixels(frame, w, h, true);
        fontData.Trim(Mathf.RoundToInt(frame.xMin - full.xMin), Mathf.RoundToInt(frame.yMin - full.yMin),
            Mathf.RoundToInt(frame.xMax - full.xMin), Mathf.RoundToInt(frame.yMax - full.yMin));
    }

    public string GetSpriteName()
    {
        if (replacement != null)
            return replacement.GetSpriteName();
        return fontData != null ? fontData.SpriteName : null;
    }

    public void SetSpriteName(string value)
    {
        if (replacement != null)
        {
            replacement.SetSpriteName(value);
            return;
        }
        if (fontData == null || fontData.SpriteName == value)
            return;
        fontData.SpriteName = value;
        RefreshUsers();
    }

    public int GetSpacingX()
    {
        return replacement != null ? replacement.GetSpacingX() : spacingX;
    }

    public void SetSpacingX(int value)
    {
        if (replacement != null)
        {
            replacement.SetSpacingX(value);
            return;
        }
        if (spacingX == value)
            return;
        spacingX = value;
        RefreshUsers();
    }

    public int GetSpacingY()
    {
        return replacement != null ? replacement.GetSpacingY() : spacingY;
    }

    public void SetSpacingY(int value)
    {
        if (replacement != null)
        {
            replacement.SetSpacingY(value);
            return;
        }
        if (spacingY == value)
            return;
        spacingY = value;
        RefreshUsers();
    }

    // Looked up once: a sprite the atlas lacks is reported and its name cleared.
    public SpriteEntry GetSpriteEntry()
    {
        if (replacement != null)
            return replacement.GetSpriteEntry();
        if (!spriteLookedUp)
            spriteEntry = null;
        string spriteName = fontData != null ? fontData.SpriteName : null;
        if (spriteEntry == null && atlas != null && !string.IsNullOrEmpty(spriteName))
        {
            spriteEntry = atlas.FindEntry(spriteName);
            if (spriteEntry == null)
                spriteEntry = atlas.FindEntry(name);
            spriteLookedUp = true;
            if (spriteEntry == null)
            {
                Debug.LogError(MissingSpriteError + spriteName + MissingSpriteErrorEnd + UIUtil.GetObjectPath(gameObject), this);
                fontData.SpriteName = null;
            }
        }
        return spriteEntry;
    }

    public UIBitmapFont GetReplacement()
    {
        return replacement;
    }

    public void SetReplacement(UIBitmapFont value)
    {
        if (value == this)
            value = null;
        if (replacement == value)
            return;
        if (value != null && value.replacement == this)
            value.SetReplacement(null);
        if (replacement != null)
            RefreshUsers();
        replacement = value;
        RefreshUsers();
    }

    public bool References(UIBitmapFont font)
    {
        if (font == null)
            return false;
        if (font == this)
            return true;
        return replacement != null && replacement.References(font);
    }

    public static bool AreRelated(UIBitmapFont a, UIBitmapFont b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.References(b) || b.References(a);
    }

    // Text labels rebuild from the font when they are given it anew.
    public void RefreshUsers()
    {
        spriteEntry = null;
        UITextControl[] labels = UIUtil.FindAllActive<UITextControl>();
        for (int i = 0; i < labels.Length; i++)
        {
            UITextControl label = labels[i];
            UIBitmapFont used = label.GetFont();
            if (label.enabled && UIUtil.GetActive(label.gameObject) && AreRelated(used, this))
            {
                label.SetFont(null);
                label.SetFont(used);
            }
        }
    }

    float Scale
    {
        get { return fontData.Size < 1 ? 1f : 1f / fontData.Size; }
    }

    int LineHeight
    {
        get { return fontData.Size + spacingY; }
    }
}
