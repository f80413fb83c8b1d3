using System;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Graphics.DrawMesh as behaviour code calls it.
    public static class DrawMeshCalls
    {
        static Vector3 At(float z)
        {
            Vector3 position;
            position.x = 0.0f;
            position.y = 0.0f;
            position.z = z;
            return position;
        }

        // A quarter turn about y.
        static Quaternion Turned()
        {
            Quaternion rotation;
            rotation.x = 0.0f;
            rotation.y = 0.70710677f;
            rotation.z = 0.0f;
            rotation.w = 0.70710677f;
            return rotation;
        }

        static Matrix4x4 Translation(float z)
        {
            Matrix4x4 matrix = new Matrix4x4();
            matrix.m00 = 1.0f;
            matrix.m11 = 1.0f;
            matrix.m22 = 1.0f;
            matrix.m33 = 1.0f;
            matrix.m23 = z;
            return matrix;
        }

        static MaterialPropertyBlock Block(int nameID, float value)
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddFloat(nameID, value);
            return block;
        }

        // Each overload once: the position forms at z 1 to 5 on layers 1 to 5, the matrix forms
        // at z 6 to 10 on layers 6 to 10.
        public static void EveryForm(Mesh mesh, Material material, RivizAdudiv.Camera camera, int nameID)
        {
            Graphics.DrawMesh(mesh, At(1.0f), Turned(), material, 1);
            Graphics.DrawMesh(mesh, At(2.0f), Turned(), material, 2, camera);
            Graphics.DrawMesh(mesh, At(3.0f), Turned(), material, 3, camera, 1);
            Graphics.DrawMesh(mesh, At(4.0f), Turned(), material, 4, camera, 1, Block(nameID, 4.0f));
            Graphics.DrawMesh(mesh, At(5.0f), Turned(), material, 5, camera, 1, Block(nameID, 5.0f), false, true);
            Graphics.DrawMesh(mesh, Translation(6.0f), material, 6);
            Graphics.DrawMesh(mesh, Translation(7.0f), material, 7, camera);
            Graphics.DrawMesh(mesh, Translation(8.0f), material, 8, camera, 1);
            Graphics.DrawMesh(mesh, Translation(9.0f), material, 9, camera, 1, Block(nameID, 9.0f));
            Graphics.DrawMesh(mesh, Translation(10.0f), material, 10, camera, 1, Block(nameID, 10.0f), true, false);
        }

        public static void DrawAt(Mesh mesh, float z, int layer, RivizAdudiv.Camera camera, int submeshIndex)
        {
            Graphics.DrawMesh(mesh, Translation(z), null, layer, camera, submeshIndex);
        }

        // What its finalizer does, while the block is still reachable.
        static MaterialPropertyBlock Released(MaterialPropertyBlock block)
        {
            typeof(MaterialPropertyBlock).GetMethod("DestroyBlock", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(block, null);
            return block;
        }

        // A block whose native part is gone draws as one without a block.
        public static void DrawWithReleasedBlock(Mesh mesh, int nameID)
        {
            Graphics.DrawMesh(mesh, Translation(1.0f), null, 0, null, 0, Released(Block(nameID, 1.0f)));
        }

        public static string AddToReleasedBlock()
        {
            MaterialPropertyBlock block = Released(new MaterialPropertyBlock());
            try
            {
                block.AddFloat(0, 1.0f);
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }
    }

    // LODGroup calls, with what they raise as "<exception class>|<message>", or "none".
    public static class LODGroupCalls
    {
        static string Run(Action call)
        {
            try
            {
                call();
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        // Levels 0.6, 0.3 and 0.1 with one renderer each (null for none).
        public static string SetThreeLevels(LODGroup group, Renderer first, Renderer second, Renderer third)
        {
            LOD[] lods = new LOD[] {
                new LOD(0.6f, first != null ? new Renderer[] { first } : new Renderer[0]),
                new LOD(0.3f, second != null ? new Renderer[] { second } : null),
                new LOD(0.1f, new Renderer[] { third, null }),
            };
            return Run(() => group.SetLODS(lods));
        }

        // Heights separated by ';', without renderers; "null" passes no array.
        public static string SetHeights(LODGroup group, string heights)
        {
            LOD[] lods = null;
            if (heights != "null")
            {
                string[] parts = heights.Length > 0 ? heights.Split(';') : new string[0];
                lods = new LOD[parts.Length];
                for (int i = 0; i < parts.Length; i++)
                    lods[i] = new LOD(float.Parse(parts[i], CultureInfo.InvariantCulture), null);
            }
            return Run(() => group.SetLODS(lods));
        }

        public static string ForceLOD(LODGroup group, int index)
        {
            return Run(() => group.ForceLOD(index));
        }

        public static string SetSize(LODGroup group, float size)
        {
            return Run(() => group.size = size);
        }

        public static string SetEnabled(LODGroup group, bool enabled)
        {
            return Run(() => group.enabled = enabled);
        }

        public static string SetReferencePoint(LODGroup group, float x, float y, float z)
        {
            Vector3 point;
            point.x = x;
            point.y = y;
            point.z = z;
            return Run(() => group.localReferencePoint = point);
        }

        public static string RecalculateBounds(LODGroup group)
        {
            return Run(() => group.RecalculateBounds());
        }

        // "size|lodCount|enabled|x,y,z", or what reading raised.
        public static string Describe(LODGroup group)
        {
            string text = null;
            string raised = Run(() =>
            {
                Vector3 p = group.localReferencePoint;
                text = string.Format(CultureInfo.InvariantCulture, "{0}|{1}|{2}|{3},{4},{5}", group.size, group.lodCount, group.enabled, p.x, p.y, p.z);
            });
            return text != null ? text : raised;
        }
    }

    // Graphics.Blit and BlitMultiTap without a material.
    public static class BlitCalls
    {
        public static void WithoutMaterial()
        {
            Graphics.Blit(null, (Material)null, 0);
            Graphics.BlitMultiTap(null, null, null, new Vector2[1]);
        }
    }

    // Image effects of either stage, as the camera lists them.
    public class OpaqueEffect : MonoBehaviour
    {
        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { }
    }

    public class ToLowRangeEffect : MonoBehaviour
    {
        [ImageEffectTransformsToLDR]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { }
    }
}
