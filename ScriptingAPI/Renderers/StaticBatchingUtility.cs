using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Merges motionless objects that share materials into combined meshes.
    public sealed class StaticBatchingUtility
    {
        // A new mesh named `meshName` holding every listed mesh's vertices, each moved by its matrix.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

        // One sub-mesh of the combined mesh per entry, its indices raised by the entry's offset;
        // the combined mesh is no longer readable afterwards.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, Mesh combinedMesh);
    }
}
