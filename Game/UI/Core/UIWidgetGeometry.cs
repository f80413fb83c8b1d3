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
        if (panelPositions.count == 0)
            return;
        for (int i = 0; i < panelPositions.count; i++)
        {
            v.Add(panelPositions.items[i]);
            u.Add(texCoords.items[i]);
            c.Add(colors.items[i]);
            if (n != null)
            {
                n.Add(panelNormal);
                t.Add(panelTangent);
            }
        }
    }
}
