using System.Collections.Generic;
using System.Runtime.CompilerServices;
using RivizAdudiv;

public enum UIPanelDebugView
{
    None = 0,
    Bounds = 1,
    DrawCalls = 2,
}

// Turns the widgets below it into one draw batch per material. Every frame, after the behaviour
// updates, it finds the tracked transforms that changed, culls against its clip area, lets the
// visible changed widgets rebuild in its space and refills the batches of the materials they
// touched, in depth order. The batches are objects of their own that survive level loads and
// follow the panel's transform.
public class UIBatchPanel : MonoBehaviour
{
    const string UntrackableError = "A widget must be below its panel, not on the panel's own object: ";
    const string UntrackableErrorEnd = " is not drawn";
    const string NoNodeError = "A widget of the panel has no tracked transform and is not drawn: ";
    const string RebuildError = "A widget's rebuild failed and it is not drawn: ";
    const string BatchNamePrefix = "_UIDrawBatch [";
    const string BatchNameSuffix = "]";
    const float VisibleAlpha = 0.001f;
    const float CullPause = 0.15f;
    const float FirstCullResume = 0.001f;
    const float KeepInsideStrength = 13f;
    const HideFlags ShownBatchFlags = (HideFlags)12;
    const HideFlags HiddenBatchFlags = (HideFlags)13;

    public bool buildNormals;
    public bool depthPrepass;
    public bool staticContent;
    public UIPanelDebugView debugView = UIPanelDebugView.Bounds;
    public UIDrawBatch.UIClipMode clipMode = UIDrawBatch.UIClipMode.None;
    public Vector4 clipArea = Vector4.zero;
    public Vector2 clipFeather = new Vector2(40f, 40f);

    UITrackedTransformTable nodes = new UITrackedTransformTable();
    UIBufferList<UIWidget> widgets = new UIBufferList<UIWidget>();
    UIBufferList<Material> changedMaterials = new UIBufferList<Material>();
    UIBufferList<UIDrawBatch> batches = new UIBufferList<UIDrawBatch>();
    UIBufferList<Vector3> vertices = new UIBufferList<Vector3>();
    UIBufferList<Vector3> normals = new UIBufferList<Vector3>();
    UIBufferList<Vector4> tangents = new UIBufferList<Vector4>();
    UIBufferList<Vector2> uvs = new UIBufferList<Vector2>();
    UIBufferList<Color32> colors = new UIBufferList<Color32>();
    Transform cachedTransform;
    Camera cachedCamera;
    List<Transform> staleTransforms = new List<Transform>();
    int cachedLayer = -1;
    bool sortPending;
    bool rebuildAll;
    bool materialsChanged;
    bool checkVisibility;
    float matrixTime;
    Matrix4x4 worldToLocal = Matrix4x4.identity;
    Vector2 clipMin = Vector2.zero;
    Vector2 clipMax = Vector2.zero;
    bool clipChanged;
    float cullResumeTime;
    bool cullingWasActive;

    static float[] s_Corners = new float[4];
    static UIBufferList<UITrackedTransform> s_Unresolved = new UIBufferList<UITrackedTransform>();

    public Transform GetPanelTransform()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    public bool HasMaterialChanges()
    {
        return materialsChanged;
    }

    public UIPanelDebugView GetDebugView()
    {
        return debugView;
    }

    public void SetDebugView(UIPanelDebugView value)
    {
        if (debugView == value)
            return;
        debugView = value;
        UIBufferList<UIDrawBatch> list = GetBatchList();
        for (int i = 0; i < list.count; i++)
        {
            GameObject holder = list[i].gameObject;
            UIUtil.SetSelfActive(holder, false);
            holder.hideFlags = value == UIPanelDebugView.DrawCalls ? ShownBatchFlags : HiddenBatchFlags;
            UIUtil.SetSelfActive(holder, true);
        }
    }

    public UIDrawBatch.UIClipMode GetClipMode()
    {
        return clipMode;
    }

    public void SetClipMode(UIDrawBatch.UIClipMode value)
    {
        if (clipMode == value)
            return;
        clipChanged = true;
        clipMode = value;
        PushClipToBatches();
    }

    public Vector4 GetClipArea()
    {
        return clipArea;
    }

    // The first change keeps culling on; later ones (a scroll in progress) pause it until a
    // moment after the last, so content moving through the edge refills nothing.
    public void SetClipArea(Vector4 value)
    {
        if (value == clipArea)
            return;
        cullResumeTime = cullResumeTime == 0f ? FirstCullResume : Time.realtimeSinceStartup + CullPause;
        clipChanged = true;
        clipArea = value;
        PushClipToBatches();
    }

    public Vector2 GetClipFeather()
    {
        return clipFeather;
    }

    public void SetClipFeather(Vector2 value)
    {
        if (value == clipFeather)
            return;
        clipFeather = value;
        PushClipToBatches();
    }

    public UIBufferList<UIWidget> GetWidgetList()
    {
        return widgets;
    }

    public UIBufferList<UIDrawBatch> GetBatchList()
    {
        for (int i = batches.count - 1; i >= 0; i--)
        {
            if (batches[i] == null)
                batches.RemoveAt(i);
        }
        return batches;
    }

    public UITrackedTransform FindNode(Transform t)
    {
        return (object)t != null ? nodes.Find(t) : null;
    }

    public bool KnowsTransform(Transform t)
    {
        return t == GetPanelTransform() || ((object)t != null && nodes.Find(t) != null);
    }

    // A node for the transform and each ancestor up to the panel; the transform's own node.
    public UITrackedTransform TrackTransform(Transform t)
    {
        UITrackedTransform result = null;
        Transform panelTransform = GetPanelTransform();
        while (t != null && t != panelTransform)
        {
            UITrackedTransform existing = nodes.Find(t);
            if (existing != null)
            {
                if (result == null)
                    result = existing;
                break;
            }
            UITrackedTransform node = new UITrackedTransform(t);
            nodes.Add(t, node);
            if (result == null)
                result = node;
            t = t.parent;
        }
        return result;
    }

    // A node goes only when no widget uses it and no tracked node lies below it; a node still
    // needed by others only loses its widget.
    public void UntrackTransform(Transform t)
    {
        if ((object)t == null)
            return;
        UITrackedTransform node = nodes.Find(t);
        if (node == null)
            return;
        node.widget = null;
        Transform panelTransform = GetPanelTransform();
        while (node != null && node.widget == null && !HasTrackedChild(node.transform))
        {
            Transform parent = node.transform != null ? node.transform.parent : null;
            nodes.Remove(node.transform);
            if (parent == null || parent == panelTransform)
                break;
            node = nodes.Find(parent);
        }
    }

    bool HasTrackedChild(Transform t)
    {
        if (t == null)
            return false;
        for (int i = 0; i < t.childCount; i++)
        {
            if (nodes.Find(t.GetChild(i)) != null)
                return true;
        }
        return false;
    }

    public void RegisterWidget(UIWidget w)
    {
        if (w == null)
            return;
        UITrackedTransform node = TrackTransform(w.GetCachedTransform());
        if (node == null)
        {
            Debug.LogError(UntrackableError + UIUtil.GetObjectPath(w.gameObject) + UntrackableErrorEnd, w.gameObject);
            return;
        }
        node.widget = w;
        w.KeepNodeTable(nodes);
        if (IndexOfWidget(w) < 0)
        {
            widgets.Add(w);
            QueueMaterial(w.GetMaterial());
            sortPending = true;
            checkVisibility = true;
        }
    }

    public void UnregisterWidget(UIWidget w)
    {
        if (w == null)
            return;
        Transform t = w.GetCachedTransform();
        UITrackedTransform node = FindNode(t);
        if (node != null)
        {
            if (node.GetVisibleFlag() == 1)
                QueueMaterial(w.GetMaterial());
            UntrackTransform(t);
        }
        int index = IndexOfWidget(w);
        if (index >= 0)
            widgets.RemoveAt(index);
    }

    // By reference: a widget has one wrapper, and the engine's equality would be asked about
    // every widget of the panel.
    int IndexOfWidget(UIWidget w)
    {
        UIWidget[] items = widgets.items;
        int count = widgets.count;
        for (int i = 0; i < count; i++)
        {
            if (ReferenceEquals(items[i], w))
                return i;
        }
        return -1;
    }

    public void QueueMaterialRebuild(Material m, bool sort)
    {
        if (m == null)
            return;
        if (sort)
            sortPending = true;
        QueueMaterial(m);
    }

    void QueueMaterial(Material m)
    {
        if (m != null && !changedMaterials.Contains(m))
        {
            changedMaterials.Add(m);
            materialsChanged = true;
        }
    }

    // A NaN coordinate counts as inside.
    public bool IsAreaVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
    {
        RefreshClipBox();
        a = worldToLocal.MultiplyPoint3x4(a);
        b = worldToLocal.MultiplyPoint3x4(b);
        c = worldToLocal.MultiplyPoint3x4(c);
        d = worldToLocal.MultiplyPoint3x4(d);
        s_Corners[0] = a.x;
        s_Corners[1] = b.x;
        s_Corners[2] = c.x;
        s_Corners[3] = d.x;
        float minX = Mathf.Min(s_Corners);
        float maxX = Mathf.Max(s_Corners);
        s_Corners[0] = a.y;
        s_Corners[1] = b.y;
        s_Corners[2] = c.y;
        s_Corners[3] = d.y;
        float minY = Mathf.Min(s_Corners);
        float maxY = Mathf.Max(s_Corners);
        return !(maxX < clipMin.x) && !(maxY < clipMin.y) && !(minX > clipMax.x) && !(minY > clipMax.y);
    }

    public bool IsWidgetVisible(UIWidget w)
    {
        if (!w.enabled || !UIUtil.GetActive(w.gameObject) || w.color.a < VisibleAlpha)
            return false;
        if (clipMode == UIDrawBatch.UIClipMode.None)
            return true;
        Vector2 size = w.GetUnitSize();
        Vector2 fraction = w.GetPivotFraction();
        Vector2 o = new Vector2(fraction.x * size.x, fraction.y * size.y);
        Transform t = w.GetCachedTransform();
        Vector3 a = t.TransformPoint(new Vector3(o.x + size.x, o.y - size.y, 0f));
        Vector3 b = t.TransformPoint(new Vector3(o.x + size.x, o.y, 0f));
        Vector3 c = t.TransformPoint(new Vector3(o.x, o.y - size.y, 0f));
        Vector3 d = t.TransformPoint(new Vector3(o.x, o.y, 0f));
        return IsAreaVisible(a, b, c, d);
    }

    public UIDrawBatch FindBatch(Material m, bool create)
    {
        UIBufferList<UIDrawBatch> list = GetBatchList();
        for (int i = 0; i < list.count; i++)
        {
            if (list[i].GetMaterial() == m)
                return list[i];
        }
        if (!create)
            return null;
        GameObject holder = new GameObject(BatchNamePrefix + m.name + BatchNameSuffix);
        Object.DontDestroyOnLoad(holder);
        holder.hideFlags = debugView == UIPanelDebugView.DrawCalls ? ShownBatchFlags : HiddenBatchFlags;
        holder.layer = gameObject.layer;
        UIDrawBatch batch = holder.AddComponent<UIDrawBatch>();
        batch.SetMaterial(m);
        batches.Add(batch);
        return batch;
    }

    public void RebuildNow()
    {
        gameObject.BroadcastMessage("PanelRefresh", SendMessageOptions.DontRequireReceiver);
        LateUpdate();
    }

    public Vector3 ComputeConstrainOffset(Vector2 min, Vector2 max)
    {
        Vector2 half = new Vector2(clipArea.z * 0.5f, clipArea.w * 0.5f);
        Vector2 areaMin = new Vector2(clipArea.x - half.x, clipArea.y - half.y);
        Vector2 areaMax = new Vector2(clipArea.x + half.x, clipArea.y + half.y);
        if (clipMode == UIDrawBatch.UIClipMode.SoftEdge)
        {
            areaMin += clipFeather;
            areaMax -= clipFeather;
        }
        Vector2 offset = UIMath.OffsetIntoArea(min, max, areaMin, areaMax);
        return new Vector3(offset.x, offset.y, 0f);
    }

    public bool KeepInsideClip(Transform target, ref Bounds bounds, bool immediate)
    {
        Vector3 offset = ComputeConstrainOffset(bounds.min, bounds.max);
        if (!(offset.magnitude > 0f))
            return false;
        if (immediate)
        {
            target.localPosition += offset;
            bounds.center += offset;
            SpringPosition spring = target.GetComponent<SpringPosition>();
            if (spring != null)
                spring.enabled = false;
        }
        else
        {
            SpringPosition spring = SpringPosition.Begin(target.gameObject, target.localPosition + offset, KeepInsideStrength);
            spring.useRealTime = true;
            spring.inWorldSpace = false;
        }
        return true;
    }

    public bool KeepInsideClip(Transform target, bool immediate)
    {
        Bounds bounds = UIMath.LocalWidgetBounds(GetPanelTransform(), target);
        return KeepInsideClip(target, ref bounds, immediate);
    }

    // Objects with a panel of their own keep their layer, and so does what is below them.
    public static void SetLayerBelow(Transform t, int layer)
    {
        for (int i = 0; i < t.childCount; i++)
        {
            Transform child = t.GetChild(i);
            if (child.GetComponent<UIBatchPanel>() != null)
                continue;
            child.gameObject.layer = layer;
            SetLayerBelow(child, layer);
        }
    }

    // The nearest panel up the tree; a missing one is made on the topmost ancestor, never on a
    // lone root.
    public static UIBatchPanel FindPanel(Transform t, bool createIfMissing)
    {
        Transform top = t;
        UIBatchPanel found = null;
        for (Transform walk = t; walk != null; walk = walk.parent)
        {
            found = walk.GetComponent<UIBatchPanel>();
            if (found != null)
                return found;
            top = walk;
        }
        if (createIfMissing && top != t)
        {
            found = top.gameObject.AddComponent<UIBatchPanel>();
            SetLayerBelow(top, top.gameObject.layer);
        }
        return found;
    }

    public static UIBatchPanel FindOrCreate(Transform t)
    {
        return FindPanel(t, true);
    }

    void Start()
    {
        cachedLayer = gameObject.layer;
        cachedCamera = CameraOfLayer(cachedLayer);
    }

    static Camera CameraOfLayer(int layer)
    {
        UICamera uiCamera = UICamera.FindForLayer(layer);
        return uiCamera != null ? uiCamera.GetCachedCamera() : UIUtil.CameraForLayer(layer);
    }

    void OnEnable()
    {
        int count = widgets.count;
        for (int i = 0; i < count; i++)
            RegisterWidget(widgets[i]);
        rebuildAll = true;
    }

    void OnDisable()
    {
        for (int i = batches.count - 1; i >= 0; i--)
        {
            if (batches[i] != null)
                UIUtil.ReleaseObject(batches[i].gameObject);
        }
        batches.Clear();
        changedMaterials.Clear();
        nodes.Clear();
    }

    void LateUpdate()
    {
        RefreshClipBox();
        ScanTransforms();
        int layer = gameObject.layer;
        if (layer != cachedLayer)
        {
            cachedLayer = layer;
            cachedCamera = CameraOfLayer(layer);
            SetLayerBelow(GetPanelTransform(), layer);
            for (int i = 0; i < batches.count; i++)
            {
                if (batches[i] != null)
                    batches[i].gameObject.layer = layer;
            }
        }
        RebuildVisibleWidgets();
        if (sortPending)
        {
            sortPending = false;
            widgets.Sort(UIWidget.CompareByDepth);
        }
        int materialCount = changedMaterials.count;
        for (int i = 0; i < materialCount; i++)
            FillBatch(changedMaterials[i]);
        PushClipToBatches();
        changedMaterials.Clear();
        rebuildAll = false;
    }

    // At most once per distinct real-time value.
    void RefreshClipBox()
    {
        float now = Time.realtimeSinceStartup;
        if (now != 0f && now == matrixTime)
            return;
        matrixTime = now;
        worldToLocal = GetPanelTransform().worldToLocalMatrix;
        if (clipMode == UIDrawBatch.UIClipMode.None)
            return;
        Vector2 size = new Vector2(clipArea.z, clipArea.w);
        if (size.x == 0f)
            size.x = cachedCamera == null ? Screen.width : cachedCamera.pixelWidth;
        if (size.y == 0f)
            size.y = cachedCamera == null ? Screen.height : cachedCamera.pixelHeight;
        size *= 0.5f;
        clipMin = new Vector2(clipArea.x - size.x, clipArea.y - size.y);
        clipMax = new Vector2(clipArea.x + size.x, clipArea.y + size.y);
    }

    void ScanTransforms()
    {
        materialsChanged = false;
        bool moved = false;
        bool cull = cullResumeTime < Time.realtimeSinceStartup;
        if (!(staticContent && !checkVisibility && cull == cullingWasActive))
        {
            int count = nodes.Count;
            UITrackedTransform[] all = nodes.Items;
            for (int i = 0; i < count; i++)
            {
                UITrackedTransform node = all[i];
                if (node.transform == null)
                {
                    staleTransforms.Add(node.transform);
                }
                else if (node.HasChanged())
                {
                    node.changeFlag = 1;
                    moved = true;
                }
                else
                {
                    node.changeFlag = -1;
                }
            }
            for (int i = 0; i < staleTransforms.Count; i++)
                nodes.Remove(staleTransforms[i]);
            staleTransforms.Clear();
        }
        if (!cullingWasActive && cull)
            clipChanged = true;
        if (clipChanged || moved || rebuildAll)
        {
            int count = nodes.Count;
            for (int i = 0; i < count; i++)
            {
                UITrackedTransform node = nodes.At(i);
                if ((object)node.widget == null)
                    continue;
                int visible = 1;
                if (cull || moved)
                {
                    if (node.changeFlag == -1)
                        node.changeFlag = ResolveChangeState(node);
                    if (cull)
                        visible = clipChanged || node.changeFlag == 1 ? (IsWidgetVisible(node.widget) ? 1 : 0) : node.GetVisibleFlag();
                }
                int current = node.GetVisibleFlag();
                if (current != visible)
                    node.changeFlag = 1;
                if (node.changeFlag == 1 && (visible == 1 || current != 0))
                {
                    node.SetVisibleFlag(visible);
                    QueueMaterial(node.widget.GetMaterial());
                }
            }
        }
        cullingWasActive = cull;
        clipChanged = false;
        checkVisibility = false;
    }

    // A widget counts as changed when it or a tracked ancestor changed.
    int ResolveChangeState(UITrackedTransform node)
    {
        if (node.changeFlag != -1)
            return node.changeFlag;
        int flag = 0;
        Transform t = node.transform.parent;
        while (true)
        {
            UITrackedTransform ancestor = t != null ? nodes.Find(t) : null;
            if (ancestor == null)
                break;
            if (ancestor.changeFlag != -1)
            {
                flag = ancestor.changeFlag;
                break;
            }
            s_Unresolved.Add(ancestor);
            t = t.parent;
        }
        for (int i = 0; i < s_Unresolved.count; i++)
            s_Unresolved[i].changeFlag = flag;
        s_Unresolved.Clear();
        return flag;
    }

    void RebuildVisibleWidgets()
    {
        int count = nodes.Count;
        UITrackedTransform[] all = nodes.Items;
        for (int i = 0; i < count; i++)
        {
            UITrackedTransform node = all[i];
            UIWidget w = node.widget;
            bool moved = node.changeFlag == 1;
            node.changeFlag = 0;
            if ((object)w == null || w.visibleFlag != 1 || (!moved && !w.IsChanged && !w.ChecksContent))
                continue;
            if (RebuildWidget(w, moved))
                QueueMaterial(w.GetMaterial());
        }
    }

    // One widget's fault must not stop the panel: the widget is left out, reported once for a
    // run of failures, and the rest is drawn.
    bool RebuildWidget(UIWidget w, bool moved)
    {
        try
        {
            bool rebuilt = w.RebuildGeometry(ref worldToLocal, moved, buildNormals);
            w.KeepRebuiltGeometry();
            return rebuilt;
        }
        catch (System.Exception e)
        {
            bool first = w.DropFailedGeometry();
            if (first)
                Debug.LogError(RebuildError + UIUtil.GetObjectPath(w.gameObject) + ": " + e.GetType() + ": " + e.Message, w);
            return first;
        }
    }

    // Destroyed widgets leave the list on the way, the rest keeping their order.
    void FillBatch(Material m)
    {
        UIWidget[] all = widgets.items;
        int count = widgets.count;
        int kept = 0;
        UIBufferList<Vector3> withNormals = buildNormals ? normals : null;
        UIBufferList<Vector4> withTangents = buildNormals ? tangents : null;
        for (int i = 0; i < count; i++)
        {
            UIWidget w = all[i];
            if (w == null)
                continue;
            if (kept != i)
                all[kept] = w;
            kept++;
            if (w.visibleFlag != 1)
                continue;
            // The same reference is the same material, without asking the engine.
            Material own = w.GetMaterial();
            if (!ReferenceEquals(own, m) && own != m)
                continue;
            if (w.HoldsNodeIn(nodes) || FindNodeOf(w))
                w.CopyGeometry(vertices, uvs, colors, withNormals, withTangents);
            else
                Debug.LogError(NoNodeError + UIUtil.GetObjectPath(w.gameObject), this);
        }
        if (kept < count)
        {
            System.Array.Clear(all, kept, count - kept);
            widgets.count = kept;
        }
        if (vertices.count > 0)
        {
            UIDrawBatch batch = FindBatch(m, true);
            batch.SetDepthPass(depthPrepass);
            batch.Fill(vertices, buildNormals ? normals : null, buildNormals ? tangents : null, uvs, colors);
        }
        else
        {
            UIDrawBatch batch = FindBatch(m, false);
            if (batch != null)
            {
                batches.Remove(batch);
                UIUtil.ReleaseObject(batch.gameObject);
            }
        }
        vertices.Clear();
        normals.Clear();
        tangents.Clear();
        uvs.Clear();
        colors.Clear();
    }

    // A fill asks the table only about a widget not seen in it since its last removal.
    bool FindNodeOf(UIWidget w)
    {
        if (nodes.Find(w.GetCachedTransform()) == null)
            return false;
        w.KeepNodeTable(nodes);
        return true;
    }

    void PushClipToBatches()
    {
        Vector4 range = Vector4.zero;
        if (clipMode != UIDrawBatch.UIClipMode.None)
            range = new Vector4(clipArea.x, clipArea.y, clipArea.z * 0.5f, clipArea.w * 0.5f);
        if (range.z == 0f)
            range.z = Screen.width * 0.5f;
        if (range.w == 0f)
            range.w = Screen.height * 0.5f;
        Vector3 centre = UIMath.AddHalfTexelOffset(new Vector3(range.x, range.y, 0f));
        range.x = centre.x;
        range.y = centre.y;
        Transform panelTransform = GetPanelTransform();
        int count = batches.count;
        for (int i = 0; i < count; i++)
        {
            UIDrawBatch batch = batches[i];
            if (batch == null)
                continue;
            batch.SetClipMode(clipMode);
            batch.SetClipRange(range);
            batch.SetClipFeather(clipFeather);
            batch.SetDepthPass(depthPrepass);
            Transform t = batch.GetCachedTransform();
            t.position = panelTransform.position;
            t.rotation = panelTransform.rotation;
            t.localScale = panelTransform.lossyScale;
        }
    }
}

// Tracked transforms by identity, in insertion order. Destroyed transforms stay findable, so a
// scan can drop them.
public class UITrackedTransformTable
{
    sealed class IdentityComparer : IEqualityComparer<Transform>
    {
        public bool Equals(Transform a, Transform b)
        {
            return ReferenceEquals(a, b) || ((object)a != null && (object)b != null && a.GetInstanceID() == b.GetInstanceID());
        }

        public int GetHashCode(Transform t)
        {
            return t.GetInstanceID();
        }
    }

    static readonly IdentityComparer s_Comparer = new IdentityComparer();
    readonly Dictionary<Transform, UITrackedTransform> byTransform = new Dictionary<Transform, UITrackedTransform>(s_Comparer);
    readonly UIBufferList<UITrackedTransform> inOrder = new UIBufferList<UITrackedTransform>();
    static int s_LastId;
    readonly int id = ++s_LastId;
    int removals;

    // Tells the tables apart without a reference to one.
    public int Id
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return id; }
    }

    // Grows with every removal: a node found while it stays the same is still held.
    public int Removals
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return removals; }
    }

    public int Count
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return inOrder.count; }
    }

    public UITrackedTransform At(int index)
    {
        return inOrder.items[index];
    }

    // The nodes in order, the first Count of them; valid until the table changes.
    public UITrackedTransform[] Items
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return inOrder.items; }
    }

    public UITrackedTransform Find(Transform t)
    {
        UITrackedTransform node;
        return byTransform.TryGetValue(t, out node) ? node : null;
    }

    public void Add(Transform t, UITrackedTransform node)
    {
        byTransform.Add(t, node);
        inOrder.Add(node);
    }

    public void Remove(Transform t)
    {
        UITrackedTransform node;
        if (!byTransform.TryGetValue(t, out node))
            return;
        byTransform.Remove(t);
        removals++;
        for (int i = 0; i < inOrder.count; i++)
        {
            if (ReferenceEquals(inOrder.items[i], node))
            {
                inOrder.RemoveAt(i);
                break;
            }
        }
    }

    public void Clear()
    {
        removals++;
        byTransform.Clear();
        inOrder.Clear();
    }
}
