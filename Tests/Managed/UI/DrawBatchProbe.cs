using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // A draw batch on an object of its own, with the material "Widgets" of the shader named
    // by the test, filled with quads and described back through the scripting API.
    public static class DrawBatchProbe
    {
        static UIDrawBatch s_Batch;
        static int s_LastMesh;

        public static void Make(string shaderName)
        {
            GameObject holder = new GameObject("Batch");
            s_Batch = holder.AddComponent<UIDrawBatch>();
            Material material = new Material(Shader.Find(shaderName));
            material.name = "Widgets";
            s_Batch.SetMaterial(material);
        }

        // Buffers of the counts given (positions, texture coordinates, colours); normals and
        // tangents of the position count when asked. What the filter's mesh is afterwards.
        public static string Fill(int vertices, int texCoords, int colors, bool normals)
        {
            UIBufferList<Vector3> v = new UIBufferList<Vector3>();
            UIBufferList<Vector2> u = new UIBufferList<Vector2>();
            UIBufferList<Color32> c = new UIBufferList<Color32>();
            UIBufferList<Vector3> n = normals ? new UIBufferList<Vector3>() : null;
            UIBufferList<Vector4> t = normals ? new UIBufferList<Vector4>() : null;
            for (int i = 0; i < vertices; i++)
            {
                v.Add(new Vector3(i, i % 4, 0f));
                if (normals)
                {
                    n.Add(Vector3.back);
                    t.Add(new Vector4(1f, 0f, 0f, -1f));
                }
            }
            for (int i = 0; i < texCoords; i++)
                u.Add(new Vector2(i * 0.01f, 0f));
            for (int i = 0; i < colors; i++)
                c.Add(new Color32(255, 0, (byte)i, 255));
            s_Batch.Fill(v, n, t, u, c);
            return Describe();
        }

        // "name vertices same|other hideFlags triangles:... count" of the filter's mesh.
        static string Describe()
        {
            MeshFilter filter = s_Batch.GetComponent<MeshFilter>();
            Mesh mesh = filter != null ? filter.sharedMesh : null;
            if (mesh == null)
                return "no mesh";
            StringBuilder text = new StringBuilder();
            text.Append(mesh.name).Append(" | ").Append(mesh.vertexCount).Append(' ');
            text.Append(mesh.GetInstanceID() == s_LastMesh ? "same" : "other").Append(' ').Append((int)mesh.hideFlags);
            s_LastMesh = mesh.GetInstanceID();
            int[] triangles = mesh.triangles;
            text.Append(" triangles");
            for (int i = 0; i < triangles.Length && i < 12; i++)
                text.Append(' ').Append(triangles[i]);
            if (triangles.Length > 12)
                text.Append(" ... ").Append(triangles.Length);
            text.Append(" count ").Append(s_Batch.TriangleCount);
            text.Append(" normals ").Append(mesh.normals.Length).Append(" tangents ").Append(mesh.tangents.Length);
            return text.ToString();
        }

        public static void SetClip(int mode, float cx, float cy, float hx, float hy, float fx, float fy)
        {
            s_Batch.SetClipMode((UIDrawBatch.UIClipMode)mode);
            s_Batch.SetClipRange(new Vector4(cx, cy, hx, hy));
            s_Batch.SetClipFeather(new Vector2(fx, fy));
        }

        public static void SetDepthPass(bool on)
        {
            s_Batch.SetDepthPass(on);
        }

        public static void SetShaderName(string shaderName)
        {
            s_Batch.GetMaterial().shader = Shader.Find(shaderName);
        }

        // The pre-render step, as the engine sends it before drawing the renderer.
        public static void Render()
        {
            s_Batch.SendMessage("OnWillRenderObject", SendMessageOptions.DontRequireReceiver);
        }

        // The mode, then each of the renderer's materials: name, shader, and for a clipped copy
        // its offset, scale and sharpness.
        public static string Materials()
        {
            StringBuilder text = new StringBuilder();
            text.Append("mode ").Append((int)s_Batch.GetClipMode());
            MeshRenderer renderer = s_Batch.GetComponent<MeshRenderer>();
            if (renderer == null)
                return text.Append(" no renderer").ToString();
            foreach (Material m in renderer.sharedMaterials)
            {
                text.Append(" | ");
                if (m == null)
                {
                    text.Append("none");
                    continue;
                }
                text.Append(m == s_Batch.GetMaterial() ? "material" : "copy").Append(' ').Append(m.shader.name).Append(' ').Append((int)m.hideFlags);
                if (m != s_Batch.GetMaterial() && m.shader.name.Contains("Clip"))
                {
                    Vector2 offset = m.mainTextureOffset;
                    Vector2 scale = m.mainTextureScale;
                    Vector4 sharpness = m.GetVector("_ClipSharpness");
                    text.Append(" offset ").Append(Pair(offset.x, offset.y)).Append(" scale ").Append(Pair(scale.x, scale.y));
                    text.Append(" sharpness ").Append(Pair(sharpness.x, sharpness.y)).Append(',').Append(Pair(sharpness.z, sharpness.w));
                }
            }
            return text.ToString();
        }

        static string Pair(float a, float b)
        {
            return a.ToString("R") + "," + b.ToString("R");
        }

        // The meshes and materials marked as not saved (the batch's own) that exist.
        public static string Leftovers()
        {
            int meshes = 0;
            foreach (Object mesh in Resources.FindObjectsOfTypeAll(typeof(Mesh)))
                meshes += (int)mesh.hideFlags == 4 ? 1 : 0;
            int materials = 0;
            foreach (Object material in Resources.FindObjectsOfTypeAll(typeof(Material)))
                materials += (int)material.hideFlags == 4 ? 1 : 0;
            return meshes + " meshes " + materials + " private materials";
        }

        // Lists filled twice with the same count after a Clear: whether the second fill kept the
        // arrays the first one trimmed (nothing allocated), and the mesh's count.
        public static string RefillKeepsArrays()
        {
            UIBufferList<Vector3> v = new UIBufferList<Vector3>();
            UIBufferList<Vector2> u = new UIBufferList<Vector2>();
            UIBufferList<Color32> c = new UIBufferList<Color32>();
            object[] first = null;
            for (int pass = 0; pass < 2; pass++)
            {
                v.Clear();
                u.Clear();
                c.Clear();
                for (int i = 0; i < 40; i++)
                {
                    v.Add(new Vector3(i, 0f, 0f));
                    u.Add(Vector2.zero);
                    c.Add(new Color32(1, 2, 3, 4));
                }
                s_Batch.Fill(v, null, null, u, c);
                if (first == null)
                    first = new object[] { v.items, u.items, c.items };
            }
            bool kept = first[0] == (object)v.items && first[1] == (object)u.items && first[2] == (object)c.items;
            return kept + " " + v.items.Length + " " + s_Batch.GetComponent<MeshFilter>().sharedMesh.vertexCount;
        }

        public static void DestroyBatch()
        {
            Object.Destroy(s_Batch.gameObject);
        }
    }
}
