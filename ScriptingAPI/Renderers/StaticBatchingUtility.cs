using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Merges motionless objects that share materials into combined meshes.
    public sealed class StaticBatchingUtility
    {
        // Every suitable object under the root, or in the whole scene for a null root.
        public static void Combine(GameObject staticBatchRoot)
        {
            StaticBatchingCombiner.Combine(staticBatchRoot, false);
        }

        // The given objects, combined under the root.
        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            StaticBatchingCombiner.Combine(gos, staticBatchRoot);
        }

        // A new mesh named `meshName` holding every listed mesh's vertices, each moved by its matrix.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

        // One sub-mesh of the combined mesh per entry, its indices raised by the entry's offset;
        // the combined mesh is no longer readable afterwards.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, Mesh combinedMesh);
    }
}
