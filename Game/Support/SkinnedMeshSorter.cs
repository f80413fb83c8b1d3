using System;
using System.Collections.Generic;
using System.Linq;
using RivizAdudiv;

// Merges the skinned parts of a character (sharing one skeleton) into one skinned mesh with one
// material, the parts' triangles ordered by depth so the single draw keeps their order.
public class SkinnedMeshSorter : MonoBehaviour
{
    public class MeshInfo
    {
        public SkinnedMeshRenderer Renderer;
        public float DepthKey;
    }

    const string HiddenRootName = "sorter_parts";
    const string RendererSuffix = "_combined";
    const string MeshSuffix = "_merged";

    public MeshInfo[] parts;
    GameObject hiddenRoot;
    bool built;
    public int layer;
    Mesh mergedMesh;

    static Func<MeshInfo, float> s_KeyOf;

    public int Layer
    {
        get { return layer; }
        set { layer = value; }
    }

    void Awake()
    {
        transform.localEulerAngles = new Vector3(0f, 180f, 0f);
        built = false;
        hiddenRoot = new GameObject(HiddenRootName);
        hiddenRoot.transform.parent = transform;
        hiddenRoot.transform.localPosition = Vector3.zero;
        hiddenRoot.SetActive(false);
    }

    void Start()
    {
        Build();
    }

    public void Build()
    {
        if (built)
            return;
        built = true;
        SkinnedMeshRenderer[] found = GetComponentsInChildren<SkinnedMeshRenderer>();
        if (found.Length < 2)
            return;
        parts = new MeshInfo[found.Length];
        for (int i = 0; i < found.Length; i++)
        {
            SkinnedMeshRenderer r = found[i];
            parts[i] = new MeshInfo { Renderer = r };
            r.enabled = false;
            // A part on the root itself stays where it is: the root cannot go under its own child.
            if (r.gameObject == gameObject)
                continue;
            r.gameObject.SetActive(false);
            r.transform.parent = hiddenRoot.transform;
        }
        SkinnedMeshRenderer combined = Combine();
        if (combined != null)
        {
            Vector3 p = transform.localPosition;
            transform.localPosition = new Vector3(p.x, p.y, combined.localBounds.center.z);
        }
    }

    static float DeepestVertexKey(MeshInfo part, float key)
    {
        Mesh mesh = part.Renderer != null ? part.Renderer.sharedMesh : null;
        Vector3[] vertices = mesh != null ? mesh.vertices : null;
        if (vertices == null || vertices.Length == 0)
            return key;
        Vector3 deepest = new Vector3(0f, 0f, -99999.9f);
        foreach (Vector3 v in vertices)
            if (v.z > deepest.z)
                deepest = v;
        float sum = 0f;
        int count = 0;
        Transform[] bones = part.Renderer.bones;
        if (bones != null)
        {
            foreach (Transform bone in bones)
            {
                if (bone == null)
                    continue;
                sum += bone.localToWorldMatrix.MultiplyPoint(deepest).z;
                count++;
            }
        }
        return count > 0 ? sum / count : sum;
    }

    // Builds a fresh merged mesh from the collected parts; the combined renderer, or null when
    // nothing was collected.
    public SkinnedMeshRenderer Combine()
    {
        if (parts == null)
            return null;
        foreach (MeshInfo part in parts)
            part.DepthKey = DeepestVertexKey(part, part.DepthKey);
        if (s_KeyOf == null)
            s_KeyOf = part => part.DepthKey;
        // LINQ's ordering is stable: equal keys keep their previous order.
        parts = parts.OrderByDescending(s_KeyOf).ToArray();

        SkinnedMeshRenderer combined = GetComponentsInChildren<SkinnedMeshRenderer>().FirstOrDefault(r => !parts.Any(p => p.Renderer == r));
        if (combined == null)
        {
            GameObject holder = new GameObject(name + RendererSuffix);
            holder.transform.parent = transform;
            holder.transform.localPosition = Vector3.zero;
            holder.transform.localEulerAngles = Vector3.zero;
            holder.layer = layer;
            combined = holder.AddComponent<SkinnedMeshRenderer>();
        }

        List<Vector3> vertices = new List<Vector3>();
        List<Vector2> uvs = new List<Vector2>();
        List<int> triangles = new List<int>();
        List<BoneWeight> weights = new List<BoneWeight>();
        List<Matrix4x4> bindposes = new List<Matrix4x4>();
        List<Transform> bones = new List<Transform>();
        foreach (MeshInfo part in parts)
        {
            Mesh mesh = part.Renderer != null ? part.Renderer.sharedMesh : null;
            if (mesh == null)
                continue;
            Vector3[] partVertices = mesh.vertices;
            Vector2[] partUvs = mesh.uv;
            BoneWeight[] partWeights = mesh.boneWeights;
            Matrix4x4[] partBindposes = mesh.bindposes;
            Transform[] partBones = part.Renderer.bones;
            int offset = vertices.Count;
            foreach (int index in mesh.triangles)
                triangles.Add(index + offset);
            for (int i = 0; i < partVertices.Length; i++)
            {
                BoneWeight w = partWeights != null && i < partWeights.Length ? partWeights[i] : new BoneWeight();
                if (w.weight0 > 0f) w.boneIndex0 = Remap(w.boneIndex0, partBones, partBindposes, bones, bindposes);
                if (w.weight1 > 0f) w.boneIndex1 = Remap(w.boneIndex1, partBones, partBindposes, bones, bindposes);
                if (w.weight2 > 0f) w.boneIndex2 = Remap(w.boneIndex2, partBones, partBindposes, bones, bindposes);
                if (w.weight3 > 0f) w.boneIndex3 = Remap(w.boneIndex3, partBones, partBindposes, bones, bindposes);
                weights.Add(w);
                uvs.Add(partUvs != null && i < partUvs.Length ? partUvs[i] : Vector2.zero);
            }
            vertices.AddRange(partVertices);
        }

        if (mergedMesh != null)
            Destroy(mergedMesh);
        mergedMesh = new Mesh();
        mergedMesh.name = name + MeshSuffix;
        mergedMesh.vertices = vertices.ToArray();
        mergedMesh.uv = uvs.ToArray();
        mergedMesh.triangles = triangles.ToArray();
        mergedMesh.boneWeights = weights.ToArray();
        mergedMesh.bindposes = bindposes.ToArray();
        combined.sharedMesh = mergedMesh;
        combined.sharedMaterial = parts[0].Renderer != null ? parts[0].Renderer.sharedMaterial : null;
        combined.bones = bones.ToArray();
        combined.castShadows = false;
        combined.receiveShadows = false;
        return combined;
    }

    // An influence's bone in the merged list; one the part does not have stays as it was.
    static int Remap(int index, Transform[] partBones, Matrix4x4[] partBindposes, List<Transform> bones, List<Matrix4x4> bindposes)
    {
        if (partBones == null || index < 0 || index >= partBones.Length || partBones[index] == null)
            return index;
        Matrix4x4 bind = partBindposes != null && index < partBindposes.Length ? partBindposes[index] : Matrix4x4.identity;
        return FindOrAddBone(bindposes, partBones[index], bones, bind);
    }

    // Bones are shared between parts by name; the first part that brought one gives its bind pose.
    public static int FindOrAddBone(List<Matrix4x4> bindposes, Transform bone, List<Transform> bones, Matrix4x4 bindpose)
    {
        for (int i = 0; i < bones.Count; i++)
            if (bones[i].name == bone.name)
                return i;
        bones.Add(bone);
        bindposes.Add(bindpose);
        return bones.Count - 1;
    }
}
