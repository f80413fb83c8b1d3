using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Holds the mesh its game object shows. `mesh` makes the filter a mesh of its own on first use.
    public sealed class MeshFilter : Component
    {
        public extern Mesh mesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
