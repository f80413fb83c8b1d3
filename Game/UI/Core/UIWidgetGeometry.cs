using RivizAdudiv;

// One widget's quads between its fill and the panel's copy: the positions in the widget's space
// and, apart, the same moved into the panel's space, so a widget that only moved is transformed
// again without being refilled.
public class UIWidgetGeometry
{
    public UIBufferList<Vector3> positions = new UIBufferList<Vector3>();
    public UIBufferList<Vector2> texCoords = new UIBufferList<Vector2>();
    public UIBufferList<Color32> colors = new UIBufferList<Color32>();
    public UIBufferList<Vector3> panelPositions = new UIBufferList<Vector3>();
    public Vector3 panelNormal;
    public Vector4 panelTangent;

    public bool HasGeometry
    {
        get { return positions.count > 0; }
    }

    // Transformed since the last fill: as many panel positions as positions.
    public bool HasPanelGeometry
    {
        get { return panelPositions.count > 0 && panelPositions.count == positions.count; }
    }

    // The arrays stay for the next fill.
    public void Reset()
    {
        positions.Clear();
        texCoords.Clear();
        colors.Clear();
        panelPositions.Clear();
    }

    public void ShiftBy(Vector3 offset)
    {
        Vector3[] items = positions.items;
        for (int i = 0; i < positions.count; i++)
            items[i] += offset;
    }

    // The normal and tangent are computed whether or not the panel asks for normals.
    public void TransformToPanel(Matrix4x4 widgetToPanel, bool normals)
    {
        panelPositions.Clear();
        if (positions.count == 0)
            return;
        Vector3[] items = positions.items;
        for (int i = 0; i < positions.count; i++)
            panelPositions.Add(widgetToPanel.MultiplyPoint3x4(items[i]));
        panelNormal = widgetToPanel.MultiplyVector(Vector3.back).normalized;
        Vector3 tangent = widgetToPanel.MultiplyVector(Vector3.right).normalized;
        panelTangent = new Vector4(tangent.x, tangent.y, tangent.z, -1f);
    }

    // Tangents are given whenever normals are.
    public void AppendTo(UIBufferList<Vector3> v, UIBufferList<Vector2> u, UIBufferList<Color32> c, UIBufferList<Vector3> n, UIBufferList<Vector4> t)
    {
        int count = panelPositions.count;
        if (count == 0)
            return;
        if (v.items == null || v.count + count > v.items.Length)
            v.Reserve(count);
        if (u.items == null || u.count + count > u.items.Length)
            u.Reserve(count);
        if (c.items == null || c.count + count > c.items.Length)
            c.Reserve(count);
        Vector3[] fromV = panelPositions.items;
        Vector2[] fromU = texCoords.items;
        Color32[] fromC = colors.items;
        Vector3[] toV = v.items;
        Vector2[] toU = u.items;
        Color32[] toC = c.items;
        int at = v.count;
        int atU = u.count;
        int atC = c.count;
        for (int i = 0; i < count; i++)
        {
            toV[at + i] = fromV[i];
            toU[atU + i] = fromU[i];
            toC[atC + i] = fromC[i];
        }
        v.count = at + count;
        u.count = atU + count;
        c.count = atC + count;
        if (n != null)
        {
            for (int i = 0; i < count; i++)
            {
                n.Add(panelNormal);
                t.Add(panelTangent);
            }
        }
    }
}
