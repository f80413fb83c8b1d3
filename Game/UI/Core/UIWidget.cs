using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using RivizAdudiv;

// Which point of a widget sits at its transform's origin.
public enum UIPivot
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
}

// The base of everything the toolkit draws. A subclass lays its quads out in a unit box from
// (0, 0) to (1, -1); the widget moves the box by its pivot, takes it into its panel's space and
// hands it to the panel's batch of its material. Without a material it never registers.
public class UIWidget : MonoBehaviour
{
    const string LayerWarning = "A widget must be on its panel's layer: moved to the panel's layer";

    // Transient unless KeepsMaterial: cleared on enable and disable.
    [SerializeField] protected Material material;
    protected Texture mainTexture;
    protected Transform cachedTransform;
    protected UIBatchPanel panel;
    protected UIWidgetGeometry geometry = new UIWidgetGeometry();
    public Color color = Color.white;
    public UIPivot pivot = UIPivot.MiddleCenter;
    public int depth;
    protected bool changed = true;
    protected internal int visibleFlag = -1;
    // Between the engine's "OnEnable" and "OnDisable": enabled, on an object active in the
    // scene. The panel's per-frame scan reads it instead of asking the engine twice per widget.
    bool enabledInScene;

    internal bool EnabledInScene
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return enabledInScene; }
    }

    // Whether the widget's class looks at its content in every rebuild (0 not known yet, 1 no,
    // 2 yes). One that does not, with no change of its own or of its transform, has nothing to
    // rebuild, so the panel's frame passes it by.
    int contentCheck;

    internal bool ChecksContent
    {
        get
        {
            if (contentCheck == 0)
                contentCheck = ClassChecksContent(GetType()) ? 2 : 1;
            return contentCheck == 2;
        }
    }

    static readonly Dictionary<Type, bool> s_ClassChecksContent = new Dictionary<Type, bool>();

    static bool ClassChecksContent(Type type)
    {
        bool checks;
        if (!s_ClassChecksContent.TryGetValue(type, out checks))
        {
            MethodInfo check = type.GetMethod("CheckContentChanged", BindingFlags.Instance | BindingFlags.NonPublic, null, Type.EmptyTypes, null);
            checks = check == null || check.DeclaringType != typeof(UIWidget);
            s_ClassChecksContent[type] = checks;
        }
        return checks;
    }

    public UIWidgetGeometry Geometry
    {
        get { return geometry; }
    }

    public bool IsChanged
    {
        get { return changed; }
    }

    protected virtual void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
    {
    }

    protected virtual bool CheckContentChanged()
    {
        return false;
    }

    protected virtual void OnStartHook()
    {
    }

    public virtual bool KeepsMaterial()
    {
        return false;
    }

    public virtual Vector2 GetUnitSize()
    {
        return Vector2.one;
    }

    public virtual Vector2 GetPivotFraction()
    {
        return PlainPivotFraction();
    }

    // Each channel clamped to 0..1, times 255, truncated.
    protected static Color32 ToColor32(Color value)
    {
        return new Color32(Channel(value.r), Channel(value.g), Channel(value.b), Channel(value.a));
    }

    static byte Channel(float value)
    {
        return (byte)(Mathf.Clamp01(value) * 255f);
    }

    // The pivot's fractions of the unit box, for kinds that ignore what their content adds.
    protected Vector2 PlainPivotFraction()
    {
        Vector2 fraction = Vector2.zero;
        if (pivot == UIPivot.UpperCenter || pivot == UIPivot.MiddleCenter || pivot == UIPivot.LowerCenter)
            fraction.x = -0.5f;
        else if (pivot == UIPivot.UpperRight || pivot == UIPivot.MiddleRight || pivot == UIPivot.LowerRight)
            fraction.x = -1f;
        if (pivot == UIPivot.MiddleLeft || pivot == UIPivot.MiddleCenter || pivot == UIPivot.MiddleRight)
            fraction.y = 0.5f;
        else if (pivot == UIPivot.LowerLeft || pivot == UIPivot.LowerCenter || pivot == UIPivot.LowerRight)
            fraction.y = 1f;
        return fraction;
    }

    // For widgets whose size is their scale: whole-pixel scale, and a position on the pixel
    // grid, or on a half pixel where an odd size is centred.
    public virtual void SnapToPixels()
    {
        Transform t = GetCachedTransform();
        Vector3 scale = t.localScale;
        Vector3 position = t.localPosition;
        int width = Mathf.RoundToInt(scale.x);
        int height = Mathf.RoundToInt(scale.y);
        scale = new Vector3(width, height, 1f);
        position.z = Mathf.RoundToInt(position.z);
        bool centredX = pivot == UIPivot.UpperCenter || pivot == UIPivot.MiddleCenter || pivot == UIPivot.LowerCenter;
        bool centredY = pivot == UIPivot.MiddleLeft || pivot == UIPivot.MiddleCenter || pivot == UIPivot.MiddleRight;
        position.x = width % 2 == 1 && centredX ? Mathf.Floor(position.x) + 0.5f : Mathf.Round(position.x);
        position.y = height % 2 == 1 && centredY ? Mathf.Ceil(position.y) - 0.5f : Mathf.Round(position.y);
        t.localPosition = position;
        t.localScale = scale;
    }

    protected virtual void OnAwake()
    {
    }

    public virtual void FlagChanged()
    {
        changed = true;
        if (!Application.isPlaying && panel != null && enabled && gameObject.activeSelf && GetMaterial() != null)
        {
            panel.RegisterWidget(this);
            CheckLayer();
        }
    }

    public virtual void SetMainTexture(Texture texture)
    {
        if (GetMainTexture() == texture)
            return;
        if (panel != null)
            panel.UnregisterWidget(this);
        panel = null;
        mainTexture = texture;
        if (material != null)
        {
            material.mainTexture = texture;
            if (enabled)
                FindOrCreatePanel();
        }
    }

    // A material that lost its texture gets the cached one back, and the widget registers again.
    public virtual Texture GetMainTexture()
    {
        Material m = GetMaterial();
        if (m == null)
            return mainTexture;
        Texture current = m.mainTexture;
        if (current != null)
        {
            mainTexture = current;
        }
        else if (mainTexture != null)
        {
            if (panel != null)
                panel.UnregisterWidget(this);
            panel = null;
            m.mainTexture = mainTexture;
            if (enabled)
                FindOrCreatePanel();
        }
        return mainTexture;
    }

    public virtual void SetMaterial(Material value)
    {
        if (material == value)
            return;
        if (material != null && panel != null)
            panel.UnregisterWidget(this);
        panel = null;
        material = value;
        mainTexture = null;
        if (value != null)
            FindOrCreatePanel();
    }

    public virtual Material GetMaterial()
    {
        return material;
    }

    public Color GetColor()
    {
        return color;
    }

    public void SetColor(Color value)
    {
        if (!color.Equals(value))
        {
            color = value;
            changed = true;
        }
    }

    public float GetAlpha()
    {
        return color.a;
    }

    public void SetAlpha(float alpha)
    {
        SetColor(new Color(color.r, color.g, color.b, alpha));
    }

    public UIPivot GetPivot()
    {
        return pivot;
    }

    public void SetPivot(UIPivot value)
    {
        if (pivot != value)
        {
            pivot = value;
            changed = true;
        }
    }

    public int GetDepth()
    {
        return depth;
    }

    // The geometry is the same: only the batch's order changes.
    public void SetDepth(int value)
    {
        if (depth == value)
            return;
        depth = value;
        if (panel != null)
            panel.QueueMaterialRebuild(GetMaterial(), true);
    }

    public Transform GetCachedTransform()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    public UIBatchPanel GetPanel()
    {
        if (panel == null)
            FindOrCreatePanel();
        return panel;
    }

    public void SetPanel(UIBatchPanel value)
    {
        panel = value;
    }

    public int GetVisibleFlag()
    {
        return visibleFlag;
    }

    public void SetVisibleFlag(int value)
    {
        visibleFlag = value;
    }

    public static int CompareByDepth(UIWidget a, UIWidget b)
    {
        if (a.depth > b.depth)
            return 1;
        if (a.depth < b.depth)
            return -1;
        return 0;
    }

    public void FindOrCreatePanel()
    {
        if (panel != null || !enabled || !gameObject.activeSelf || GetMaterial() == null)
            return;
        panel = UIBatchPanel.FindOrCreate(GetCachedTransform());
        if (panel != null)
        {
            CheckLayer();
            panel.RegisterWidget(this);
            changed = true;
        }
    }

    public void CheckLayer()
    {
        if (panel != null && panel.gameObject.layer != gameObject.layer)
        {
            Debug.LogWarning(LayerWarning, this);
            gameObject.layer = panel.gameObject.layer;
        }
    }

    // After a new parent: a widget that left its panel's tracked tree finds its panel again.
    public void RevalidatePanel()
    {
        if (panel == null)
            return;
        Transform panelTransform = panel.GetPanelTransform();
        for (Transform t = GetCachedTransform().parent; t != null; t = t.parent)
        {
            if (t == panelTransform)
                return;
            if (!panel.KnowsTransform(t))
            {
                if (!KeepsMaterial())
                    SetMaterial(null);
                panel = null;
                FindOrCreatePanel();
                return;
            }
        }
    }

    // True when the quads were refilled, which the panel takes to mean that the batch of the
    // material needs a refill.
    public bool RebuildGeometry(Matrix4x4 worldToPanel, bool transformChanged, bool withNormals)
    {
        return RebuildGeometry(ref worldToPanel, transformChanged, withNormals);
    }

    // The panel's form: its matrix is not copied for every widget of every frame.
    internal bool RebuildGeometry(ref Matrix4x4 worldToPanel, bool transformChanged, bool withNormals)
    {
        if (GetMaterial() == null)
            return false;
        if (CheckContentChanged() || changed)
        {
            changed = false;
            geometry.Reset();
            OnFillHook(geometry.positions, geometry.texCoords, geometry.colors);
            if (geometry.HasGeometry)
            {
                Vector2 fraction = GetPivotFraction();
                Vector2 size = GetUnitSize();
                geometry.ShiftBy(new Vector3(fraction.x * size.x, fraction.y * size.y, 0f));
                geometry.TransformToPanel(worldToPanel * GetCachedTransform().localToWorldMatrix, withNormals);
            }
            return true;
        }
        if (transformChanged && geometry.HasGeometry)
            geometry.TransformToPanel(worldToPanel * GetCachedTransform().localToWorldMatrix, withNormals);
        return false;
    }

    // The last rebuild threw.
    bool rebuildFailed;
    // The panel's node table that held this widget's node (0 none), and that table's removals
    // then: a batch fill need not look the node up again while no node has left the table. Last
    // and no reference, so that the fields every frame reads keep their places.
    int nodeTableId;
    int nodeTableRemovals;

    // After a rebuild that threw: the widget draws nothing and tries again at the next rebuild.
    // True for the first failure of a run of them, which alone is reported.
    internal bool DropFailedGeometry()
    {
        geometry.Reset();
        changed = true;
        bool first = !rebuildFailed;
        rebuildFailed = true;
        return first;
    }

    internal void KeepRebuiltGeometry()
    {
        rebuildFailed = false;
    }

    internal void KeepNodeTable(UITrackedTransformTable table)
    {
        nodeTableId = table.Id;
        nodeTableRemovals = table.Removals;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal bool HoldsNodeIn(UITrackedTransformTable table)
    {
        return nodeTableId == table.Id && nodeTableRemovals == table.Removals;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void CopyGeometry(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors, UIBufferList<Vector3> normals, UIBufferList<Vector4> tangents)
    {
        geometry.AppendTo(positions, uvs, colors, normals, tangents);
    }

    void Awake()
    {
        OnAwake();
    }

    void OnEnable()
    {
        enabledInScene = true;
        changed = true;
        if (!KeepsMaterial())
        {
            material = null;
            mainTexture = null;
        }
        panel = null;
    }

    void Start()
    {
        OnStartHook();
        FindOrCreatePanel();
    }

    void Update()
    {
        CheckLayer();
        if (panel == null)
            FindOrCreatePanel();
        Transform t = GetCachedTransform();
        Vector3 scale = t.localScale;
        if (scale.z != 1f)
            t.localScale = new Vector3(scale.x, scale.y, 1f);
    }

    void OnDisable()
    {
        enabledInScene = false;
        if (!KeepsMaterial())
            SetMaterial(null);
        else if (panel != null)
            panel.UnregisterWidget(this);
        panel = null;
    }

    // What a kind made for itself goes with it.
    protected virtual void OnWidgetDestroy()
    {
    }

    void OnDestroy()
    {
        if (panel != null)
            panel.UnregisterWidget(this);
        panel = null;
        OnWidgetDestroy();
    }
}
