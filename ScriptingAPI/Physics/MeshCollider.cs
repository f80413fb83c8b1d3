using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A collider made from a mesh's triangles, or from their convex hull.
    public class MeshCollider : Collider
    {
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Mesh mesh
        {
            get { return sharedMesh; }
            set { sharedMesh = value; }
        }

        public extern bool convex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool smoothSphereCollisions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
