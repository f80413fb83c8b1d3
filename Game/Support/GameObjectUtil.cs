using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// Changes over a game object's hierarchy, scale fitting of images and conversions of untyped
// lists.
public static class GameObjectUtil
{
    // Depth first: the object, then each child's subtree in child order.
    public static void SetLayerRecursive(Transform root, int layer)
    {
        root.gameObject.layer = layer;
        foreach (Transform child in root)
            SetLayerRecursive(child, layer);
    }

    // Children are listed before the object changes, so an inactive subtree is reached too.
    public static void SetActiveRecursive(GameObject root, bool active)
    {
        List<Transform> children = new List<Transform>();
        foreach (Transform child in root.transform)
            children.Add(child);
        root.SetActive(active);
        foreach (Transform child in children)
            SetActiveRecursive(child.gameObject, active);
    }

    // The first object of that name below the root, depth first.
    public static Transform FindDescendant(Transform root, string name)
    {
        foreach (Transform child in root)
        {
            if (child.name == name)
                return child;
            Transform found = FindDescendant(child, name);
            if (found != null)
                return found;
        }
        return null;
    }

    // The row of an item among a list's children, named by the item's id text.
    public static GameObject FindItemRow(Transform list, int itemId)
    {
        if (list == null)
            return null;
        Transform row = list.Find(TextFormat.ItemKey((uint)itemId));
        return row != null ? row.gameObject : null;
    }

    // A copy of the game object prefab at a resource path; a missing or wrong prefab logs its
    // path and makes nothing.
    public static GameObject InstantiateResource(string path)
    {
        GameObject prefab = Resources.Load(path) as GameObject;
        GameObject made = prefab != null ? Object.Instantiate(prefab) as GameObject : null;
        if (made == null)
            Debug.LogError("No game object prefab at " + path);
        return made;
    }

    // Only the larger of x and y is tested against its own maximum; both shrink by one factor.
    public static void FitScale(float maxX, float maxY, Transform target)
    {
        Vector3 s = target.localScale;
        float factor = 1f;
        if (s.y >= s.x)
        {
            if (s.y > maxY)
                factor = maxY / s.y;
        }
        else if (s.x > maxX)
            factor = maxX / s.x;
        target.localScale = new Vector3(s.x * factor, s.y * factor, s.z);
    }

    public static void DoubleScaleXY(Transform target)
    {
        Vector3 s = target.localScale;
        target.localScale = new Vector3(s.x * 2f, s.y * 2f, s.z);
    }

    public static List<string> ToStringList(IEnumerable items)
    {
        List<string> list = new List<string>();
        foreach (object item in items)
            list.Add(item != null ? item.ToString() : null);
        return list;
    }

    public static List<int> ToIntList(IEnumerable items)
    {
        List<int> list = new List<int>();
        foreach (object item in items)
            list.Add(System.Convert.ToInt32(item, CultureInfo.InvariantCulture));
        return list;
    }

    public static List<long> ToLongList(IEnumerable items)
    {
        List<long> list = new List<long>();
        foreach (object item in items)
            list.Add(System.Convert.ToInt64(item, CultureInfo.InvariantCulture));
        return list;
    }
}

// Keeps a widget redrawn while an animation changes its colour.
public class WidgetColorWatcher : MonoBehaviour
{
    UIWidget widget;
    Color lastColor;

    void Awake()
    {
        widget = GetComponent<UIWidget>();
        if (widget != null)
            lastColor = widget.color;
    }

    void Update()
    {
        if (widget == null || widget.color == lastColor)
            return;
        lastColor = widget.color;
        widget.FlagChanged();
    }
}

// Immediate-mode lines in one unlit vertex-coloured material (nothing in the game draws them).
public static class GlLineDrawer
{
    const string ShaderSource = "Shader \"Hidden/GameLines\" { SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off Fog { Mode Off } BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }";
    // Hidden in the hierarchy and inspector, not saved.
    const HideFlags Hidden = (HideFlags)13;

    static Material material;

    public static void EnsureMaterial()
    {
        if (material != null)
            return;
        material = new Material(ShaderSource);
        material.hideFlags = Hidden;
        material.shader.hideFlags = Hidden;
    }

    public static void DrawLine(Vector3 from, Vector3 to, Color color)
    {
        DrawLines(new List<Vector3> { from, to }, color);
    }

    // Consecutive pairs are separate segments; an odd last point draws nothing.
    public static void DrawLines(List<Vector3> points, Color color)
    {
        EnsureMaterial();
        material.SetPass(0);
        GL.Begin(GL.LINES);
        GL.Color(color);
        foreach (Vector3 point in points)
            GL.Vertex(point);
        GL.End();
    }
}
