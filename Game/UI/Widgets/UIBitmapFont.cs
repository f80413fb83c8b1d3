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
// one reference can switch the font of many texts. A chain never loops through the setter; one
// that damaged data holds is followed only up to its first repeat.
public partial class UIBitmapFont : MonoBehaviour
{
    const string MissingSpriteError = "The font's sprite \"";
    const string MissingSpriteErrorEnd = "\" is not in its atlas: ";
    const string LoopError = "The replacement leads back to this font and is refused: ";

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
        UIBitmapFont answering = Answering();
        return !ReferenceEquals(answering, this) ? answering.GetFontData() : fontData;
    }

    public int GetSize()
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetSize();
        return fontData != null ? fontData.Size : 0;
    }

    public int GetTextureWidth()
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetTextureWidth();
        return fontData != null ? fontData.TextureWidth : 1;
    }

    public int GetTextureHeight()
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetTextureHeight();
        return fontData != null ? fontData.TextureHeight : 1;
    }

    public UISpriteAtlas GetAtlas()
    {
        UIBitmapFont answering = Answering();
        return !ReferenceEquals(answering, this) ? answering.GetAtlas() : atlas;
    }

    // Without the atlas the font keeps drawing the same texture area of the same material.
    public void SetAtlas(UISpriteAtlas value)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetAtlas(value);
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
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetMaterial();
        return atlas != null ? atlas.GetMaterial() : material;
    }

    public void SetMaterial(Material value)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetMaterial(value);
            return;
        }
        if (atlas != null || material == value)
            return;
        material = value;
        RefreshUsers();
    }

    public Texture2D GetTexture()
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetTexture();
        Material m = GetMaterial();
        return m != null ? m.mainTexture as Texture2D : null;
    }

    public Rect GetUVRect()
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetUVRect();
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
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetUVRect(value);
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
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetSpriteName();
        return fontData != null ? fontData.SpriteName : null;
    }

    public void SetSpriteName(string value)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetSpriteName(value);
            return;
        }
        if (fontData == null || fontData.SpriteName == value)
            return;
        fontData.SpriteName = value;
        RefreshUsers();
    }

    public int GetSpacingX()
    {
        UIBitmapFont answering = Answering();
        return !ReferenceEquals(answering, this) ? answering.GetSpacingX() : spacingX;
    }

    public void SetSpacingX(int value)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetSpacingX(value);
            return;
        }
        if (spacingX == value)
            return;
        spacingX = value;
        RefreshUsers();
    }

    public int GetSpacingY()
    {
        UIBitmapFont answering = Answering();
        return !ReferenceEquals(answering, this) ? answering.GetSpacingY() : spacingY;
    }

    public void SetSpacingY(int value)
    {
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetSpacingY(value);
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
        UIBitmapFont answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetSpriteEntry();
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

    // A chain that leads back to this font would have no end: it is refused, except that a font
    // pointing straight back at this one loses that link.
    public void SetReplacement(UIBitmapFont value)
    {
        if (value == this)
            value = null;
        if (replacement == value)
            return;
        if (value != null && value.replacement == this)
            value.SetReplacement(null);
        if (value != null && value.References(this))
        {
            Debug.LogError(LoopError + UIUtil.GetObjectPath(gameObject), this);
            return;
        }
        if (replacement != null)
            RefreshUsers();
        replacement = value;
        RefreshUsers();
    }

    // Whether the chain from this font reaches font; a loop ends the walk where it closes.
    public bool References(UIBitmapFont font)
    {
        if (font == null)
            return false;
        UIBitmapFont f = this;
        for (int steps = 0; f != null; steps++)
        {
            if (f == font)
                return true;
            UIBitmapFont next = f.replacement;
            if (next != null && IsAmongFirst(next, steps + 1))
                return false;
            f = next;
        }
        return false;
    }

    // The font whose own data answers for this one: the end of the replacement chain, or, when
    // damaged data closed the chain into a loop, the first font the walk meets again (which then
    // answers for itself, as every font of the loop does).
    UIBitmapFont Answering()
    {
        UIBitmapFont last = this;
        for (int steps = 0; ; steps++)
        {
            UIBitmapFont next = last.replacement;
            if (next == null)
                return last;
            if (IsAmongFirst(next, steps + 1))
                return next;
            last = next;
        }
    }

    // Whether the font is one of the first n of this font's chain.
    bool IsAmongFirst(UIBitmapFont font, int n)
    {
        UIBitmapFont f = this;
        for (int i = 0; i < n; i++, f = f.replacement)
        {
            if (ReferenceEquals(f, font))
                return true;
        }
        return false;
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
