using System.Globalization;
using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // Flip-book quads on pages of a given size, and skinned models of parts whose deepest
    // vertex lies at a given depth, for the hosted tests of the sheet and the combiner.
    public static class CharacterMeshProbe
    {
        const string ShaderSource = "Shader \"Probe/Sheet\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }";

        static GameObject s_Root;
        static SpriteSheetMesh s_Sheet;
        static Material[] s_Pages;
        static Material s_Other;
        static GameObject s_Model;
        static Material[] s_PartMaterials;

        public static void Reset()
        {
            Drop();
            s_Root = new GameObject("mesh probe");
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            s_Sheet = null;
            s_Model = null;
        }

        static Material Page(int width, int height)
        {
            Material m = new Material(ShaderSource);
            m.mainTexture = new Texture2D(width, height);
            return m;
        }

        static string F(float v) { return v.ToString("0.###", CultureInfo.InvariantCulture); }

        // A sheet on pages of width x height texels; Start runs with the next frame.
        public static void Sheet(int width, int height, int pages, float frameWidth, float frameHeight, int frames, float duration)
        {
            GameObject go = new GameObject("sheet");
            go.transform.parent = s_Root.transform;
            s_Pages = new Material[pages];
            for (int i = 0; i < pages; i++)
                s_Pages[i] = Page(width, height);
            s_Other = Page(8, 8);
            s_Sheet = go.AddComponent<SpriteSheetMesh>();
            s_Sheet.materials = s_Pages;
            s_Sheet.frameWidth = frameWidth;
            s_Sheet.frameHeight = frameHeight;
            s_Sheet.pivotX = frameWidth / 2f;
            s_Sheet.pivotY = 0f;
            s_Sheet.frameCount = frames;
            s_Sheet.frameDuration = duration;
        }

        public static int Frame() { return s_Sheet.CurrentFrame; }
        public static int FramesHeld() { return s_Sheet.FramesHeld; }

        public static string FrameRect(int frame)
        {
            Rect r = s_Sheet.GetFrameRect(frame);
            return F(r.x) + " " + F(r.y) + " " + F(r.width) + " " + F(r.height);
        }

        public static string Uvs()
        {
            return string.Join(" ", s_Sheet.QuadMesh.uv.Select(v => F(v.x) + "," + F(v.y)).ToArray());
        }

        public static string Vertices()
        {
            return string.Join(" ", s_Sheet.QuadMesh.vertices.Select(v => F(v.x) + "," + F(v.y)).ToArray());
        }

        // The page the renderer draws with: its index, -1 for another material.
        public static int Page()
        {
            Material m = s_Sheet.GetComponent<MeshRenderer>().sharedMaterial;
            return System.Array.IndexOf(s_Pages, m);
        }

        public static void OtherMaterial() { s_Sheet.GetComponent<MeshRenderer>().sharedMaterial = s_Other; }

        public static bool Shadows()
        {
            MeshRenderer r = s_Sheet.GetComponent<MeshRenderer>();
            return r.castShadows || r.receiveShadows;
        }

        public static void Fade(float fromAlpha, float toAlpha, float duration)
        {
            s_Sheet.FadeColor(new Color(1f, 1f, 1f, fromAlpha), new Color(1f, 0f, 0f, toAlpha), duration);
        }

        public static string Color()
        {
            // The mesh keeps colours in bytes: two places are all they hold.
            Color c = s_Sheet.QuadMesh.colors[3];
            return string.Join(" ", new[] { c.r, c.g, c.b, c.a }.Select(v => v.ToString("0.##", CultureInfo.InvariantCulture)).ToArray());
        }

        public static bool Fading()
        {
            SpriteColorFade fade = s_Sheet.GetComponent<SpriteColorFade>();
            return fade != null && fade.enabled;
        }

        // A model of parts separated by spaces, each "key" or "key:bone,bone": the part's deepest
        // vertex lies at depth key (its bones stand at depth 0, outside the model), its vertices'
        // x is the part's index, and each vertex is bound to the part's bones in turn.
        public static void Model(string spec)
        {
            s_Model = new GameObject("model");
            s_Model.transform.parent = s_Root.transform;
            GameObject skeleton = new GameObject("skeleton");
            skeleton.transform.parent = s_Root.transform;
            string[] parts = spec.Split(' ');
            s_PartMaterials = new Material[parts.Length];
            for (int i = 0; i < parts.Length; i++)
            {
                string[] fields = parts[i].Split(':');
                float key = float.Parse(fields[0], CultureInfo.InvariantCulture);
                string[] boneNames = fields.Length > 1 ? fields[1].Split(',') : new[] { "root" };
                Transform[] bones = new Transform[boneNames.Length];
                Matrix4x4[] binds = new Matrix4x4[boneNames.Length];
                for (int b = 0; b < bones.Length; b++)
                {
                    bones[b] = new GameObject(boneNames[b]).transform;
                    bones[b].parent = skeleton.transform;
                    binds[b] = Matrix4x4.TRS(new Vector3(i, b, 0f), Quaternion.identity, Vector3.one);
                }
                GameObject part = new GameObject("part" + i);
                part.transform.parent = s_Model.transform;
                Mesh mesh = new Mesh();
                mesh.vertices = new[] { new Vector3(i, 0f, key - 1f), new Vector3(i, 1f, key), new Vector3(i, 2f, key - 2f) };
                mesh.uv = new[] { Vector2.zero, Vector2.one, Vector2.zero };
                mesh.triangles = new[] { 0, 1, 2 };
                BoneWeight[] weights = new BoneWeight[3];
                for (int v = 0; v < 3; v++)
                {
                    weights[v].weight0 = 1f;
                    weights[v].boneIndex0 = v % bones.Length;
                    // Influences without weight keep whatever index they carry.
                    weights[v].boneIndex2 = 7;
                    weights[v].boneIndex3 = 9;
                }
                mesh.boneWeights = weights;
                mesh.bindposes = binds;
                SkinnedMeshRenderer r = part.AddComponent<SkinnedMeshRenderer>();
                r.sharedMesh = mesh;
                r.bones = bones;
                s_PartMaterials[i] = Page(4, 4);
                r.sharedMaterial = s_PartMaterials[i];
            }
            s_Model.AddComponent<SkinnedMeshSorter>();
        }

        public static string ModelAngles()
        {
            Vector3 e = s_Model.transform.localEulerAngles;
            return F(e.x) + " " + F(e.y) + " " + F(e.z);
        }

        static SkinnedMeshRenderer Combined()
        {
            return s_Model.GetComponentsInChildren<SkinnedMeshRenderer>().FirstOrDefault();
        }

        // The merged mesh's parts in triangle order (the x of their vertices), or "none" when the
        // model was left alone: its active renderers' objects then follow.
        public static string Merged()
        {
            SkinnedMeshRenderer c = Combined();
            if (c == null || !c.name.EndsWith("_combined"))
                return "none: " + string.Join(" ", s_Model.GetComponentsInChildren<SkinnedMeshRenderer>().Select(r => r.name + (r.enabled ? "" : "(off)")).ToArray());
            Vector3[] v = c.sharedMesh.vertices;
            int[] t = c.sharedMesh.triangles;
            return string.Join(" ", Enumerable.Range(0, t.Length / 3).Select(i => F(v[t[3 * i]].x)).ToArray());
        }

        // The merged bones by name, each with the x and y of its bind pose's translation.
        public static string Bones()
        {
            SkinnedMeshRenderer c = Combined();
            Matrix4x4[] binds = c.sharedMesh.bindposes;
            return string.Join(" ", c.bones.Select((b, i) => b.name + "@" + F(binds[i].m03) + "," + F(binds[i].m13)).ToArray());
        }

        // Each merged vertex's four bone indices, the weighted ones remapped.
        public static string Influences()
        {
            BoneWeight[] w = Combined().sharedMesh.boneWeights;
            return string.Join(" ", w.Select(b => b.boneIndex0 + "," + b.boneIndex1 + "," + b.boneIndex2 + "," + b.boneIndex3).ToArray());
        }

        // The part whose material the merged renderer draws with, and whether it casts or receives shadows.
        public static string Drawn()
        {
            SkinnedMeshRenderer c = Combined();
            return System.Array.IndexOf(s_PartMaterials, c.sharedMaterial) + (c.castShadows || c.receiveShadows ? " shadows" : " no shadows");
        }

        public static void Recombine() { s_Model.GetComponent<SkinnedMeshSorter>().Combine(); }
    }
}
