using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // A widget of one quad in the unit box, its texture coordinate x the widget's number, so a
    // batch's quads name their widgets; it counts its fills.
    public class ProbeWidget : UIWidget
    {
        public int number;
        public bool fills = true;
        public int fillCount;

        public bool hideOnRefresh;
        // Its fill throws after the first vertex, as a faulty widget's would.
        public bool throws;
        public static readonly StringBuilder refreshes = new StringBuilder();

        void PanelRefresh()
        {
            refreshes.Append(name).Append(' ');
            if (hideOnRefresh)
                SetAlpha(0f);
        }

        protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
        {
            fillCount++;
            if (!fills)
                return;
            positions.Add(new Vector3(0f, -1f, 0f));
            if (throws)
                throw new InvalidOperationException("the probe's fill fails");
            positions.Add(new Vector3(0f, 0f, 0f));
            positions.Add(new Vector3(1f, 0f, 0f));
            positions.Add(new Vector3(1f, -1f, 0f));
            for (int i = 0; i < 4; i++)
            {
                uvs.Add(new Vector2(number, 0f));
                colors.Add(color);
            }
        }
    }

    // A plain root "Root" with the object "Panel" below it carrying a panel; widgets and plain
    // objects go below by path, driven by lines of commands, and the panel's state is described
    // back: its batches with the widgets of their quads in order, its widget list and nodes.
    public static class PanelProbe
    {
        static GameObject s_Root;
        static UIBatchPanel s_Panel;
        static Dictionary<string, Material> s_Materials = new Dictionary<string, Material>();
        static Dictionary<int, string> s_Names = new Dictionary<int, string>();
        static int s_Numbers;
        static UITrackedTransform s_Record;

        public static void Make(string shaderName)
        {
            s_Root = new GameObject("Root");
            GameObject panel = new GameObject("Panel");
            panel.transform.parent = s_Root.transform;
            s_Panel = panel.AddComponent<UIBatchPanel>();
            s_Materials.Clear();
            s_Names.Clear();
            s_Numbers = 0;
            foreach (string name in new string[] { "A", "B" })
            {
                Material m = new Material(Shader.Find(shaderName));
                m.name = name;
                s_Materials[name] = m;
            }
        }

        public static UIBatchPanel Panel
        {
            get { return s_Panel; }
        }

        public static GameObject Find(string path)
        {
            if (path == "Root")
                return s_Root;
            Transform t = s_Root.transform.Find(path);
            return t != null ? t.gameObject : null;
        }

        static ProbeWidget Widget(string path)
        {
            return Find(path).GetComponent<ProbeWidget>();
        }

        internal static float F(string text)
        {
            return float.Parse(text, CultureInfo.InvariantCulture);
        }

        internal static string Text(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        internal static GameObject Child(string path)
        {
            int slash = path.LastIndexOf('/');
            GameObject parent = slash < 0 ? s_Root : Find(path.Substring(0, slash));
            GameObject go = new GameObject(path.Substring(slash + 1));
            go.transform.parent = parent.transform;
            go.transform.localPosition = Vector3.zero;
            go.transform.localScale = Vector3.one;
            go.layer = parent.layer;
            return go;
        }

        // One command a line; what the queries among them answered, a line each.
        public static string Run(string script)
        {
            StringBuilder answers = new StringBuilder();
            foreach (string raw in script.Split('\n'))
            {
                string line = raw.Trim();
                if (line.Length == 0)
                    continue;
                string[] a = line.Split(' ');
                string answer = Command(a);
                if (answer != null)
                    answers.Append(answer).Append('\n');
            }
            return answers.ToString();
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // widget PATH MATERIAL DEPTH [SCALE]: a widget on a new object, its material set.
                case "widget":
                {
                    ProbeWidget w = Child(a[1]).AddComponent<ProbeWidget>();
                    w.number = ++s_Numbers;
                    s_Names[w.number] = w.name;
                    w.depth = int.Parse(a[3], CultureInfo.InvariantCulture);
                    if (a.Length > 4)
                        w.transform.localScale = new Vector3(F(a[4]), F(a[4]), 1f);
                    w.SetMaterial(a[2] == "none" ? null : s_Materials[a[2]]);
                    return null;
                }
                // A widget component added to an existing object (inactive, disabled first, ...).
                case "widget-on":
                {
                    GameObject go = Find(a[1]);
                    ProbeWidget w = go.AddComponent<ProbeWidget>();
                    w.number = ++s_Numbers;
                    s_Names[w.number] = w.name;
                    if (a.Length > 3 && a[3] == "disabled")
                        w.enabled = false;
                    w.SetMaterial(s_Materials[a[2]]);
                    return null;
                }
                case "object":
                    Child(a[1]);
                    return null;
                case "inactive":
                    Find(a[1]).SetActive(false);
                    return null;
                case "active":
                    Find(a[1]).SetActive(true);
                    return null;
                case "enable":
                    Widget(a[1]).enabled = a[2] == "on";
                    return null;
                case "destroy":
                    Object.Destroy(Find(a[1]));
                    return null;
                case "move":
                    Find(a[1]).transform.localPosition = new Vector3(F(a[2]), F(a[3]), a.Length > 4 ? F(a[4]) : 0f);
                    return null;
                case "scale":
                    Find(a[1]).transform.localScale = new Vector3(F(a[2]), F(a[3]), F(a[4]));
                    return null;
                case "alpha":
                    Widget(a[1]).SetAlpha(F(a[2]));
                    return null;
                case "color":
                    Widget(a[1]).SetColor(new Color(F(a[2]), F(a[3]), F(a[4]), F(a[5])));
                    return null;
                case "pivot":
                    Widget(a[1]).SetPivot((UIPivot)int.Parse(a[2], CultureInfo.InvariantCulture));
                    return null;
                case "depth":
                    Widget(a[1]).SetDepth(int.Parse(a[2], CultureInfo.InvariantCulture));
                    return null;
                case "fills":
                    Widget(a[1]).fills = a[2] == "on";
                    return null;
                case "material":
                    Widget(a[1]).SetMaterial(a[2] == "none" ? null : s_Materials[a[2]]);
                    return null;
                case "parent":
                    Find(a[1]).transform.parent = Find(a[2]).transform;
                    return null;
                case "revalidate":
                    Widget(a[1]).RevalidatePanel();
                    return null;
                case "clip":
                    s_Panel.SetClipMode((UIDrawBatch.UIClipMode)int.Parse(a[1], CultureInfo.InvariantCulture));
                    s_Panel.SetClipArea(new Vector4(F(a[2]), F(a[3]), F(a[4]), F(a[5])));
                    return null;
                case "feather":
                    s_Panel.SetClipFeather(new Vector2(F(a[1]), F(a[2])));
                    return null;
                case "panel-layer":
                    s_Panel.gameObject.layer = int.Parse(a[1], CultureInfo.InvariantCulture);
                    return null;
                case "panel-move":
                    s_Panel.transform.localPosition = new Vector3(F(a[1]), F(a[2]), F(a[3]));
                    s_Panel.transform.localRotation = Quaternion.Euler(0f, 0f, F(a[4]));
                    s_Panel.transform.localScale = new Vector3(F(a[5]), F(a[5]), 1f);
                    return null;
                case "debug-view":
                    s_Panel.SetDebugView((UIPanelDebugView)int.Parse(a[1], CultureInfo.InvariantCulture));
                    return null;
                case "rebuild-now":
                    s_Panel.RebuildNow();
                    return null;
                case "untrack":
                    s_Panel.UntrackTransform(Find(a[1]).transform);
                    return null;
                // The panel told of a widget directly, whatever its state.
                case "register":
                    s_Panel.RegisterWidget(Widget(a[1]));
                    return null;
                case "layer":
                    Find(a[1]).layer = int.Parse(a[2], CultureInfo.InvariantCulture);
                    return null;
                case "hide-on-refresh":
                    Widget(a[1]).hideOnRefresh = true;
                    return null;
                case "snap":
                    Widget(a[1]).SnapToPixels();
                    return null;
                case "snap-tree":
                    UIUtil.SnapTreeToPixels(Find(a[1]).transform);
                    return null;
                case "sphere":
                    Find(a[1]).AddComponent<SphereCollider>();
                    return null;
                case "box":
                    Find(a[1]).AddComponent<BoxCollider>();
                    return null;
                // record PATH [widget]: a tracked-transform record of its own for the object.
                case "record":
                {
                    GameObject go = Find(a[1]);
                    s_Record = new UITrackedTransform(go.transform);
                    if (a.Length > 2)
                        s_Record.widget = go.GetComponent<ProbeWidget>();
                    return null;
                }
                case "record-set-visible":
                    s_Record.SetVisibleFlag(int.Parse(a[1], CultureInfo.InvariantCulture));
                    return null;
                case "record-changed":
                    return s_Record.HasChanged().ToString();
                case "record-flags":
                    return "own " + s_Record.ownVisibleFlag + " get " + s_Record.GetVisibleFlag() + (s_Record.widget != null ? " widget " + s_Record.widget.GetVisibleFlag() : "");
                // Queries.
                case "layer-of":
                    return Find(a[1]).layer.ToString(CultureInfo.InvariantCulture);
                case "find-panel":
                {
                    UIBatchPanel p = UIBatchPanel.FindPanel(Find(a[1]).transform, a[2] == "create");
                    return p != null ? p.name : "none";
                }
                case "rebuild":
                    return Widget(a[1]).RebuildGeometry(Matrix4x4.identity, a[2] == "moved", false).ToString();
                case "panel-first":
                {
                    UIWidgetGeometry g = Widget(a[1]).Geometry;
                    return g.panelPositions.count > 0 ? Vector(g.panelPositions[0]) : "none";
                }
                case "first-vertex":
                {
                    Mesh mesh = s_Panel.GetBatchList()[0].GetComponent<MeshFilter>().sharedMesh;
                    return Vector(mesh.vertices[0]);
                }
                case "screen":
                    return Screen.width + " " + Screen.height;
                case "clip-range":
                {
                    Vector4 r = s_Panel.GetBatchList()[0].GetClipRange();
                    return Text(r.x) + " " + Text(r.y) + " " + Text(r.z) + " " + Text(r.w);
                }
                case "keep-inside":
                {
                    Transform t = Find(a[1]).transform;
                    bool moved = s_Panel.KeepInsideClip(t, a[2] == "immediate");
                    SpringPosition spring = t.GetComponent<SpringPosition>();
                    string springText = spring == null ? "no spring" : "spring " + (spring.enabled ? "on " : "off ") + Vector(spring.target) + " " + Text(spring.strength) +
                        (spring.useRealTime ? " real" : " game") + (spring.inWorldSpace ? " world" : " local");
                    return moved + " " + Vector(t.localPosition) + " " + springText;
                }
                case "fraction":
                {
                    Vector2 f = Widget(a[1]).GetPivotFraction();
                    return Text(f.x) + "," + Text(f.y);
                }
                case "depth-of":
                    return Widget(a[1]).GetDepth().ToString(CultureInfo.InvariantCulture);
                case "next-depth":
                    return UIUtil.NextWidgetDepth(Find(a[1])).ToString(CultureInfo.InvariantCulture);
                case "create-widget":
                {
                    ProbeWidget w = UIUtil.CreateWidget<ProbeWidget>(Find(a[1]));
                    w.number = ++s_Numbers;
                    s_Names[w.number] = w.name;
                    Transform t = w.transform;
                    return w.name + " depth " + w.GetDepth() + " " + Vector(t.localPosition) + " " + Vector(t.localScale) + " layer " + w.gameObject.layer +
                        " parent " + t.parent.name;
                }
                case "fit-box":
                {
                    BoxCollider box = UIUtil.FitBoxCollider(Find(a[1]));
                    return "id " + box.GetInstanceID() + " trigger " + box.isTrigger + " centre " + Vector(box.center) + " size " + Vector(box.size);
                }
                case "colliders":
                {
                    Collider[] all = Find(a[1]).GetComponents<Collider>();
                    StringBuilder text = new StringBuilder();
                    for (int i = 0; i < all.Length; i++)
                        text.Append(i > 0 ? " " : "").Append(all[i].GetType().Name).Append(' ').Append(all[i].GetInstanceID());
                    return text.ToString();
                }
                case "bounds-local":
                {
                    Bounds b = a.Length > 2 ? UIMath.LocalWidgetBounds(Find(a[1]).transform, Find(a[2]).transform) : UIMath.LocalWidgetBounds(Find(a[1]).transform);
                    return Vector(b.center) + " " + Vector(b.size);
                }
                case "bounds-world":
                {
                    Bounds b = UIMath.WorldWidgetBounds(Find(a[1]).transform);
                    return Vector(b.center) + " " + Vector(b.size);
                }
                case "refreshes":
                {
                    string text = ProbeWidget.refreshes.ToString().Trim();
                    ProbeWidget.refreshes.Length = 0;
                    return text;
                }
                case "batches":
                    return Batches();
                case "order":
                    return Order();
                case "nodes":
                    return Nodes();
                case "flags":
                    return Flags(a[1]);
                // throws PATH on|off: the widget's fill throws or not.
                case "throws":
                    Widget(a[1]).throws = a[2] == "on";
                    return null;
                case "changed":
                    return Widget(a[1]).IsChanged.ToString();
                case "fill-count":
                    return Widget(a[1]).fillCount.ToString(CultureInfo.InvariantCulture);
                case "panel-of":
                {
                    UIWidget w = Widget(a[1]);
                    UIBatchPanel p = w != null ? w.GetPanel() : null;
                    return p != null ? p.name : "none";
                }
                case "material-changes":
                    return s_Panel.HasMaterialChanges().ToString();
                case "visible":
                    return s_Panel.IsWidgetVisible(Widget(a[1])).ToString();
                case "layers":
                    return Layers();
                case "batch-objects":
                    return BatchObjects();
                case "transform":
                {
                    Transform t = Find(a[1]).transform;
                    return Vector(t.localPosition) + " " + Vector(t.localScale);
                }
                default:
                    throw new ArgumentException("no probe command '" + a[0] + "'");
            }
        }

        // To a ten-thousandth: products of rotations are not exact.
        static string Rounded(Vector3 v)
        {
            return "(" + v.x.ToString("0.####", CultureInfo.InvariantCulture) + "," + v.y.ToString("0.####", CultureInfo.InvariantCulture) + "," +
                v.z.ToString("0.####", CultureInfo.InvariantCulture) + ")";
        }

        internal static string Vector(Vector3 v)
        {
            return "(" + Text(v.x) + "," + Text(v.y) + "," + Text(v.z) + ")";
        }

        static string Name(float number)
        {
            string name;
            return s_Names.TryGetValue(Mathf.RoundToInt(number), out name) ? name : "?";
        }

        // "A[W1 W2] B[W3]": each batch's material, then the widgets of its quads in order.
        public static string Batches()
        {
            UIBufferList<UIDrawBatch> list = s_Panel.GetBatchList();
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < list.count; i++)
            {
                MeshFilter filter = list[i].GetComponent<MeshFilter>();
                Mesh mesh = filter != null ? filter.sharedMesh : null;
                if (text.Length > 0)
                    text.Append(' ');
                text.Append(list[i].GetMaterial().name).Append('[');
                if (mesh != null)
                {
                    Vector2[] uv = mesh.uv;
                    for (int q = 0; q < uv.Length; q += 4)
                        text.Append(q > 0 ? " " : "").Append(Name(uv[q].x));
                }
                text.Append(']');
            }
            return text.Length > 0 ? text.ToString() : "no batches";
        }

        static string Order()
        {
            UIBufferList<UIWidget> list = s_Panel.GetWidgetList();
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < list.count; i++)
                text.Append(i > 0 ? " " : "").Append(list[i] != null ? list[i].name : "destroyed");
            return text.ToString();
        }

        // The tracked objects below the panel, in the tree's order, "*" after those with a widget.
        static string Nodes()
        {
            StringBuilder text = new StringBuilder();
            NodesBelow(s_Panel.transform, text);
            return text.ToString().Trim();
        }

        static void NodesBelow(Transform t, StringBuilder text)
        {
            for (int i = 0; i < t.childCount; i++)
            {
                Transform child = t.GetChild(i);
                UITrackedTransform node = s_Panel.FindNode(child);
                if (node != null)
                    text.Append(' ').Append(child.name).Append(node.widget != null ? "*" : "");
                NodesBelow(child, text);
            }
        }

        static string Flags(string path)
        {
            UITrackedTransform node = s_Panel.FindNode(Find(path).transform);
            return node == null ? "no node" : "visible " + node.GetVisibleFlag() + " change " + node.changeFlag;
        }

        // The layers of Root, Panel and every object below the panel, in the tree's order.
        static string Layers()
        {
            StringBuilder text = new StringBuilder();
            text.Append(s_Root.layer).Append(' ').Append(s_Panel.gameObject.layer);
            LayersBelow(s_Panel.transform, text);
            return text.ToString();
        }

        static void LayersBelow(Transform t, StringBuilder text)
        {
            for (int i = 0; i < t.childCount; i++)
            {
                text.Append(' ').Append(t.GetChild(i).name).Append('=').Append(t.GetChild(i).gameObject.layer);
                LayersBelow(t.GetChild(i), text);
            }
        }

        // Each batch object: name, layer, hide flags, parent, position, rotation z, scale.
        static string BatchObjects()
        {
            UIBufferList<UIDrawBatch> list = s_Panel.GetBatchList();
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < list.count; i++)
            {
                GameObject go = list[i].gameObject;
                Transform t = go.transform;
                text.Append(i > 0 ? "\n" : "").Append(go.name).Append(" layer ").Append(go.layer).Append(" flags ").Append((int)go.hideFlags);
                text.Append(" parent ").Append(t.parent != null ? t.parent.name : "none");
                text.Append(" at ").Append(Rounded(t.position)).Append(" turn ").Append(Text(Mathf.Round(t.rotation.eulerAngles.z)));
                text.Append(" scale ").Append(Rounded(t.localScale)).Append(" id ").Append(go.GetInstanceID());
            }
            return text.ToString();
        }
    }
}
