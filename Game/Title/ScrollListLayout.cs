using System;
using System.Collections.Generic;
using RivizAdudiv;

public delegate void ListItemClickHandler(int index, GameObject item);

// Reports a tap on a list item with the item's current index.
public class ListItemClickRelay : MonoBehaviour
{
    public ListItemClickHandler callback;
    public int index;

    void Tapped()
    {
        if (callback != null)
            callback(index, gameObject);
    }
}

// The content of a scroll view: adopts row objects, lays them out once a frame, wires their taps
// and drags, and shows the four scroll indicators.
public class ScrollListLayout : MonoBehaviour
{
    public GameObject leftIndicator;
    public GameObject rightIndicator;
    public GameObject upIndicator;
    public GameObject downIndicator;
    public Action<int> onItemSelected;
    public List<GameObject> items = new List<GameObject>();
    public UIScrollPanel scrollPanel;
    public UIBatchPanel clipPanel;
    public UIGridLayout grid;
    public bool needsRelayout;
    public bool resetScrollOnRelayout;

    void Awake()
    {
        items = new List<GameObject>();
        needsRelayout = false;
        scrollPanel = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
        clipPanel = UIUtil.FindInAncestors<UIBatchPanel>(gameObject);
        grid = GetComponent<UIGridLayout>();
    }

    void Start()
    {
        Transform t = transform;
        // Rows added before this start are children already; each is listed once.
        for (int i = 0; i < t.childCount; i++)
        {
            GameObject child = t.GetChild(i).gameObject;
            if (items.Contains(child))
                continue;
            items.Add(child);
            needsRelayout = true;
        }
        SetIndicator(leftIndicator, false);
        SetIndicator(rightIndicator, false);
        SetIndicator(upIndicator, false);
        SetIndicator(downIndicator, false);
    }

    void Update()
    {
        if (needsRelayout)
            Relayout();
        UpdateIndicators();
    }

    public int Count()
    {
        return items.Count;
    }

    public void AddItem(GameObject item)
    {
        items.Add(item);
        needsRelayout = true;
    }

    public void InsertItem(int index, GameObject item)
    {
        items.Insert(index, item);
        needsRelayout = true;
    }

    public void RemoveItem(GameObject item)
    {
        items.Remove(item);
        if (item != null)
        {
            item.SetActive(false);
            Destroy(item);
        }
        needsRelayout = true;
    }

    public void ClearItems()
    {
        items.Clear();
        Transform t = transform;
        List<GameObject> children = new List<GameObject>();
        for (int i = 0; i < t.childCount; i++)
            children.Add(t.GetChild(i).gameObject);
        foreach (GameObject child in children)
        {
            child.SetActive(false);
            Destroy(child);
        }
    }

    public void Relayout()
    {
        needsRelayout = false;
        UIScrollPanel panel = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
        int count = items.Count;
        for (int i = 0; i < count; i++)
        {
            GameObject item = items[i];
            if (item == null)
                continue;
            Transform it = item.transform;
            it.parent = transform;
            it.localPosition = Vector3.zero;
            it.localScale = Vector3.one;
            ListItemClickRelay relay = item.GetComponent<ListItemClickRelay>();
            if (relay == null)
                relay = item.AddComponent<ListItemClickRelay>();
            relay.callback = OnItemClicked;
            relay.index = i;
            UIScrollDragRelay drag = item.GetComponent<UIScrollDragRelay>();
            if (drag == null)
                drag = item.AddComponent<UIScrollDragRelay>();
            drag.scrollPanel = panel;
            // The list's panel draws and clips the rows.
            UIBatchPanel own = item.GetComponent<UIBatchPanel>();
            if (own != null)
                Destroy(own);
        }
        UIGridLayout arranger = GetComponent<UIGridLayout>();
        if (arranger == null)
            arranger = gameObject.AddComponent<UIGridLayout>();
        arranger.arrangeNow = true;
        if (resetScrollOnRelayout)
        {
            resetScrollOnRelayout = false;
            ResetScroll();
        }
    }

    public void ResetScroll()
    {
        if (scrollPanel != null)
            scrollPanel.ResetPosition();
    }

    public void RequestScrollReset()
    {
        resetScrollOnRelayout = true;
    }

    public void OnItemClicked(int index, GameObject item)
    {
        if (onItemSelected != null)
            onItemSelected(index);
    }

    void UpdateIndicators()
    {
        if (grid == null || clipPanel == null || scrollPanel == null)
            return;
        Bounds bounds = scrollPanel.GetBounds();
        Vector4 clip = clipPanel.GetClipArea();
        Vector3 axes = scrollPanel.axisScale;
        if (grid.flow == UIGridFlow.Horizontal && axes.x > 0f)
        {
            SetIndicator(leftIndicator, bounds.min.x < clip.x - clip.z * 0.5f);
            SetIndicator(rightIndicator, bounds.max.x > clip.x + clip.z * 0.5f);
        }
        else if (grid.flow == UIGridFlow.Vertical && axes.y > 0f)
        {
            SetIndicator(upIndicator, bounds.max.y > clip.y + clip.w * 0.5f);
            SetIndicator(downIndicator, bounds.min.y < clip.y - clip.w * 0.5f);
        }
    }

    static void SetIndicator(GameObject indicator, bool shown)
    {
        if (indicator != null && indicator.activeSelf != shown)
            indicator.SetActive(shown);
    }
}
