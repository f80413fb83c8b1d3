using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // One source of Mesh.CombineMeshes: a sub-mesh of a mesh placed by a matrix. The mesh is kept
    // as its instance ID, so the record crosses to the engine whole.
    [StructLayout(LayoutKind.Sequential)]
    public struct CombineInstance
    {
        int m_MeshInstanceID;
        int m_SubMeshIndex;
        Matrix4x4 m_Transform;

        public Mesh mesh
        {
            get { return InternalGetMesh(m_MeshInstanceID); }
            set { m_MeshInstanceID = value != null ? value.GetInstanceID() : 0; }
        }

        public int subMeshIndex { get { return m_SubMeshIndex; } set { m_SubMeshIndex = value; } }
        public Matrix4x4 transform { get { return m_Transform; } set { m_Transform = value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Mesh InternalGetMesh(int instanceID);
    }
}
