using System.Collections;
using System.Collections.Generic;

namespace RivizAdudiv
{
    // Orders game objects so that those sharing a material, then a lightmap, are neighbours.
    internal class StaticBatchingSortComparer : IComparer
    {
        public int Compare(object a, object b)
        {
            if (a == b)
                return 0;
            Renderer left = GetRenderer(a as GameObject);
            Renderer right = GetRenderer(b as GameObject);
            int order = GetMaterialId(left).CompareTo(GetMaterialId(right));
            if (order == 0)
                order = GetLightmapIndex(left).CompareTo(GetLightmapIndex(right));
            return order;
        }

        static int GetMaterialId(Renderer renderer)
        {
            if (renderer == null || renderer.sharedMaterial == null)
                return 0;
            return renderer.sharedMaterial.GetInstanceID();
        }

        static int GetLightmapIndex(Renderer renderer)
        {
            if (renderer == null)
                return -1;
            return renderer.lightmapIndex;
        }

        static Renderer GetRenderer(GameObject gameObject)
        {
            if (gameObject == null)
                return null;
            MeshFilter filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
            if (filter == null)
                return null;
            return filter.renderer;
        }
    }

    // Cuts the sorted objects into batches under the vertex limit of 16-bit indices and points each
    // batched object at its batch's combined mesh.
    internal class StaticBatchingCombiner
    {
        const int MaxVerticesInBatch = 64000;
        const string CombinedMeshPrefix = "Combined Mesh";

        public static void Combine(GameObject staticBatchRoot)
        {
            Combine(staticBatchRoot, false);
        }

        public static void Combine(GameObject staticBatchRoot, bool onlyStaticBatchable)
        {
            GameObject[] all = (GameObject[])Object.FindObjectsOfType(typeof(GameObject));
            List<GameObject> kept = new List<GameObject>();
            foreach (GameObject gameObject in all)
            {
                if (staticBatchRoot != null && !gameObject.transform.IsChildOf(staticBatchRoot.transform))
                    continue;
                if (onlyStaticBatchable && !gameObject.isStaticBatchable)
                    continue;
                kept.Add(gameObject);
            }
            Combine(kept.ToArray(), staticBatchRoot);
        }

        public static void Combine(GameObject[] gameObjects, GameObject staticBatchRoot)
        {
            System.Array.Sort(gameObjects, new StaticBatchingSortComparer());

            Matrix4x4 rootMatrix = Matrix4x4.identity;
            Transform rootTransform = null;
            if (staticBatchRoot != null)
            {
                rootTransform = staticBatchRoot.transform;
                rootMatrix = rootTransform.worldToLocalMatrix;
            }

            List<MeshSubsetCombineUtility.MeshInstance> meshes = new List<MeshSubsetCombineUtility.MeshInstance>();
            List<MeshSubsetCombineUtility.SubMeshInstance> subMeshes = new List<MeshSubsetCombineUtility.SubMeshInstance>();
            List<GameObject> owners = new List<GameObject>();
            int vertexTotal = 0;
            int batch = 0;

            foreach (GameObject gameObject in gameObjects)
            {
                MeshFilter filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    continue;
                Mesh mesh = filter.sharedMesh;
                if (mesh == null || !mesh.canAccess)
                    continue;
                Renderer renderer = filter.renderer;
                if (renderer == null || !renderer.enabled)
                    continue;
                if (renderer.staticBatchIndex != 0)
                    continue;

                int vertexCount = mesh.vertexCount;
                if (vertexTotal + vertexCount > MaxVerticesInBatch)
                {
                    MakeBatch(meshes, subMeshes, owners, rootTransform, batch);
                    batch++;
                    meshes.Clear();
                    subMeshes.Clear();
                    owners.Clear();
                    vertexTotal = 0;
                }

                MeshSubsetCombineUtility.MeshInstance instance = new MeshSubsetCombineUtility.MeshInstance();
                instance.meshInstanceID = mesh.GetInstanceID();
                instance.transform = rootMatrix * filter.transform.localToWorldMatrix;
                instance.lightmapTilingOffset = renderer.lightmapTilingOffset;
                meshes.Add(instance);

                Material[] materials = renderer.sharedMaterials;
                int subMeshCount = mesh.subMeshCount;
                if (materials.Length > subMeshCount)
                {
                    Debug.LogWarning("Mesh has more materials (" + materials.Length + ") than subsets (" + subMeshCount + ")");
                    Material[] trimmed = new Material[subMeshCount];
                    for (int i = 0; i < subMeshCount; i++)
                        trimmed[i] = materials[i];
                    renderer.sharedMaterials = trimmed;
                    materials = trimmed;
                }

                int used = System.Math.Min(materials.Length, subMeshCount);
                for (int m = 0; m < used; m++)
                {
                    MeshSubsetCombineUtility.SubMeshInstance subMesh = new MeshSubsetCombineUtility.SubMeshInstance();
                    subMesh.meshInstanceID = instance.meshInstanceID;
                    subMesh.vertexOffset = vertexTotal;
                    subMesh.gameObjectInstanceID = gameObject.GetInstanceID();
                    subMesh.subMeshIndex = m;
                    subMesh.transform = instance.transform;
                    subMeshes.Add(subMesh);
                    owners.Add(gameObject);
                }
                vertexTotal += vertexCount;
            }
            MakeBatch(meshes, subMeshes, owners, rootTransform, batch);
        }

        static void MakeBatch(List<MeshSubsetCombineUtility.MeshInstance> meshes, List<MeshSubsetCombineUtility.SubMeshInstance> subMeshes,
                              List<GameObject> owners, Transform rootTransform, int batch)
        {
            if (meshes.Count < 2)
                return;
            string name = CombinedMeshPrefix + " (root: " + (rootTransform != null ? rootTransform.name : "scene") + ")";
            if (batch > 0)
                name += " " + (batch + 1);

            Mesh combined = StaticBatchingUtility.InternalCombineVertices(meshes.ToArray(), name);
            StaticBatchingUtility.InternalCombineIndices(subMeshes.ToArray(), combined);

            for (int k = 0; k < subMeshes.Count; k++)
            {
                GameObject owner = owners[k];
                MeshFilter filter = (MeshFilter)owner.GetComponent(typeof(MeshFilter));
                filter.sharedMesh = combined;
                Renderer renderer = owner.renderer;
                renderer.SetSubsetIndex(subMeshes[k].subMeshIndex, k);
                renderer.staticBatchRootTransform = rootTransform;
                renderer.enabled = false;
                renderer.enabled = true;
            }
        }
    }
}
