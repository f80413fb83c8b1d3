using System.Text;
using RivizAdudiv;

public enum UITextEffect
{
    None = 0,
    DropShadow = 1,
    FourWayOutline = 2,
}

// A text in a bitmap font. The text is processed (escapes, password mask, wrapping, line limit)
// only when a setting or the scale changed since the last layout; the glyphs are the font's,
// aligned by the pivot, with optional shadow copies drawn beneath them.
public class UITextControl : UIWidget
{
    public const string MaskText = "*";
    const float UnboundedWidth = 100000f;

    [SerializeField] UIBitmapFont font;
    [SerializeField] string text = "";
    [SerializeField] int wrapWidth;
    [SerializeField] bool colorTags = true;
    [SerializeField] int lineLimit;
    [SerializeField] bool masked;
    [SerializeField] bool revealLastChar;
    [SerializeField] UITextEffect effect = UITextEffect.None;
    [SerializeField] Color effectTint = Color.black;
    [SerializeField] UISymbolMode symbolMode = UISymbolMode.Plain;
    [SerializeField] float legacyWrapWidth;
    [SerializeField] bool legacyMultiLine = true;

    string layoutText;
    bool needsLayout = true;
    string lastText = "";
    int lastWrapWidth;
    bool lastColorTags = true;
    int lastLineLimit;
    bool lastMasked;
    bool lastRevealLastChar;
    UITextEffect lastEffect = UITextEffect.None;
    Vector3 lastScale = Vector3.one;
    Vector3 printedSize = Vector3.zero;

    public UIBitmapFont GetFont()
    {
        return font;
    }

    public void SetFont(UIBitmapFont value)
    {
        if (font == value)
            return;
        font = value;
        SetMaterial(value != null ? value.GetMaterial() : null);
        changed = true;
        SetNeedsLayout(true);
        FlagChanged();
    }

    public string GetText()
    {
        return text;
    }

    public void SetText(string value)
    {
        if (value == null || value == text)
            return;
        text = value;
        SetNeedsLayout(true);
    }

    public bool GetColorTags()
    {
        return colorTags;
    }

    public void SetColorTags(bool value)
    {
        if (colorTags == value)
            return;
        colorTags = value;
        SetNeedsLayout(true);
        if (value)
            masked = false;
    }

    public UISymbolMode GetSymbolMode()
    {
        return symbolMode;
    }

    public void SetSymbolMode(UISymbolMode value)
    {
        if (symbolMode == value)
            return;
        symbolMode = value;
        SetNeedsLayout(true);
    }

    public int GetWrapWidth()
    {
        return wrapWidth;
    }

    public void SetWrapWidth(int value)
    {
        if (wrapWidth == value)
            return;
        wrapWidth = value;
        SetNeedsLayout(true);
    }

    public bool IsMultiLine()
    {
        return lineLimit != 1;
    }

    public void SetMultiLine(bool value)
    {
        if (IsMultiLine() == value)
            return;
        lineLimit = value ? 0 : 1;
        SetNeedsLayout(true);
        if (value)
            masked = false;
    }

    public int GetLineLimit()
    {
        return lineLimit;
    }

    public void SetLineLimit(int value)
    {
        if (lineLimit == value)
            return;
        lineLimit = Mathf.Max(value, 0);
        SetNeedsLayout(true);
        if (value == 1)
            masked = false;
    }

    public bool IsMasked()
    {
        return masked;
    }

    // A password shows on one line and without colour codes, and stays so when unmasked.
    public void SetMasked(bool value)
    {
        if (masked == value)
            return;
        masked = value;
        lineLimit = 1;
        colorTags = false;
        SetNeedsLayout(true);
    }

    public bool GetRevealLastChar()
    {
        return revealLastChar;
    }

    public void SetRevealLastChar(bool value)
    {
        if (revealLastChar == value)
            return;
        revealLastChar = value;
        SetNeedsLayout(true);
    }

    public UITextEffect GetEffect()
    {
        return effect;
    }

    public void SetEffect(UITextEffect value)
    {
        if (effect == value)
            return;
        effect = value;
        SetNeedsLayout(true);
    }

    public Color GetEffectColor()
    {
        return effectTint;
    }

    public void SetEffectColor(Color value)
    {
        if (effectTint == value)
            return;
        effectTint = value;
        if (effect != UITextEffect.None)
            SetNeedsLayout(true);
    }

    public bool NeedsLayout()
    {
        return needsLayout || text != lastText || wrapWidth != lastWrapWidth || colorTags != lastColorTags || lineLimit != lastLineLimit
            || masked != lastMasked || revealLastChar != lastRevealLastChar || effect != lastEffect;
    }

    public void SetNeedsLayout(bool value)
    {
        if (value)
        {
            changed = true;
            needsLayout = true;
            return;
        }
        needsLayout = false;
        lastText = text;
        lastWrapWidth = wrapWidth;
        lastColorTags = colorTags;
        lastLineLimit = lineLimit;
        lastMasked = masked;
        lastRevealLastChar = revealLastChar;
        lastEffect = effect;
    }

    public string GetLayoutText()
    {
        Vector3 scale = GetCachedTransform().localScale;
        if (scale != lastScale)
        {
            lastScale = scale;
            needsLayout = true;
        }
        if (NeedsLayout())
            LayoutText();
        return layoutText;
    }

    public void LayoutText()
    {
        changed = true;
        SetNeedsLayout(false);
        lastText = text;
        string processed = text.Replace(UIUtil.LineBreakEscape, "\n");
        float scaleX = GetCachedTransform().localScale.x;
        if (font != null)
        {
            if (masked)
                processed = Mask(font.BreakLines(processed, UnboundedWidth, 1, false, UISymbolMode.Off));
            else if (wrapWidth > 0)
                processed = font.BreakLines(processed, wrapWidth / scaleX, lineLimit, colorTags, symbolMode);
            else if (lineLimit > 0)
                processed = font.BreakLines(processed, UnboundedWidth, lineLimit, colorTags, symbolMode);
        }
        else if (masked)
        {
            processed = Mask(processed);
        }
        layoutText = processed;
        printedSize = font != null && !string.IsNullOrEmpty(processed) ? (Vector3)font.MeasureText(processed, colorTags, symbolMode) : new Vector3(1f, 1f, 0f);
        printedSize.z = 0f;
        float least = font != null && scaleX > 1f ? wrapWidth / scaleX : 1f;
        printedSize.x = Mathf.Max(printedSize.x, least);
        printedSize.y = Mathf.Max(printedSize.y, 1f);
    }

    string Mask(string clear)
    {
        int n = clear.Length;
        if (n == 0)
            return "";
        StringBuilder shown = new StringBuilder(n * MaskText.Length);
        int hidden = revealLastChar ? n - 1 : n;
        for (int i = 0; i < hidden; i++)
            shown.Append(MaskText);
        if (revealLastChar)
            shown.Append(clear[n - 1]);
        return shown.ToString();
    }

    public override Material GetMaterial()
    {
        if (material == null)
        {
            Material m = font != null ? font.GetMaterial() : null;
            SetMaterial(m);
            return m;
        }
        return material;
    }

    public override Vector2 GetUnitSize()
    {
        if (font == null)
            return Vector2.one;
        if (NeedsLayout())
            LayoutText();
        return new Vector2(printedSize.x, printedSize.y);
    }

    protected override void OnStartHook()
    {
        if (legacyWrapWidth > 0f)
        {
            wrapWidth = Mathf.RoundToInt(legacyWrapWidth);
            legacyWrapWidth = 0f;
        }
        if (!legacyMultiLine)
        {
            lineLimit = 1;
            legacyMultiLine = true;
        }
    }

    public override void FlagChanged()
    {
        SetNeedsLayout(true);
        base.FlagChanged();
    }

    // P: the pixel size of the font's atlas; S: the font's size in pixels.
    float FontPixelSize()
    {
        UISpriteAtlas a = font.GetAtlas();
        return a != null ? a.GetPixelSize() : 1f;
    }

    bool CentreColumn()
    {
        return pivot == UIPivot.UpperCenter || pivot == UIPivot.MiddleCenter || pivot == UIPivot.LowerCenter;
    }

    bool MiddleRow()
    {
        return pivot == UIPivot.MiddleLeft || pivot == UIPivot.MiddleCenter || pivot == UIPivot.MiddleRight;
    }

    // The position on whole pixels of the font's atlas, or on a half pixel where an odd size is
    // centred on it.
    Vector3 SnappedPosition(Vector3 p, Vector3 scale, float pixel, bool halfPixels)
    {
        Vector2 unit = GetUnitSize();
        int w = Mathf.RoundToInt(unit.x * scale.x / pixel);
        int h = Mathf.RoundToInt(unit.y * scale.y / pixel);
        p.x = Mathf.FloorToInt(p.x / pixel);
        p.y = Mathf.CeilToInt(p.y / pixel);
        p.z = Mathf.RoundToInt(p.z);
        if (halfPixels && w % 2 == 1 && CentreColumn())
            p.x += 0.5f;
        if (halfPixels && h % 2 == 1 && MiddleRow())
            p.y -= 0.5f;
        p.x *= pixel;
        p.y *= pixel;
        return p;
    }

    public void SnapPosition()
    {
        if (font == null)
            return;
        Transform t = GetCachedTransform();
        float pixel = FontPixelSize();
        int size = font.GetSize();
        Vector3 scale = t.localScale;
        if (size != Mathf.RoundToInt(scale.x / pixel) || size != Mathf.RoundToInt(scale.y / pixel) || t.localRotation != Quaternion.identity)
            return;
        Vector3 p = SnappedPosition(t.localPosition, scale, pixel, true);
        if (p != t.localPosition)
            t.localPosition = p;
    }

    public override void SnapToPixels()
    {
        if (font == null)
        {
            base.SnapToPixels();
            return;
        }
        Transform t = GetCachedTransform();
        float pixel = FontPixelSize();
        float size = font.GetSize();
        Vector3 scale = new Vector3(size * pixel, size * pixel, 1f);
        t.localPosition = SnappedPosition(t.localPosition, scale, pixel, t.localRotation == Quaternion.identity);
        t.localScale = scale;
    }

    protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        if (font == null)
            return;
        SnapPosition();
        int start = positions.count;
        string shown = GetLayoutText();
        int size = font.GetSize();
        UITextAlign align = UITextAlign.FlushLeft;
        int lineWidth = 0;
        if (pivot == UIPivot.UpperRight || pivot == UIPivot.MiddleRight || pivot == UIPivot.LowerRight)
            align = UITextAlign.FlushRight;
        else if (CentreColumn())
            align = UITextAlign.Centred;
        if (align != UITextAlign.FlushLeft)
            lineWidth = Mathf.RoundToInt(GetUnitSize().x * size);
        font.EmitGlyphs(shown, ToColor32(color), positions, uvs, colors, colorTags, symbolMode, align, lineWidth);
        Vector3 scale = GetCachedTransform().localScale;
        if (effect == UITextEffect.None || scale.x == 0f || scale.y == 0f)
            return;
        // A font of size 0 prints at scale 1: one unit is its pixel.
        float px = size > 0 ? 1f / size : 1f;
        int end = positions.count;
        AddShadow(positions, uvs, colors, start, end, px, -px);
        if (effect != UITextEffect.FourWayOutline)
            return;
        start = end;
        end = positions.count;
        AddShadow(positions, uvs, colors, start, end, -px, px);
        start = end;
        end = positions.count;
        AddShadow(positions, uvs, colors, start, end, px, px);
        start = end;
        end = positions.count;
        AddShadow(positions, uvs, colors, start, end, -px, -px);
    }

    // The vertices of [first, last) become the shadow; their unshifted copies follow at the end
    // and so are drawn on top.
    void AddShadow(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors, int first, int last, float x, float y)
    {
        Color tint = effectTint;
        tint.a *= color.a;
        Color32 shade = ToColor32(tint);
        for (int i = first; i < last; i++)
        {
            Vector3 v = positions[i];
            positions.Add(v);
            uvs.Add(uvs[i]);
            colors.Add(colors[i]);
            v.x += x;
            v.y += y;
            positions[i] = v;
            colors[i] = shade;
        }
    }
}
