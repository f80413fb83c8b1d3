using RivizAdudiv;

public enum UITableDirection
{
    Down = 0,
    Up = 1,
}

// Arranges the children in a table whose rows and columns take the size of their largest
// cell, measured from the widgets of each child; then keeps the content inside the panels
// above and calls back. Requests before Start wait for the first late update after it.
public class UITableLayout : MonoBehaviour
{
    public delegate void OnArranged();

    public OnArranged onArranged;
    public UIBatchPanel panel;
    public UIScrollPanel scrollPanel;
    UIBufferList<Transform> children = new UIBufferList<Transform>();
    public int columns;
    public UITableDirection direction = UITableDirection.Down;
    public Vector2 cellSpacing = Vector2.zero;
    public bool sorted;
    public bool skipInactive = true;
    public bool arrangePending;
    public bool stayInsidePanel;
    bool started;

    // The current culture's ordering of the names.
    public static int CompareByName(Transform a, Transform b)
    {
        return string.Compare(a.name, b.name);
    }

    // The children to arrange, rebuilt when the list is empty.
    public UIBufferList<Transform> Children
    {
        get
        {
            if (children.count == 0)
            {
                Transform t = transform;
                for (int i = 0; i < t.childCount; i++)
                {
                    Transform child = t.GetChild(i);
                    if (child != null && (!skipInactive || child.gameObject.activeSelf))
                        children.Add(child);
                }
                if (sorted)
                    children.Sort(CompareByName);
            }
            return children;
        }
    }

    void Start()
    {
        started = true;
        if (stayInsidePanel)
        {
            panel = UIUtil.FindInAncestors<UIBatchPanel>(gameObject);
            scrollPanel = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
        }
        Arrange();
    }

    void LateUpdate()
    {
        if (!arrangePending)
            return;
        arrangePending = false;
        Arrange();
    }

    public void Arrange()
    {
        if (!started)
        {
            arrangePending = true;
            return;
        }
        children.Clear();
        UIBufferList<Transform> list = Children;
        if (list.count > 0)
            ArrangeCells(list);
        if (scrollPanel != null)
        {
            scrollPanel.RefreshScrollBars(true);
            scrollPanel.KeepInside(true);
        }
        else if (panel != null)
        {
            panel.KeepInsideClip(transform, true);
        }
        if (onArranged != null)
            onArranged();
    }

    void ArrangeCells(UIBufferList<Transform> list)
    {
        int count = list.count;
        int cols = columns > 0 ? columns : count;
        // One row more than needed when the count fills the last row: it stays empty.
        int rows = columns > 0 ? count / columns + 1 : 1;
        Bounds[,] cells = new Bounds[rows, cols];
        Bounds[] columnBounds = new Bounds[cols];
        Bounds[] rowBounds = new Bounds[rows];
        int x = 0, y = 0;
        for (int i = 0; i < count; i++)
        {
            Transform child = list[i];
            Bounds b = UIMath.LocalWidgetBounds(child);
            Vector3 scale = child.localScale;
            b.min = Vector3.Scale(b.min, scale);
            b.max = Vector3.Scale(b.max, scale);
            cells[y, x] = b;
            columnBounds[x].Encapsulate(b);
            rowBounds[y].Encapsulate(b);
            if (++x >= cols && columns > 0)
            {
                x = 0;
                y++;
            }
        }
        x = 0;
        y = 0;
        float xOffset = 0f, yOffset = 0f;
        for (int i = 0; i < count; i++)
        {
            Transform child = list[i];
            Bounds b = cells[y, x];
            Bounds c = columnBounds[x];
            Bounds r = rowBounds[y];
            Vector3 p = child.localPosition;
            p.x = xOffset + b.extents.x - b.center.x + (b.min.x - c.min.x) + cellSpacing.x;
            float shift = (b.size.y - r.size.y) * 0.5f - cellSpacing.y;
            p.y = direction == UITableDirection.Down ? -yOffset - b.extents.y - b.center.y + shift : yOffset + b.extents.y - b.center.y + shift;
            child.localPosition = p;
            xOffset += c.size.x + cellSpacing.x * 2f;
            if (++x >= cols && columns > 0)
            {
                x = 0;
                y++;
                xOffset = 0f;
                yOffset += r.size.y + cellSpacing.y * 2f;
            }
        }
    }
}
