using System.Collections.Generic;
using RivizAdudiv;

public enum UIGridFlow
{
    // A row is filled before the next begins.
    Horizontal = 0,
    // A column is filled before the next begins.
    Vertical = 1,
}

// Places the children in equal cells from the local origin, right and down, in child order or
// by name, then refreshes the scroll bars of the scroll panel above.
public class UIGridLayout : MonoBehaviour
{
    public UIGridFlow flow = UIGridFlow.Horizontal;
    public int lineLength;
    public float columnWidth = 200f;
    public float rowHeight = 200f;
    public bool arrangeNow;
    public bool sortByName;
    public bool skipInactive = true;
    bool started;

    // The current culture's comparison of the names, without options.
    public static int CompareByName(Transform a, Transform b)
    {
        return string.Compare(a.name, b.name);
    }

    void Start()
    {
        started = true;
        Arrange();
    }

    void Update()
    {
        if (!arrangeNow)
            return;
        arrangeNow = false;
        Arrange();
    }

    public virtual void Arrange()
    {
        if (!started)
        {
            arrangeNow = true;
            return;
        }
        Transform t = transform;
        int count = t.childCount;
        int x = 0, y = 0;
        if (sortByName)
        {
            List<Transform> sorted = new List<Transform>();
            for (int i = 0; i < count; i++)
            {
                Transform child = t.GetChild(i);
                if (child != null)
                    sorted.Add(child);
            }
            sorted.Sort(CompareByName);
            for (int i = 0; i < sorted.Count; i++)
                Place(sorted[i], ref x, ref y);
        }
        else
        {
            for (int i = 0; i < count; i++)
                Place(t.GetChild(i), ref x, ref y);
        }
        UIScrollPanel scroll = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
        if (scroll != null)
            scroll.RefreshScrollBars(true);
    }

    void Place(Transform child, ref int x, ref int y)
    {
        if (skipInactive && !child.gameObject.activeSelf)
            return;
        float z = child.localPosition.z;
        child.localPosition = flow == UIGridFlow.Horizontal ? new Vector3(columnWidth * x, -rowHeight * y, z) : new Vector3(columnWidth * y, -rowHeight * x, z);
        x++;
        if (lineLength > 0 && x >= lineLength)
        {
            x = 0;
            y++;
        }
    }
}

// Springs the scroll panel above so that the child of this object nearest the clip area's
// centre (where the content is heading) is centred: when enabled and after every drag.
public class UISnapToChild : MonoBehaviour
{
    const string NoScrollPanelWarning = "Snapping to a child needs a UIScrollPanel on this object or above it: disabled";
    const float SpringStrength = 8f;

    public UIScrollPanel scrollPanel;
    GameObject centeredObject;

    public GameObject GetCenteredObject()
    {
        return centeredObject;
    }

    void OnEnable()
    {
        Recenter();
    }

    void OnDragEnded()
    {
        if (enabled)
            Recenter();
    }

    public void Recenter()
    {
        if (scrollPanel == null)
        {
            scrollPanel = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
            if (scrollPanel == null)
            {
                Debug.LogWarning(NoScrollPanelWarning, this);
                enabled = false;
                return;
            }
            scrollPanel.onDragEnded = OnDragEnded;
        }
        UIBatchPanel batch = scrollPanel.panel;
        if (batch == null)
            return;
        Vector4 clip = batch.clipArea;
        Transform pt = batch.GetPanelTransform();
        Vector3 centre = pt.localPosition;
        centre.x += clip.x;
        centre.y += clip.y;
        if (pt.parent != null)
            centre = pt.parent.TransformPoint(centre);
        Vector3 aim = centre - scrollPanel.GetMomentum() * (scrollPanel.momentumFactor * 0.1f);
        scrollPanel.SetMomentum(Vector3.zero);
        Transform t = transform;
        Transform nearest = null;
        float best = float.MaxValue;
        for (int i = 0; i < t.childCount; i++)
        {
            Transform child = t.GetChild(i);
            float d = (child.position - aim).sqrMagnitude;
            if (d < best)
            {
                best = d;
                nearest = child;
            }
        }
        if (nearest == null)
        {
            centeredObject = null;
            return;
        }
        centeredObject = nearest.gameObject;
        Vector3 offset = pt.InverseTransformPoint(nearest.position) - pt.InverseTransformPoint(centre);
        Vector3 axes = scrollPanel.axisScale;
        if (axes.x == 0f)
            offset.x = 0f;
        if (axes.y == 0f)
            offset.y = 0f;
        if (axes.z == 0f)
            offset.z = 0f;
        UIScrollSpring.Begin(scrollPanel.gameObject, pt.localPosition - offset, SpringStrength);
    }
}
