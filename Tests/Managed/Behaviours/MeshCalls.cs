using System;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Behaviour-side uses of meshes, renderers, lines, text meshes and static batching. Reports
    // are short texts the native tests compare whole.
    public static class MeshCalls
    {
        static string Raised(Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + "|" + e.Message;
            }
        }

        static Vector3[] Positions(int count)
        {
            Vector3[] positions = new Vector3[count];
            for (int i = 0; i < count; i++)
                positions[i] = new Vector3(i, i * 0.5f, -i);
            return positions;
        }

        // A quad made from arrays as the game's builders make theirs: cleared, then every channel.
        public static Mesh BuildQuad(string name)
        {
            Mesh mesh = new Mesh();
            mesh.name = name;
            mesh.Clear();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
            mesh.normals = new Vector3[] { new Vector3(0, 0, -1), new Vector3(0, 0, -1), new Vector3(0, 0, -1), new Vector3(0, 0, -1) };
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
            mesh.colors32 = new Color32[] { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255), new Color32(9, 8, 7, 6) };
            mesh.triangles = new int[] { 0, 2, 1, 0, 3, 2 };
            return mesh;
        }

        // What reading the quad's channels back gives, and whether the copies are the caller's own.
        public static string ReadBack(Mesh mesh)
        {
            StringBuilder report = new StringBuilder();
            Vector3[] first = mesh.vertices;
            Vector3[] second = mesh.vertices;
            report.Append(first.Length).Append(' ').Append(object.ReferenceEquals(first, second) ? "same" : "distinct");
            bool equal = first.Length == second.Length;
            for (int i = 0; equal && i < first.Length; i++)
                equal = first[i].Equals(second[i]);
            report.Append(equal ? " equal" : " unequal");
            first[1] = new Vector3(7, 7, 7);
            report.Append(mesh.vertices[1].Equals(new Vector3(1, 0, 0)) ? " kept" : " changed");
            report.Append(" n").Append(mesh.normals[2].z);
            report.Append(" uv").Append(mesh.uv[2].x).Append(',').Append(mesh.uv[2].y);
            report.Append(" c").Append(mesh.colors32[3].r).Append(',').Append(mesh.colors32[3].a);
            report.Append(" t").Append(string.Join(",", Array.ConvertAll(mesh.triangles, i => i.ToString())));
            report.Append(" uv2 ").Append(mesh.uv2.Length).Append(" tangents ").Append(mesh.tangents.Length);
            report.Append(" red ").Append(mesh.colors[0].r).Append(',').Append(mesh.colors[1].r);
            return report.ToString();
        }

        // Every call of a mesh whose data scripts may not touch, with what each answers.
        public static string UseUnreadable(Mesh mesh)
        {
            StringBuilder report = new StringBuilder();
            report.Append("v").Append(mesh.vertices.Length);
            report.Append(" uv2 ").Append(mesh.uv2.Length);
            report.Append(" c").Append(mesh.colors.Length);
            report.Append(" c32 ").Append(mesh.colors32.Length);
            mesh.RecalculateNormals();
            report.Append(" tri ").Append(mesh.GetTriangles(0).Length);
            mesh.SetIndices(new int[] { 0, 1, 2 }, MeshTopology.Triangles, 0);
            report.Append(" b").Append(mesh.bounds.extents.x);
            report.Append(" w").Append(mesh.boneWeights.Length);
            report.Append(" strip ").Append(mesh.GetTriangleStrip(0).Length);
            mesh.SetTriangleStrip(new int[] { 0, 1, 2, 3 }, 0);
            report.Append(" restrip ").Append(mesh.GetTriangleStrip(0).Length);
            mesh.MarkDynamic();
            mesh.UploadMeshData(false);
            report.Append(" readable ").Append(mesh.isReadable).Append(',').Append(mesh.canAccess);
            mesh.Clear();
            report.Append(" cleared ").Append(mesh.vertexCount);
            return report.ToString();
        }

        public static string SubMeshes(Mesh mesh)
        {
            StringBuilder report = new StringBuilder();
            mesh.vertices = Positions(6);
            mesh.subMeshCount = 3;
            mesh.SetTriangles(new int[] { 0, 1, 2 }, 0);
            mesh.SetTriangles(new int[] { 3, 4, 5 }, 1);
            mesh.SetIndices(new int[] { 0, 1, 2, 3 }, MeshTopology.Quads, 2);
            report.Append(mesh.GetTopology(2)).Append(' ').Append(mesh.GetIndices(2).Length).Append(' ').Append(mesh.GetTriangles(2).Length);
            report.Append(" all ").Append(mesh.triangles.Length);
            mesh.SetTriangles(new int[] { 5, 4, 3 }, 2);
            report.Append(" keep ").Append(mesh.subMeshCount);
            report.Append(" top ").Append((int)mesh.GetTopology(-1));
            mesh.triangles = new int[] { 0, 1, 2 };
            report.Append(" one ").Append(mesh.subMeshCount);
            report.Append(" shape ").Append(Raised(() => mesh.GetBlendShapeName(mesh.blendShapeCount)));
            report.Append(" index ").Append(mesh.GetBlendShapeIndex("none"));
            return report.ToString();
        }

        public static string VertexLimit(Mesh mesh)
        {
            mesh.vertices = Positions(65535);
            int accepted = mesh.vertexCount;
            mesh.vertices = Positions(65536);
            return accepted + " " + mesh.vertexCount;
        }

        public static string NegativeSubMeshCount(Mesh mesh)
        {
            return Raised(() => mesh.subMeshCount = -1);
        }

        public static string Skin(Mesh mesh)
        {
            mesh.vertices = Positions(3);
            BoneWeight a = new BoneWeight();
            a.weight0 = 1f;
            a.boneIndex0 = 3;
            BoneWeight b = new BoneWeight();
            b.weight0 = 0.25f;
            b.weight1 = 0.75f;
            b.boneIndex1 = 1;
            mesh.boneWeights = new BoneWeight[] { a, b, a };
            mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.identity };
            BoneWeight[] back = mesh.boneWeights;
            return back.Length + " " + back[0].boneIndex0 + " " + back[1].weight1 + " " + back[1].boneIndex1 + " " + mesh.bindposes.Length + " " + mesh.bindposes[1].m33;
        }

        // Merges two quads, the second moved by 10 along x, and a record without a mesh.
        public static string Combine(Mesh first, Mesh second, Mesh target)
        {
            CombineInstance[] combine = new CombineInstance[3];
            combine[0].mesh = first;
            combine[0].transform = Matrix4x4.identity;
            combine[1].mesh = null;
            combine[1].transform = Matrix4x4.identity;
            combine[2].mesh = second;
            combine[2].transform = Matrix4x4.TRS(new Vector3(10, 0, 0), Quaternion.identity, Vector3.one);
            target.CombineMeshes(combine);
            return target.vertexCount + " " + target.subMeshCount + " " + target.vertices[5].x + " " + target.triangles.Length;
        }

        public static string CombineInstanceOf(Mesh mesh)
        {
            CombineInstance instance = new CombineInstance();
            instance.mesh = mesh;
            bool stored = instance.mesh == mesh;
            RivizAdudiv.Object.DestroyImmediate(mesh);
            instance.mesh = mesh;
            return stored + " " + (instance.mesh == null) + " " + ((object)instance.mesh == null);
        }

        public static string FilterInstances(MeshFilter filter)
        {
            Mesh first = filter.mesh;
            Mesh second = filter.mesh;
            return first.name + "|" + object.ReferenceEquals(first, second) + "|" + (filter.sharedMesh == first);
        }

        public static string RendererMaterials(Renderer renderer, Material shared)
        {
            StringBuilder report = new StringBuilder();
            report.Append(renderer.sharedMaterial == null ? "none" : "some");
            Material instance = renderer.material;
            report.Append('|').Append(instance.name).Append('|').Append(object.ReferenceEquals(instance, renderer.material));
            report.Append('|').Append(renderer.sharedMaterial == instance);
            renderer.sharedMaterial = shared;
            report.Append('|').Append(renderer.sharedMaterial == shared).Append('|').Append(renderer.sharedMaterials.Length);
            Material own = renderer.material;
            report.Append('|').Append(own.name).Append('|').Append(own == shared).Append('|').Append(renderer.materials.Length);
            renderer.materials = new Material[0];
            report.Append('|').Append(renderer.sharedMaterials.Length).Append('|').Append(renderer.sharedMaterial == null);
            report.Append('|').Append(Raised(() => renderer.materials = null));
            renderer.sharedMaterials = new Material[] { shared, null };
            report.Append('|').Append(renderer.sharedMaterials.Length).Append('|').Append(renderer.sharedMaterials[1] == null);
            return report.ToString();
        }

        public static string RendererFields(Renderer renderer, MaterialPropertyBlock block)
        {
            StringBuilder report = new StringBuilder();
            renderer.sortingOrder = 70000;
            report.Append(renderer.sortingOrder);
            renderer.sortingLayerName = "No Such Layer";
            report.Append('|').Append(renderer.sortingLayerID).Append('|').Append(renderer.sortingLayerName.Length);
            renderer.lightmapIndex = 255;
            report.Append('|').Append(renderer.lightmapIndex);
            renderer.lightmapIndex = 3;
            report.Append('|').Append(renderer.lightmapIndex);
            renderer.lightmapIndex = -1;
            report.Append('|').Append(renderer.lightmapIndex);
            renderer.lightmapIndex = 300;
            report.Append('|').Append(renderer.lightmapIndex);
            renderer.lightmapTilingOffset = new Vector4(2, 3, 4, 5);
            report.Append('|').Append(renderer.lightmapTilingOffset.w);
            renderer.castShadows = false;
            renderer.receiveShadows = true;
            report.Append('|').Append(renderer.castShadows).Append(',').Append(renderer.receiveShadows);
            report.Append('|').Append(Raised(() => renderer.GetPropertyBlock(null)));
            renderer.SetPropertyBlock(null);
            renderer.SetPropertyBlock(block);
            renderer.GetPropertyBlock(block);
            report.Append('|').Append(renderer.isPartOfStaticBatch).Append(',').Append(renderer.staticBatchIndex);
            renderer.SetSubsetIndex(-1, 4);
            report.Append('|').Append(renderer.sharedMaterials.Length);
            return report.ToString();
        }

        public static string BoundsOf(Renderer renderer)
        {
            Bounds bounds = renderer.bounds;
            return bounds.center.x + "," + bounds.center.y + "," + bounds.extents.x + "," + bounds.extents.z;
        }

        public static void Render(Renderer renderer, int material)
        {
            renderer.Render(material);
        }

        public static string Text(TextMesh text)
        {
            text.color = new Color(2f, -1f, float.NaN, 0.5f);
            Color color = text.color;
            Font first = text.font;
            Font second = text.font;
            text.text = "Town";
            text.anchor = TextAnchor.LowerRight;
            text.alignment = TextAlignment.Center;
            text.fontSize = 14;
            text.characterSize = 0.5f;
            return color.r + "," + color.g + "," + color.b + "," + color.a + "|" + (first != null ? first.name : "null") + "|"
                + object.ReferenceEquals(first, second) + "|" + text.text + "|" + text.anchor + "|" + text.alignment + "|" + text.fontSize + "|" + text.characterSize;
        }

        public static void Line(LineRenderer line)
        {
            line.useWorldSpace = false;
            line.SetVertexCount(-1);
            line.SetVertexCount(2);
            line.SetPosition(0, new Vector3(-1, 0, 0));
            line.SetPosition(1, new Vector3(1, 0, 0));
            line.SetPosition(2, new Vector3(5, 5, 5));
            line.SetWidth(0.5f, 0.25f);
            line.SetColors(new Color(2f, 0f, 0f, 1f), new Color(0f, 0f, 1f, 0.5f));
        }

        public static string Trail(TrailRenderer trail)
        {
            trail.time = 2.5f;
            trail.startWidth = 1.5f;
            trail.endWidth = 0.5f;
            trail.autodestruct = true;
            return trail.time + " " + trail.startWidth + " " + trail.endWidth + " " + trail.autodestruct;
        }

        public static string Skinned(SkinnedMeshRenderer skin, Transform bone, Mesh mesh)
        {
            StringBuilder report = new StringBuilder();
            skin.bones = new Transform[] { bone, null };
            Transform[] bones = skin.bones;
            report.Append(bones.Length).Append(' ').Append(bones[0] == bone).Append(' ').Append(bones[1] == null);
            skin.bones = null;
            report.Append(' ').Append(skin.bones.Length);
            skin.rootBone = bone;
            report.Append(' ').Append(skin.rootBone == bone);
            skin.quality = SkinQuality.Bone2;
            report.Append(' ').Append(skin.quality);
            skin.sharedMesh = mesh;
            report.Append(' ').Append(skin.sharedMesh == mesh);
            skin.updateWhenOffscreen = true;
            report.Append(' ').Append(skin.updateWhenOffscreen);
            skin.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
            report.Append(' ').Append(skin.localBounds.center.y).Append(',').Append(skin.localBounds.extents.z);
            report.Append(' ').Append(skin.GetBlendShapeWeight(7));
            report.Append(' ').Append(Raised(() => skin.BakeMesh(null)));
            return report.ToString();
        }

        public static string BoneWeights()
        {
            BoneWeight zero = new BoneWeight();
            BoneWeight indices = new BoneWeight();
            indices.boneIndex0 = 1;
            indices.boneIndex1 = 2;
            indices.boneIndex2 = 3;
            indices.boneIndex3 = 4;
            BoneWeight w0 = new BoneWeight();
            w0.weight0 = 1f;
            BoneWeight w2 = new BoneWeight();
            w2.weight2 = -1f;
            BoneWeight near = w0;
            near.weight1 = 1e-6f;
            BoneWeight otherBone = w0;
            otherBone.boneIndex3 = 1;
            return zero.GetHashCode() + " " + indices.GetHashCode() + " " + w0.GetHashCode() + " " + w2.GetHashCode()
                + " " + (near == w0) + " " + near.Equals(w0) + " " + w0.Equals(w0) + " " + (otherBone == w0) + " " + (near != w0)
                + " " + zero.Equals(new Vector4(0, 0, 0, 0)) + " " + zero.Equals(null);
        }
        // The engine's batching combiner, which the public combine forms forward to.
        static System.Reflection.MethodInfo Combiner(params Type[] parameters)
        {
            Type combiner = typeof(Mesh).Assembly.GetType("RivizAdudiv.StaticBatchingCombiner");
            return combiner.GetMethod("Combine", System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static, null, parameters, null);
        }

        public static void StaticCombine(GameObject[] gameObjects, GameObject root)
        {
            Combiner(typeof(GameObject[]), typeof(GameObject)).Invoke(null, new object[] { gameObjects, root });
        }

        public static void StaticCombineUnder(GameObject root, bool onlyStaticBatchable)
        {
            Combiner(typeof(GameObject), typeof(bool)).Invoke(null, new object[] { root, onlyStaticBatchable });
        }

        public static string BatchState(GameObject gameObject)
        {
            MeshFilter filter = (MeshFilter)gameObject.GetComponent(typeof(MeshFilter));
            Renderer renderer = gameObject.renderer;
            return filter.sharedMesh.name + "|" + renderer.staticBatchIndex + "|" + renderer.isPartOfStaticBatch + "|" + renderer.sharedMaterials.Length;
        }
    }
}
