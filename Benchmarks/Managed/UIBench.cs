using System;
using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;

namespace DurozBenchmarks
{
    // 100,000 positions added to the UI toolkit's buffer list after a Clear, against a List of the
    // same vectors doing the same: both keep their arrays, so only the adding is measured.
    public static class BufferListBench
    {
        const int Count = 100000;

        static readonly UIBufferList<Vector3> buffer = new UIBufferList<Vector3>();
        static readonly List<Vector3> list = new List<Vector3>();

        // Fills both once and checks they hold the same vectors; false when they do not.
        public static bool Setup()
        {
            FillBufferList();
            FillList();
            if (buffer.count != Count || list.Count != Count)
                return false;
            for (int i = 0; i < Count; i++)
            {
                if (!buffer.items[i].Equals(list[i]))
                    return false;
            }
            return true;
        }

        public static object FillBufferList()
        {
            buffer.Clear();
            for (int i = 0; i < Count; i++)
                buffer.Add(new Vector3(i, i + 1, i + 2));
            return buffer;
        }

        public static object FillList()
        {
            list.Clear();
            for (int i = 0; i < Count; i++)
                list.Add(new Vector3(i, i + 1, i + 2));
            return list;
        }
    }
}

namespace DurozBenchmarks
{
    // A draw batch's fill of 2,000 quads (positions, normals, tangents, texture coordinates and
    // colours), against setting the same five arrays, the index array and the bounds on a mesh
    // directly.
    public static class DrawBatchBench
    {
        const int Quads = 2000;
        const int Vertices = Quads * 4;

        static UIDrawBatch batch;
        static readonly UIBufferList<Vector3> positions = new UIBufferList<Vector3>();
        static readonly UIBufferList<Vector3> normals = new UIBufferList<Vector3>();
        static readonly UIBufferList<Vector4> tangents = new UIBufferList<Vector4>();
        static readonly UIBufferList<Vector2> texCoords = new UIBufferList<Vector2>();
        static readonly UIBufferList<Color32> colors = new UIBufferList<Color32>();
        static Mesh mesh;
        static int[] indices;

        // Fills both once and checks the batch's mesh holds what the direct one does.
        public static bool Setup()
        {
            batch = new GameObject("DrawBatchBench").AddComponent<UIDrawBatch>();
            for (int i = 0; i < Vertices; i++)
            {
                positions.Add(new Vector3(i >> 2, i & 3, 0f));
                normals.Add(Vector3.back);
                tangents.Add(new Vector4(1f, 0f, 0f, -1f));
                texCoords.Add(new Vector2((i & 1) * 0.5f, (i & 2) * 0.25f));
                colors.Add(new Color32(255, (byte)i, 0, 255));
            }
            indices = new int[Quads * 6];
            for (int q = 0, k = 0; q < Vertices; q += 4)
            {
                indices[k++] = q;
                indices[k++] = q + 1;
                indices[k++] = q + 2;
                indices[k++] = q + 2;
                indices[k++] = q + 3;
                indices[k++] = q;
            }
            mesh = new Mesh();
            FillBatch();
            SetDirectly();
            Mesh filled = batch.GetComponent<MeshFilter>().sharedMesh;
            if (filled == null || filled.vertexCount != mesh.vertexCount)
                return false;
            Vector3[] a = filled.vertices;
            Vector3[] b = mesh.vertices;
            int[] ta = filled.triangles;
            int[] tb = mesh.triangles;
            if (ta.Length != tb.Length)
                return false;
            for (int i = 0; i < a.Length; i++)
            {
                if (!a[i].Equals(b[i]))
                    return false;
            }
            for (int i = 0; i < ta.Length; i++)
            {
                if (ta[i] != tb[i])
                    return false;
            }
            return true;
        }

        public static object FillBatch()
        {
            batch.Fill(positions, normals, tangents, texCoords, colors);
            return batch;
        }

        public static object SetDirectly()
        {
            mesh.vertices = positions.items;
            mesh.normals = normals.items;
            mesh.tangents = tangents.items;
            mesh.uv = texCoords.items;
            mesh.colors32 = colors.items;
            mesh.triangles = indices;
            mesh.RecalculateBounds();
            return mesh;
        }
    }
}

namespace DurozBenchmarks
{
    // One quad over the unit box in the widget's colour, with a material of its own.
    public class BenchWidget : UIWidget
    {
        public Material own;

        // Taken into the widget's transient material, as a sprite takes its atlas's, so that
        // disabling the widget unregisters it.
        public override Material GetMaterial()
        {
            if (material == null && own != null)
                SetMaterial(own);
            return material;
        }

        // The quads the panel copies from, in the panel's space: the refill's baseline reads the
        // same arrays.
        public UIBufferList<Vector3> PanelPositions
        {
            get { return geometry.panelPositions; }
        }

        public UIBufferList<Vector2> TexCoords
        {
            get { return geometry.texCoords; }
        }

        public UIBufferList<Color32> Colors
        {
            get { return geometry.colors; }
        }

        protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
        {
            positions.Add(new Vector3(0f, -1f, 0f));
            positions.Add(new Vector3(0f, 0f, 0f));
            positions.Add(new Vector3(1f, 0f, 0f));
            positions.Add(new Vector3(1f, -1f, 0f));
            Color32 c = color;
            for (int i = 0; i < 4; i++)
            {
                uvs.Add(new Vector2(i & 1, i >> 1));
                colors.Add(c);
            }
        }
    }

    // A panel of 500 widgets of one material in a 25 x 20 grid. Its frame when nothing changed,
    // against reading the 500 transforms' local position, rotation and scale. And its refill of
    // the material's batch, against a plain loop doing the same work: over the same 500 widgets,
    // passing destroyed ones and those of another material, copying each one's quad from the
    // same arrays the panel copies from into one mesh's arrays, then setting that mesh's
    // vertices, texture coordinates and colours and its bounds. The batch sends its indices only
    // when its vertex count changes, so the baseline's mesh has them from the start too.
    public static class PanelBench
    {
        const int Widgets = 500;

        static UIBatchPanel panel;
        static Material material;
        static Action frame;
        static Action<Material> refill;
        static readonly Transform[] transforms = new Transform[Widgets];
        static readonly BenchWidget[] benchWidgets = new BenchWidget[Widgets];
        static Vector3[] positions;
        static Vector2[] texCoords;
        static Color32[] colors;
        static int[] indices;
        static Mesh mesh;

        public static bool Setup()
        {
            GameObject root = new GameObject("PanelBench");
            GameObject holder = new GameObject("Panel");
            holder.transform.parent = root.transform;
            panel = holder.AddComponent<UIBatchPanel>();
            material = new Material("Shader \"Bench/Widgets\" { SubShader { Pass { } } }");
            material.name = "Bench";
            for (int i = 0; i < Widgets; i++)
            {
                GameObject go = new GameObject("W" + i);
                go.transform.parent = holder.transform;
                go.transform.localPosition = new Vector3((i % 25) * 12f - 150f, (i / 25) * 12f - 120f, 0f);
                go.transform.localScale = new Vector3(10f, 10f, 1f);
                BenchWidget w = go.AddComponent<BenchWidget>();
                w.own = material;
                w.depth = i;
                w.FindOrCreatePanel();
                transforms[i] = go.transform;
                benchWidgets[i] = w;
            }
            const BindingFlags hidden = BindingFlags.Instance | BindingFlags.NonPublic;
            frame = (Action)Delegate.CreateDelegate(typeof(Action), panel, typeof(UIBatchPanel).GetMethod("LateUpdate", hidden));
            refill = (Action<Material>)Delegate.CreateDelegate(typeof(Action<Material>), panel, typeof(UIBatchPanel).GetMethod("FillBatch", hidden));
            frame();
            if (panel.GetWidgetList().count != Widgets || panel.GetBatchList().count != 1)
                return false;
            Mesh filled = panel.GetBatchList()[0].GetComponent<MeshFilter>().sharedMesh;
            positions = filled.vertices;
            texCoords = filled.uv;
            colors = filled.colors32;
            indices = filled.triangles;
            if (positions.Length != Widgets * 4 || indices.Length != Widgets * 6)
                return false;
            mesh = new Mesh();
            mesh.vertices = positions;
            mesh.triangles = indices;
            Vector3[] filledPositions = positions;
            Vector2[] filledTexCoords = texCoords;
            Color32[] filledColors = colors;
            positions = new Vector3[positions.Length];
            texCoords = new Vector2[texCoords.Length];
            colors = new Color32[colors.Length];
            GatherAndSetMesh();
            for (int i = 0; i < positions.Length; i++)
            {
                if (!positions[i].Equals(filledPositions[i]) || !texCoords[i].Equals(filledTexCoords[i]) || !colors[i].Equals(filledColors[i]))
                    return false;
            }
            Refill();
            Vector3[] again = panel.GetBatchList()[0].GetComponent<MeshFilter>().sharedMesh.vertices;
            if (again.Length != positions.Length)
                return false;
            for (int i = 0; i < again.Length; i++)
            {
                if (!again[i].Equals(positions[i]))
                    return false;
            }
            return true;
        }

        public static object UnchangedFrame()
        {
            frame();
            return panel;
        }

        public static object ReadTransforms()
        {
            Vector3 sum = Vector3.zero;
            float w = 0f;
            for (int i = 0; i < Widgets; i++)
            {
                Transform t = transforms[i];
                sum += t.localPosition;
                w += t.localRotation.w;
                sum += t.localScale;
            }
            return sum.x + w;
        }

        public static object Refill()
        {
            refill(material);
            return panel;
        }

        public static object GatherAndSetMesh()
        {
            int at = 0;
            for (int w = 0; w < Widgets; w++)
            {
                BenchWidget widget = benchWidgets[w];
                if (widget == null || !ReferenceEquals(widget.own, material))
                    continue;
                UIBufferList<Vector3> quads = widget.PanelPositions;
                Vector3[] p = quads.items;
                Vector2[] u = widget.TexCoords.items;
                Color32[] c = widget.Colors.items;
                int n = quads.count;
                for (int i = 0; i < n; i++)
                {
                    positions[at] = p[i];
                    texCoords[at] = u[i];
                    colors[at] = c[i];
                    at++;
                }
            }
            mesh.vertices = positions;
            mesh.uv = texCoords;
            mesh.colors32 = colors;
            mesh.RecalculateBounds();
            return mesh;
        }
    }
}

namespace DurozBenchmarks
{
    // A widget of the lowest depth joining a panel of 500 and of 2,000 widgets of one material
    // and leaving it again, a panel frame after each: the join sorts the widget to the front
    // and refills the batch, the leave refills it without. The panel against itself at four
    // times the widgets.
    public static class PanelJoinBench
    {
        sealed class JoinedPanel
        {
            public UIBatchPanel panel;
            public BenchWidget joiner;
            public Action frame;

            public JoinedPanel(int widgets, Material material)
            {
                GameObject root = new GameObject("PanelJoinBench" + widgets);
                GameObject holder = new GameObject("Panel");
                holder.transform.parent = root.transform;
                panel = holder.AddComponent<UIBatchPanel>();
                for (int i = 0; i <= widgets; i++)
                {
                    GameObject go = new GameObject("W" + i);
                    go.transform.parent = holder.transform;
                    go.transform.localPosition = new Vector3((i % 50) * 12f - 300f, (i / 50) * 12f - 240f, 0f);
                    go.transform.localScale = new Vector3(10f, 10f, 1f);
                    BenchWidget w = go.AddComponent<BenchWidget>();
                    w.own = material;
                    w.depth = i < widgets ? i : -1;
                    w.FindOrCreatePanel();
                    if (i == widgets)
                        joiner = w;
                }
                frame = (Action)Delegate.CreateDelegate(typeof(Action), panel,
                    typeof(UIBatchPanel).GetMethod("LateUpdate", BindingFlags.Instance | BindingFlags.NonPublic));
                frame();
                panel.UnregisterWidget(joiner);
                frame();
            }

            public bool JoinAndLeave()
            {
                panel.RegisterWidget(joiner);
                frame();
                bool first = ReferenceEquals(panel.GetWidgetList()[0], joiner);
                panel.UnregisterWidget(joiner);
                frame();
                return first;
            }
        }

        static JoinedPanel small;
        static JoinedPanel large;

        public static bool Setup()
        {
            Material material = new Material("Shader \"Bench/Widgets\" { SubShader { Pass { } } }");
            material.name = "Bench";
            small = new JoinedPanel(500, material);
            large = new JoinedPanel(2000, material);
            if (!small.JoinAndLeave() || !large.JoinAndLeave())
                return false;
            UIBufferList<UIWidget> list = large.panel.GetWidgetList();
            return list.count == 2000 && large.panel.GetBatchList().count == 1
                && large.panel.GetBatchList()[0].GetComponent<MeshFilter>().sharedMesh.vertices.Length == 2000 * 4;
        }

        public static object JoinSmall()
        {
            return small.JoinAndLeave();
        }

        public static object JoinLarge()
        {
            return large.JoinAndLeave();
        }
    }
}

namespace DurozBenchmarks
{
    // The same move as a looping position tween: local position from a to b by the fraction of
    // the current real-time second.
    public class LerpMover : MonoBehaviour
    {
        public Vector3 from;
        public Vector3 to;
        Transform cachedTransform;

        void Awake()
        {
            cachedTransform = transform;
        }

        void Update()
        {
            float t = Time.realtimeSinceStartup;
            Apply(t - Mathf.Floor(t));
        }

        public void Apply(float t)
        {
            cachedTransform.localPosition = from * (1f - t) + to * t;
        }
    }

    // 1,000 running position tweens (looping, one second, real time) against 1,000 behaviours
    // doing the same lerp; one side is enabled at a time, the behaviour manager's frame runs it.
    public static class TweenBench
    {
        const int Count = 1000;

        static readonly PositionTween[] tweens = new PositionTween[Count];
        static readonly LerpMover[] movers = new LerpMover[Count];

        // Makes both sides and checks they put an object at the same place for the same fraction.
        public static bool Setup()
        {
            Vector3 target = new Vector3(100f, 50f, 0f);
            for (int i = 0; i < Count; i++)
            {
                PositionTween tween = PositionTween.Begin(new GameObject("Tweened"), 1f, target);
                tween.loopStyle = UITweenStyle.Loop;
                tweens[i] = tween;
                LerpMover mover = new GameObject("Moved").AddComponent<LerpMover>();
                mover.from = Vector3.zero;
                mover.to = target;
                movers[i] = mover;
            }
            tweens[0].Sample(0.25f, false);
            movers[0].Apply(0.25f);
            bool same = tweens[0].transform.localPosition == movers[0].transform.localPosition;
            UseMovers();
            return same;
        }

        static void Enable(bool tweensOn)
        {
            for (int i = 0; i < Count; i++)
            {
                tweens[i].enabled = tweensOn;
                movers[i].enabled = !tweensOn;
            }
        }

        public static object UseTweens()
        {
            Enable(true);
            return tweens;
        }

        public static object UseMovers()
        {
            Enable(false);
            return movers;
        }
    }
}

namespace DurozBenchmarks
{
    // The plain side of the glide: the momentum decayed as the scroll panel decays it, the
    // transform moved by the distance and the clip area the other way.
    public class PlainGlider : MonoBehaviour
    {
        public Vector3 momentum;
        public UIBatchPanel panel;
        Transform cachedTransform;

        void Awake()
        {
            cachedTransform = transform;
        }

        public void Step(float dt)
        {
            Vector3 offset = UIMath.DecayVelocity(ref momentum, 9f, dt);
            cachedTransform.localPosition += offset;
            Vector4 clip = panel.GetClipArea();
            clip.x -= offset.x;
            clip.y -= offset.y;
            panel.SetClipArea(clip);
        }
    }

    // Two soft-clipped lists of 200 rows of 40 units, one with a scroll panel and one with the
    // plain glider. A frame of 20 ms gliding on a momentum of 30 units (its sign alternating, so
    // the list stays inside its range), the scroll panel's step against the plain one.
    public static class ScrollBench
    {
        const int Rows = 200;
        const float Momentum = 30f;
        const float FrameTime = 0.02f;

        static UIScrollPanel scroll;
        static PlainGlider plain;
        static Action<float> glide;
        static float sign = 1f;
        static float plainSign = 1f;

        static UIBatchPanel MakeList(string name, Material material)
        {
            GameObject holder = new GameObject(name);
            UIBatchPanel panel = holder.AddComponent<UIBatchPanel>();
            panel.clipMode = UIDrawBatch.UIClipMode.SoftEdge;
            panel.clipArea = new Vector4(0f, 0f, 200f, 240f);
            panel.clipFeather = new Vector2(8f, 8f);
            for (int i = 0; i < Rows; i++)
            {
                GameObject go = new GameObject("Row" + i);
                go.transform.parent = holder.transform;
                go.transform.localPosition = new Vector3(0f, 100f - 40f * i, 0f);
                go.transform.localScale = new Vector3(180f, 40f, 1f);
                BenchWidget w = go.AddComponent<BenchWidget>();
                w.own = material;
                w.depth = i;
                w.FindOrCreatePanel();
            }
            return panel;
        }

        public static bool Setup()
        {
            Material material = new Material("Shader \"Bench/Rows\" { SubShader { Pass { } } }");
            material.name = "Rows";
            UIBatchPanel scrolled = MakeList("ScrollBench", material);
            scroll = scrolled.gameObject.AddComponent<UIScrollPanel>();
            scroll.axisScale = new Vector3(0f, 1f, 1f);
            // Half way down the list, far from both ends.
            scroll.SetDragAmount(0f, 0.5f, true);
            UIBatchPanel other = MakeList("PlainBench", material);
            other.transform.localPosition = scrolled.transform.localPosition;
            other.clipArea = scrolled.clipArea;
            plain = other.gameObject.AddComponent<PlainGlider>();
            plain.panel = other;
            const BindingFlags hidden = BindingFlags.Instance | BindingFlags.NonPublic;
            glide = (Action<float>)Delegate.CreateDelegate(typeof(Action<float>), scroll, typeof(UIScrollPanel).GetMethod("AdvanceFrame", hidden));
            // One frame each from the same place: the same move of transform and clip.
            Vector3 before = scrolled.transform.localPosition;
            Glide();
            PlainGlide();
            bool same = scrolled.transform.localPosition == other.transform.localPosition && scrolled.clipArea == other.clipArea
                && scrolled.transform.localPosition != before;
            Glide();
            PlainGlide();
            return same && scrolled.transform.localPosition == before;
        }

        public static object Glide()
        {
            scroll.SetMomentum(new Vector3(0f, Momentum * sign, 0f));
            sign = -sign;
            glide(FrameTime);
            return scroll;
        }

        public static object PlainGlide()
        {
            plain.momentum = new Vector3(0f, Momentum * plainSign, 0f);
            plainSign = -plainSign;
            plain.Step(FrameTime);
            return plain;
        }
    }
}
