using RivizAdudiv;

// Draws one material's widgets of a panel: the panel hands it the concatenated quads, which
// become one of two alternating meshes drawn by a mesh renderer. Clipping is done by a variant
// of the material's shader found by name; the clip rectangle goes into a private copy of the
// material as its main-texture offset and scale, so that a local position p maps to
// (p - centre) / halfSize, and the soft edge's sharpness into a vector property.
public class UIDrawBatch : MonoBehaviour
{
    public enum UIClipMode
    {
        None = 0,
        ShaderA = 1,
        ShaderB = 2,
        SoftEdge = 3,
    }

    const string FirstMeshPrefix = "UI Mesh 1 ";
    const string SecondMeshPrefix = "UI Mesh 2 ";
    // By mode: ShaderA, ShaderB, SoftEdge. The shipped clipping shaders carry these suffixes.
    static readonly string[] ClipShaderSuffixes = { " (HardClip)", " (AlphaClip)", " (SoftClip)" };
    const string DepthShaderName = "Toolkit/DepthWrite";
    const string SharpnessProperty = "_ClipSharpness";
    const string BadBuffersError = "A batch needs quads of 4 vertices with one UV and colour each: ";
    const string TooManyVerticesError = "Too many vertices in one batch: ";
    // Indices stay within 16 bits.
    const int VertexLimit = 65000;
    const float HardEdgeSharpness = 1000f;
    const HideFlags NotSaved = (HideFlags)4;

    Transform cachedTransform;
    Material material;
    Mesh firstMesh;
    Mesh secondMesh;
    MeshFilter meshFilter;
    MeshRenderer meshRenderer;
    Material clippedMaterial;
    Material depthMaterial;
    int[] indices;
    UIClipMode clipMode = UIClipMode.None;
    Vector4 clipRect;
    Vector2 clipFeather;
    bool depthPrepass;
    bool materialsDirty = true;
    bool useFirstMesh = true;

    public bool GetDepthPass()
    {
        return depthPrepass;
    }

    public void SetDepthPass(bool value)
    {
        if (depthPrepass != value)
        {
            depthPrepass = value;
            materialsDirty = true;
        }
    }

    public Transform GetCachedTransform()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    public Material GetMaterial()
    {
        return material;
    }

    // A new material alone does not make a new clipped copy.
    public void SetMaterial(Material value)
    {
        material = value;
    }

    // The triangles of the mesh last filled.
    public int TriangleCount
    {
        get
        {
            Mesh mesh = useFirstMesh ? firstMesh : secondMesh;
            return mesh != null ? mesh.vertexCount >> 1 : 0;
        }
    }

    public UIClipMode GetClipMode()
    {
        return clipMode;
    }

    public void SetClipMode(UIClipMode value)
    {
        if (clipMode != value)
        {
            clipMode = value;
            materialsDirty = true;
        }
    }

    // (centre x, centre y, half width, half height) in the batch's local space.
    public Vector4 GetClipRange()
    {
        return clipRect;
    }

    public void SetClipRange(Vector4 range)
    {
        clipRect = range;
    }

    public Vector2 GetClipFeather()
    {
        return clipFeather;
    }

    public void SetClipFeather(Vector2 feather)
    {
        clipFeather = feather;
    }

    // Buffers that do not make whole quads, or too many vertices, empty the mesh: the last
    // frame's content is not kept.
    public void Fill(UIBufferList<Vector3> v, UIBufferList<Vector3> n, UIBufferList<Vector4> t, UIBufferList<Vector2> u, UIBufferList<Color32> c)
    {
        int count = v.count;
        if (count == 0 || count != u.count || count != c.count || (count & 3) != 0)
        {
            ClearFilterMesh();
            Debug.LogError(BadBuffersError + count);
            return;
        }
        if (meshFilter == null)
        {
            meshFilter = GetComponent<MeshFilter>();
            if (meshFilter == null)
                meshFilter = gameObject.AddComponent<MeshFilter>();
        }
        if (meshRenderer == null)
        {
            meshRenderer = GetComponent<MeshRenderer>();
            if (meshRenderer == null)
            {
                meshRenderer = gameObject.AddComponent<MeshRenderer>();
                RefreshMaterials();
            }
        }
        if (count >= VertexLimit)
        {
            ClearFilterMesh();
            Debug.LogError(TooManyVerticesError + count);
            return;
        }

        int indexCount = (count >> 1) * 3;
        bool rebuildIndices = indices == null || indices.Length != indexCount;
        if (rebuildIndices)
        {
            indices = new int[indexCount];
            int index = 0;
            for (int q = 0; q < count; q += 4)
            {
                indices[index++] = q;
                indices[index++] = q + 1;
                indices[index++] = q + 2;
                indices[index++] = q + 2;
                indices[index++] = q + 3;
                indices[index++] = q;
            }
        }
        Mesh mesh = NextMesh(ref rebuildIndices, count);
        mesh.vertices = v.ToArray();
        if (n != null)
            mesh.normals = n.ToArray();
        if (t != null)
            mesh.tangents = t.ToArray();
        mesh.uv = u.ToArray();
        mesh.colors32 = c.ToArray();
        if (rebuildIndices)
            mesh.triangles = indices;
        mesh.RecalculateBounds();
        meshFilter.mesh = mesh;
    }

    void ClearFilterMesh()
    {
        if (meshFilter != null && meshFilter.sharedMesh != null)
            meshFilter.sharedMesh.Clear();
    }

    // The other mesh, cleared when its vertex count changes: its triangles are sent again only
    // then.
    public Mesh NextMesh(ref bool rebuildIndices, int vertexCount)
    {
        useFirstMesh = !useFirstMesh;
        Mesh mesh = useFirstMesh ? firstMesh : secondMesh;
        if (mesh == null)
        {
            mesh = new Mesh();
            mesh.hideFlags = NotSaved;
            mesh.name = (useFirstMesh ? FirstMeshPrefix : SecondMeshPrefix) + (material != null ? material.name : "");
            if (useFirstMesh)
                firstMesh = mesh;
            else
                secondMesh = mesh;
            rebuildIndices = true;
        }
        else if (rebuildIndices || mesh.vertexCount != vertexCount)
        {
            rebuildIndices = true;
            mesh.Clear();
        }
        return mesh;
    }

    public void RefreshMaterials()
    {
        if (clipMode != UIClipMode.None)
        {
            Shader shader = material != null ? Shader.Find(BaseShaderName(material.shader.name) + ClipShaderSuffixes[(int)clipMode - 1]) : null;
            if (shader == null)
            {
                clipMode = UIClipMode.None;
            }
            else
            {
                // The copy an earlier refresh made goes first: batches refresh often.
                UIUtil.ReleaseObject(clippedMaterial);
                clippedMaterial = new Material(material);
                clippedMaterial.hideFlags = NotSaved;
                clippedMaterial.shader = shader;
            }
        }
        if (clipMode == UIClipMode.None && clippedMaterial != null)
        {
            UIUtil.ReleaseObject(clippedMaterial);
            clippedMaterial = null;
        }
        if (depthPrepass)
        {
            if (depthMaterial == null)
            {
                Shader depthShader = Shader.Find(DepthShaderName);
                if (depthShader != null)
                {
                    depthMaterial = new Material(depthShader);
                    depthMaterial.hideFlags = NotSaved;
                    if (material != null)
                        depthMaterial.mainTexture = material.mainTexture;
                }
            }
        }
        else if (depthMaterial != null)
        {
            UIUtil.ReleaseObject(depthMaterial);
            depthMaterial = null;
        }
        if (meshRenderer == null)
            return;
        Material drawMaterial = clippedMaterial != null ? clippedMaterial : material;
        if (depthMaterial != null)
        {
            Material[] current = meshRenderer.sharedMaterials;
            if (current == null || current.Length != 2 || current[1] != drawMaterial)
                meshRenderer.sharedMaterials = new Material[] { depthMaterial, drawMaterial };
        }
        else if (meshRenderer.sharedMaterial != drawMaterial)
        {
            meshRenderer.sharedMaterials = new Material[] { drawMaterial };
        }
    }

    static string BaseShaderName(string name)
    {
        for (int i = 0; i < ClipShaderSuffixes.Length; i++)
            name = name.Replace(ClipShaderSuffixes[i], "");
        return name;
    }

    void OnWillRenderObject()
    {
        if (materialsDirty)
        {
            materialsDirty = false;
            RefreshMaterials();
        }
        if (clippedMaterial != null)
        {
            clippedMaterial.mainTextureOffset = new Vector2(-clipRect.x / clipRect.z, -clipRect.y / clipRect.w);
            clippedMaterial.mainTextureScale = new Vector2(1f / clipRect.z, 1f / clipRect.w);
            Vector2 sharpness = new Vector2(HardEdgeSharpness, HardEdgeSharpness);
            if (clipFeather.x > 0f)
                sharpness.x = clipRect.z / clipFeather.x;
            if (clipFeather.y > 0f)
                sharpness.y = clipRect.w / clipFeather.y;
            clippedMaterial.SetVector(SharpnessProperty, new Vector4(sharpness.x, sharpness.y, 0f, 0f));
        }
    }

    void OnDestroy()
    {
        UIUtil.ReleaseObjectNow(firstMesh);
        UIUtil.ReleaseObjectNow(secondMesh);
        UIUtil.ReleaseObjectNow(clippedMaterial);
        UIUtil.ReleaseObjectNow(depthMaterial);
    }
}
