using RivizAdudiv;

// A whole texture, or a rectangle of it, as one quad, with a material of its own setting. Given
// a texture without material, it makes one (not saved with the scene) and destroys it again
// when it is replaced or the widget goes.
public class UIImageWidget : UIWidget
{
    // The toolkit's transparent vertex-coloured shader.
    const string DefaultShaderName = "Toolkit/Widgets";

    [SerializeField] protected Shader shaderRef;
    protected Material privateMaterial;
    [SerializeField] protected Rect uvRect = new Rect(0f, 0f, 1f, 1f);
    bool creatingMaterial;

    public Rect GetUVRect()
    {
        return uvRect;
    }

    public void SetUVRect(Rect value)
    {
        if (value.x != uvRect.x || value.y != uvRect.y || value.width != uvRect.width || value.height != uvRect.height)
        {
            uvRect = value;
            FlagChanged();
        }
    }

    public Shader GetShader()
    {
        if (shaderRef == null)
        {
            Material m = GetMaterial();
            if (m != null)
                shaderRef = m.shader;
        }
        if (shaderRef == null)
            shaderRef = Shader.Find(DefaultShaderName);
        return shaderRef;
    }

    public void SetShader(Shader value)
    {
        if (shaderRef == value)
            return;
        shaderRef = value;
        Material m = GetMaterial();
        if (m != null)
            m.shader = value;
    }

    public bool HasPrivateMaterial()
    {
        return privateMaterial != null;
    }

    public override bool KeepsMaterial()
    {
        return true;
    }

    // The guard stops the way back in through the base's GetMainTexture.
    public override Material GetMaterial()
    {
        if (!creatingMaterial && material == null)
        {
            creatingMaterial = true;
            Texture texture = GetMainTexture();
            if (texture != null)
            {
                if (shaderRef == null)
                    shaderRef = Shader.Find(DefaultShaderName);
                privateMaterial = MakeMaterial(shaderRef, texture);
                base.SetMaterial(privateMaterial);
            }
            creatingMaterial = false;
        }
        return material;
    }

    public override void SetMaterial(Material value)
    {
        if (privateMaterial != null && privateMaterial != value)
        {
            UIUtil.ReleaseObject(privateMaterial);
            privateMaterial = null;
        }
        base.SetMaterial(value);
    }

    public override void SetMainTexture(Texture texture)
    {
        if (GetMaterial() == null)
        {
            privateMaterial = MakeMaterial(GetShader(), GetMainTexture());
            SetMaterial(privateMaterial);
        }
        base.SetMainTexture(texture);
    }

    public override void SnapToPixels()
    {
        Texture texture = GetMainTexture();
        if (texture != null)
            GetCachedTransform().localScale = new Vector3(texture.width * uvRect.width, texture.height * uvRect.height, 1f);
        base.SnapToPixels();
    }

    protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
        positions.Add(new Vector3(1f, 0f, 0f));
        positions.Add(new Vector3(1f, -1f, 0f));
        positions.Add(new Vector3(0f, -1f, 0f));
        positions.Add(new Vector3(0f, 0f, 0f));
        uvs.Add(new Vector2(uvRect.xMax, uvRect.yMax));
        uvs.Add(new Vector2(uvRect.xMax, uvRect.yMin));
        uvs.Add(new Vector2(uvRect.xMin, uvRect.yMin));
        uvs.Add(new Vector2(uvRect.xMin, uvRect.yMax));
        Color32 c = ToColor32(color);
        colors.Add(c);
        colors.Add(c);
        colors.Add(c);
        colors.Add(c);
    }

    protected override void OnWidgetDestroy()
    {
        if (privateMaterial != null)
        {
            UIUtil.ReleaseObject(privateMaterial);
            privateMaterial = null;
        }
    }

    static Material MakeMaterial(Shader shader, Texture texture)
    {
        Material m = new Material(shader);
        m.hideFlags = HideFlags.DontSave;
        m.mainTexture = texture;
        return m;
    }
}
