using System.Collections.Generic;
using RivizAdudiv;

// A grid whose cells take each child's collider size; a line holds one child more than the
// grid's own line length.
public class ColliderFitter : UIGridLayout
{
    bool started;

    void Start()
    {
        started = true;
        Reposition();
    }

    void Update()
    {
        if (!arrangeNow)
            return;
        arrangeNow = false;
        Reposition();
    }

    public override void Arrange()
    {
        Reposition();
    }

    bool Counts(Transform child)
    {
        return child != null && (!skipInactive || child.gameObject.activeSelf);
    }

    Vector2 SizeOf(Transform child)
    {
        Collider collider = child.GetComponent<Collider>();
        if (collider == null)
            return new Vector2(columnWidth, rowHeight);
        Vector3 size = collider.bounds.size;
        return new Vector2(size.x, size.y);
    }

    static void Put(Transform child, float x, float y)
    {
        child.localPosition = new Vector3(x, y, child.localPosition.z);
    }

    public void Reposition()
    {
        if (!started)
        {
            arrangeNow = true;
            return;
        }
        Transform t = transform;
        if (sortByName)
        {
            List<Transform> sorted = new List<Transform>();
            for (int i = 0; i < t.childCount; i++)
                if (t.GetChild(i) != null)
                    sorted.Add(t.GetChild(i));
            sorted.Sort(CompareByName);
            float x = 0f, y = 0f;
            foreach (Transform child in sorted)
            {
                if (!Counts(child))
                    continue;
                Put(child, x, y);
                Vector2 size = SizeOf(child);
                if (flow == UIGridFlow.Horizontal)
                    x += size.x;
                else
                    y -= size.y;
            }
        }
        else
        {
            Vector2 start = Vector2.zero;
            UIBatchPanel clip = GetComponent<UIBatchPanel>();
            if (clip != null && clip.clipMode == UIDrawBatch.UIClipMode.SoftEdge)
                start = new Vector2(clip.clipFeather.x, -clip.clipFeather.y);
            float x = start.x, y = start.y, widest = 0f, tallest = 0f;
            int count = 0;
            for (int i = 0; i < t.childCount; i++)
            {
                Transform child = t.GetChild(i);
                if (!Counts(child))
                    continue;
                Put(child, x, y);
                Vector2 size = SizeOf(child);
                if (size.x > widest)
                    widest = size.x;
                if (size.y > tallest)
                    tallest = size.y;
                if (flow == UIGridFlow.Horizontal)
                    x += size.x;
                else
                    y -= size.y;
                count++;
                if (lineLength > 0 && count > lineLength)
                {
                    count = 0;
                    if (flow == UIGridFlow.Horizontal)
                    {
                        x = start.x;
                        y -= tallest;
                        tallest = 0f;
                    }
                    else
                    {
                        y = start.y;
                        x += widest;
                        widest = 0f;
                    }
                }
            }
        }
        UIScrollPanel scroll = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
        if (scroll != null)
            scroll.RefreshScrollBars(true);
    }
}
