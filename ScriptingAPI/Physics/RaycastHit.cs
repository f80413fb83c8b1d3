using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What a single-hit query found. The native side fills the record in place; the field order
    // is the one it reads from the runtime.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
        Vector3 m_Point;
        Vector3 m_Normal;
        int m_FaceID;
        float m_Distance;
        // The second and third barycentric weights of the point in the hit triangle.
        Vector2 m_UV;
        Collider m_Collider;

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int triangleIndex { get { return m_FaceID; } }

        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.x, value.y); }
        }

        public Collider collider { get { return m_Collider; } }

        public Rigidbody rigidbody { get { return collider != null ? collider.attachedRigidbody : null; } }

        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                if (collider != null)
                    return collider.transform;
                return null;
            }
        }

        public Vector2 textureCoord { get { return CalculateRaycastTexCoord(collider, m_UV, m_Point, m_FaceID, 0); } }
        public Vector2 textureCoord2 { get { return CalculateRaycastTexCoord(collider, m_UV, m_Point, m_FaceID, 1); } }
        // The older name of textureCoord2.
        public Vector2 textureCoord1 { get { return CalculateRaycastTexCoord(collider, m_UV, m_Point, m_FaceID, 1); } }

        // A null collider fails in its renderer accessor, before the native side is asked.
        public Vector2 lightmapCoord
        {
            get
            {
                Vector2 coord = CalculateRaycastTexCoord(collider, m_UV, m_Point, m_FaceID, 1);
                Renderer renderer = collider.renderer;
                if (renderer != null)
                {
                    Vector4 tilingOffset = renderer.lightmapTilingOffset;
                    coord.x = coord.x * tilingOffset.x + tilingOffset.z;
                    coord.y = coord.y * tilingOffset.y + tilingOffset.w;
                }
                return coord;
            }
        }

        static Vector2 CalculateRaycastTexCoord(Collider collider, Vector2 uv, Vector3 point, int face, int textcoord)
        {
            return INTERNAL_CALL_CalculateRaycastTexCoord(collider, ref uv, ref point, face, textcoord);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_CalculateRaycastTexCoord(Collider collider, ref Vector2 uv, ref Vector3 point, int face, int textcoord);
    }
}
