using RivizAdudiv;

// A text drawn with the system's fonts: the rasteriser renders it into a texture, shown as one
// quad scaled to the text's pixel size. The setters only store; the panel's rebuild renders
// through CheckContentChanged once something differs from the last rendering.
public class SysFontLabel : UIWidget
{
    public const string DefaultFontName = "Noto Sans CJK JP";
    public const string DefaultSecondFontName = "DejaVu Sans";
    public const string ShaderName = "Toolkit/SysFont";
    // Hidden in the inspector and never saved.
    const HideFlags OwnMaterialFlags = (HideFlags)6;

    static Shader sharedShader;

    SysFontTextImage textImage = new SysFontTextImage();
    Material ownMaterial;
    Vector3[] quadCorners;
    Vector2 uvExtent = Vector2.zero;

    internal SysFontTextImage TextImage
    {
        get { return textImage; }
    }

    protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        if (quadCorners == null)
            quadCorners = new Vector3[] { new Vector3(1f, 0f, 0f), new Vector3(1f, -1f, 0f), new Vector3(0f, -1f, 0f), new Vector3(0f, 0f, 0f) };
        for (int i = 0; i < 4; i++)
            positions.Add(quadCorners[i]);
        uvs.Add(new Vector2(uvExtent.x, uvExtent.y));
        uvs.Add(new Vector2(uvExtent.x, 0f));
        uvs.Add(new Vector2(0f, 0f));
        uvs.Add(new Vector2(0f, uvExtent.y));
        Color32 c = ToColor32(color);
        colors.Add(c);
        colors.Add(c);
        colors.Add(c);
        colors.Add(c);
    }

    // A failed render keeps the old extent; the next check tries again, the change still pending.
    protected override bool CheckContentChanged()
    {
        if (textImage == null || !textImage.IsChanged)
            return false;
        if (!textImage.Render())
            return false;
        uvExtent = new Vector2((float)textImage.TextWidth / textImage.TextureWidth, (float)textImage.TextHeight / textImage.TextureHeight);
        // The quad is one unit: without its text's size a label placed at scale 1 stays a dot
        // after every text change.
        FitScaleToText();
        // The texture is made at the first rendering, after the material.
        if (ownMaterial != null && ownMaterial.mainTexture != textImage.Texture)
            ownMaterial.mainTexture = textImage.Texture;
        return true;
    }

    public override bool KeepsMaterial()
    {
        return true;
    }

    public override void SnapToPixels()
    {
        FitScaleToText();
        base.SnapToPixels();
    }

    void FitScaleToText()
    {
        Transform t = GetCachedTransform();
        int w = textImage.TextWidth;
        int h = textImage.TextHeight;
        t.localScale = new Vector3(w > 1 ? w : 1f, h > 1 ? h : 1f, t.localScale.z);
    }

    protected override void OnAwake()
    {
        base.OnAwake();
        SetFontName(DefaultFontName);
        SetSecondFontName(DefaultSecondFontName);
        Transform t = GetCachedTransform();
        Vector3 p = t.localPosition;
        if (p.z == 0f)
            t.localPosition = new Vector3(p.x, p.y, -1f);
    }

    protected override void OnStartHook()
    {
        if (sharedShader == null)
            sharedShader = Shader.Find(ShaderName);
        if (ownMaterial == null)
        {
            ownMaterial = new Material(sharedShader);
            ownMaterial.hideFlags = OwnMaterialFlags;
            ownMaterial.mainTexture = textImage.Texture;
            SetMaterial(ownMaterial);
        }
    }

    protected override void OnWidgetDestroy()
    {
        SetMaterial(null);
        UIUtil.ReleaseObjectNow(ownMaterial);
        ownMaterial = null;
        if (textImage != null)
            textImage.Release();
        textImage = null;
    }

    public string GetText() { return textImage.Text; }
    public void SetText(string value) { textImage.Text = value; }
    public string GetFontName() { return textImage.FontName; }
    public void SetFontName(string value) { textImage.FontName = value; }
    public string GetSecondFontName() { return textImage.SecondFontName; }
    public void SetSecondFontName(string value) { textImage.SecondFontName = value; }
    public string GetFontNameAlt() { return textImage.FontNameAlt; }
    public void SetFontNameAlt(string value) { textImage.FontNameAlt = value; }
    public int GetFontSize() { return textImage.FontSize; }
    public void SetFontSize(int value) { textImage.FontSize = value; }
    public bool GetBold() { return textImage.Bold; }
    public void SetBold(bool value) { textImage.Bold = value; }
    public bool GetItalic() { return textImage.Italic; }
    public void SetItalic(bool value) { textImage.Italic = value; }
    public SysFont.Alignment GetAlignment() { return textImage.Alignment; }
    public void SetAlignment(SysFont.Alignment value) { textImage.Alignment = value; }
    public bool GetMultiLine() { return textImage.MultiLine; }
    public void SetMultiLine(bool value) { textImage.MultiLine = value; }
    public int GetMaxWidthPixels() { return textImage.MaxWidthPixels; }
    public void SetMaxWidthPixels(int value) { textImage.MaxWidthPixels = value; }
    public int GetMaxHeightPixels() { return textImage.MaxHeightPixels; }
    public void SetMaxHeightPixels(int value) { textImage.MaxHeightPixels = value; }
    public int GetTextureWidth() { return textImage.TextureWidth; }
    public int GetTextureHeight() { return textImage.TextureHeight; }
    public int GetTextWidth() { return textImage.TextWidth; }
    public int GetTextHeight() { return textImage.TextHeight; }
    public Texture GetTexture() { return textImage.Texture; }
}
