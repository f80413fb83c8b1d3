/*
 * Joins one sub-mesh of several meshes into a destination mesh in two passes, vertices first and
 * indices second. CombineMeshes checks the inputs before it changes anything, then runs both
 * passes and refreshes bounds and streams. The vertex pass decides which channels the result
 * needs, fills in defaults for absent ones and shifts bone indices when there is skin. The index
 * pass must follow, since its indices refer to the vertices just laid out. Both passes advance by
 * a source mesh's full vertex count, and that agreement keeps the indices on their own vertices.
 */
#include "Runtime/Renderers/MeshCombiner.h"
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Renderers/Mesh.h"

namespace MeshCombinerDetail
{
    // The counting, copying and skin loops of the vertex pass all ask this, so they skip the same
    // instances and their running offsets agree. The sign test stands before the cast, which would
    // turn -1 into 4294967295.
    bool IsValid(const CombineInstance& instance)
    {
        return instance.mesh != nullptr && instance.mesh->GetVertexData().GetDataPtr() != nullptr && instance.subMeshIndex >= 0 &&
               (uint32_t)instance.subMeshIndex < instance.mesh->GetSubMeshCount();
    }

    bool IsIdentityTiling(const Vector4f& tiling)
    {
        return tiling == Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }

    template<class T>
    void Write(const VertexData& data, int channel, uint32_t vertex, const T& value)
    {
        uint8_t* at = data.GetChannelBegin(channel);
        if (at != nullptr)
            std::memcpy(at + (size_t)vertex * data.GetChannelStride(channel), &value, sizeof(T));
    }

    // Has no null check, unlike Write: callers ask Has first. memcpy puts up with addresses that
    // are not aligned for T.
    template<class T>
    T Read(const VertexData& data, int channel, uint32_t vertex)
    {
        T value;
        std::memcpy(static_cast<void*>(&value), data.GetChannelBegin(channel) + (size_t)vertex * data.GetChannelStride(channel), sizeof(T));
        return value;
    }

    // Whether the source holds the channel as floats (or colours) the combiner can read.
    bool Has(const Mesh& mesh, int channel)
    {
        const VertexData& data = mesh.GetVertexData();
        if (!data.HasChannel(channel))
            return false;
        const ChannelInfo& info = data.GetChannel(channel);
        // A channel in another format counts as absent, so the instance gets the default value
        // rather than misread bytes.
        return channel == kChannelColor ? info.format == kChannelFormatColor : info.format == kChannelFormatFloat;
    }

    struct NormalTransform
    {
        Matrix4x4f matrix;
        bool renormalise;
    };

    NormalTransform NormalTransformOf(const Matrix4x4f& transform)
    {
        NormalTransform out;
        float scale = 1.0f;
        const int kind = ClassifyMatrixScale(transform, 1e-5f, scale);
        // Kind 2 takes the inverse transpose, which keeps normals perpendicular to their surface
        // under uneven scale. That changes lengths, hence the flag: with x scaled by 2, (0.6, 0.8,
        // 0) becomes (0.3, 0.8, 0) before it is normalised.
        if (kind == 2)
        {
            InvertMatrix4x4General3D(transform, out.matrix);
            out.matrix.Transpose();
            out.renormalise = true;
            return out;
        }
        out.matrix = transform;
        // Here one factor undoes the scale: at scale 2 the 3x3 part is multiplied by 0.5, so no
        // square root per vertex is needed. A zero scale would divide by zero, so the factor is
        // then 1.
        const float inverse = scale != 0.0f ? 1.0f / scale : 1.0f;
        for (int column = 0; column < 3; column++)
        {
            for (int row = 0; row < 3; row++)
                out.matrix.Get(row, column) *= inverse;
        }
        out.renormalise = false;
        return out;
    }

    Vector3f TransformDirection(const NormalTransform& normal, const Vector3f& v)
    {
        Vector3f result = normal.matrix.MultiplyVector3(v);
        if (normal.renormalise)
        {
            const float length = Magnitude(result);
            // A zero vector stays zero instead of becoming NaN.
            if (length > 0.0f)
                result = result / length;
        }
        return result;
    }
}

bool CombineMeshes(const CombineInstance* instances, int count, Mesh& destination, bool mergeSubMeshes, bool useMatrices)
{
    if (!destination.IsReadable())
    {
        ErrorStringObject(Format("Cannot combine into mesh that does not allow access: %s", destination.GetName()), destination.GetInstanceID());
        return false;
    }
    // A null mesh or a bad sub-mesh index gives a warning and the instance is left out later; an
    // unreadable mesh, or the destination itself, ends the call.
    for (int i = 0; i < count; i++)
    {
        const CombineInstance& instance = instances[i];
        if (instance.mesh == nullptr)
        {
            WarningString(Format("Combine mesh instance %zu is null.", (size_t)i));
            continue;
        }
        if (instance.subMeshIndex < 0 || (uint32_t)instance.subMeshIndex >= instance.mesh->GetSubMeshCount())
            WarningStringObject(Format("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex, instance.mesh->GetName()),
                                instance.mesh->GetInstanceID());
        if (!instance.mesh->IsReadable())
        {
            ErrorStringObject(Format("Cannot combine mesh that does not allow access: %s", instance.mesh->GetName()), instance.mesh->GetInstanceID());
            return false;
        }
        // Clearing the destination would erase this input before it could be read.
        if (instance.mesh == &destination)
        {
            ErrorStringObject(Format("Cannot combine into a mesh that is also in the CombineInstances input: %s", destination.GetName()),
                              destination.GetInstanceID());
            return false;
        }
    }
    const core::string name(destination.GetName());
    if (!CombineMeshVertices(instances, count, name.c_str(), destination, useMatrices))
        return false;
    // The last argument makes the index pass count offsets itself, in step with the vertex pass,
    // and ignore the instances' vertexOffset.
    CombineMeshIndices(instances, count, destination, mergeSubMeshes, false);
    destination.RecalculateBounds();
    destination.RelayoutStreams();
    return true;
}

// One loop settles size and channels, so the destination is resized once; the next fills it; a
// third runs for skin. A mesh used by two instances contributes its vertices twice, and vertices
// outside the chosen sub-mesh come along too, which keeps index offsets a plain sum.
bool CombineMeshVertices(const CombineInstance* instances, int count, const char* name, Mesh& destination, bool useTransforms)
{
    using namespace MeshCombinerDetail;
    uint64_t total = 0;
    uint32_t channels = 1u << kChannelVertex;
    bool anySkin = false;
    uint32_t bindPoses = 0;
    for (int i = 0; i < count; i++)
    {
        if (!IsValid(instances[i]))
            continue;
        const Mesh& mesh = *instances[i].mesh;
        total += mesh.GetVertexCount();
        for (int c : { (int)kChannelNormal, (int)kChannelColor, (int)kChannelTexCoord0, (int)kChannelTangent })
        {
            if (Has(mesh, c))
                channels |= 1u << c;
        }
        // A tiling other than (1, 1, 0, 0) asks for second coordinates even if the mesh has none,
        // as they can be derived from the first set.
        if (Has(mesh, kChannelTexCoord1) || !IsIdentityTiling(instances[i].lightmapTilingOffset))
            channels |= 1u << kChannelTexCoord1;
        anySkin = anySkin || !mesh.GetSkin().empty();
        bindPoses += mesh.GetBindposes().size();
    }
    // Indices are 16 bits: more vertices would wrap them.
    if (total > Mesh::kMaxVertexCount)
    {
        ErrorStringObject(Format("Cannot combine meshes into %s: the result would have %llu vertices, more than %d.", name,
                                 (unsigned long long)total, (int)Mesh::kMaxVertexCount),
                          destination.GetInstanceID());
        return false;
    }
    const bool skinned = anySkin && bindPoses > 0;
    const uint32_t vertexCount = (uint32_t)total;

    destination.Clear(true);
    destination.ResizeVertices(vertexCount, channels);
    destination.SetName(name);
    const VertexData& out = destination.GetVertexData();

    uint32_t base = 0;
    for (int i = 0; i < count; i++)
    {
        const CombineInstance& instance = instances[i];
        if (!IsValid(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        const VertexData& in = mesh.GetVertexData();
        const uint32_t n = mesh.GetVertexCount();
        const NormalTransform normal = NormalTransformOf(instance.transform);
        const bool tiled = !IsIdentityTiling(instance.lightmapTilingOffset);
        const Vector4f& tiling = instance.lightmapTilingOffset;
        for (uint32_t v = 0; v < n; v++)
        {
            const uint32_t o = base + v;
            Vector3f position = Has(mesh, kChannelVertex) ? Read<Vector3f>(in, kChannelVertex, v) : Vector3f(0, 0, 0);
            Write(out, kChannelVertex, o, useTransforms ? instance.transform.MultiplyPoint3(position) : position);
            if (channels & (1u << kChannelNormal))
            {
                // The default is not transformed: a mesh without normals gets (0, 1, 0) whatever
                // its matrix.
                Vector3f n3 = Vector3f(0, 1, 0);
                if (Has(mesh, kChannelNormal))
                {
                    n3 = Read<Vector3f>(in, kChannelNormal, v);
                    if (useTransforms)
                        n3 = TransformDirection(normal, n3);
                }
                Write(out, kChannelNormal, o, n3);
            }
            if (channels & (1u << kChannelTangent))
            {
                Vector4f t = Vector4f(1, 0, 0, 1);
                if (Has(mesh, kChannelTangent))
                {
                    t = Read<Vector4f>(in, kChannelTangent, v);
                    // w holds the bitangent's sign, not a direction, and passes through unchanged.
                    if (useTransforms)
                        t = Vector4f(TransformDirection(normal, Vector3f(t.x, t.y, t.z)), t.w);
                }
                Write(out, kChannelTangent, o, t);
            }
            if (channels & (1u << kChannelTexCoord0))
                Write(out, kChannelTexCoord0, o, Has(mesh, kChannelTexCoord0) ? Read<Vector2f>(in, kChannelTexCoord0, v) : Vector2f(0, 0));
            if (channels & (1u << kChannelTexCoord1))
            {
                // The mesh's second set wins, then its first, then (0, 0). Tiling applies to real
                // coordinates but not to that default: (0.5, 1) under (2, 2, 0.5, 0) gives (0.5 *
                // 2 + 0.5, 1 * 2 + 0) = (1.5, 2).
                Vector2f uv(0, 0);
                if (Has(mesh, kChannelTexCoord1))
                    uv = Read<Vector2f>(in, kChannelTexCoord1, v);
                else if (Has(mesh, kChannelTexCoord0))
                    uv = Read<Vector2f>(in, kChannelTexCoord0, v);
                if (tiled && (Has(mesh, kChannelTexCoord1) || Has(mesh, kChannelTexCoord0)))
                    uv = Vector2f(uv.x * tiling.x + tiling.z, uv.y * tiling.y + tiling.w);
                Write(out, kChannelTexCoord1, o, uv);
            }
            if (channels & (1u << kChannelColor))
                Write(out, kChannelColor, o, Has(mesh, kChannelColor) ? Read<ColorRGBA32>(in, kChannelColor, v) : ColorRGBA32(255, 255, 255, 255));
        }
        base += n;
    }

    if (skinned)
    {
        std::vector<BoneInfluence> skin(vertexCount);
        // Vertices of instances without skin keep these zero weights.
        std::memset(static_cast<void*>(skin.data()), 0, sizeof(BoneInfluence) * vertexCount);
        std::vector<Matrix4x4f> poses;
        std::vector<uint32_t> hashes;
        uint32_t at = 0;
        int firstBone = 0;
        uint32_t rootHash = 0;
        bool rootTaken = false;
        for (int i = 0; i < count; i++)
        {
            if (!IsValid(instances[i]))
                continue;
            const Mesh& mesh = *instances[i].mesh;
            // The root comes from the first valid instance, even if that mesh has no skin.
            if (!rootTaken)
            {
                rootHash = mesh.GetRootBoneNameHash();
                rootTaken = true;
            }
            const dynamic_array<BoneInfluence>& source = mesh.GetSkin();
            for (uint32_t v = 0; v < source.size() && v < mesh.GetVertexCount(); v++)
            {
                BoneInfluence influence = source[v];
                // Poses are joined end to end, so bone indices move up by the number of poses
                // before them: bone 1 of a mesh that follows three poses becomes 4. Slots with
                // zero weight move too.
                for (int k = 0; k < 4; k++)
                    influence.boneIndex[k] += firstBone;
                skin[at + v] = influence;
            }
            const dynamic_array<Matrix4x4f>& sourcePoses = mesh.GetBindposes();
            poses.insert(poses.end(), sourcePoses.begin(), sourcePoses.end());
            const dynamic_array<uint32_t>& sourceHashes = mesh.GetBoneNameHashes();
            // Hashes run parallel to the poses. A mesh whose hash count differs gets zeros;
            // otherwise the hashes of later meshes would sit beside the wrong bones.
            if (sourceHashes.size() == sourcePoses.size())
                hashes.insert(hashes.end(), sourceHashes.begin(), sourceHashes.end());
            else
                hashes.insert(hashes.end(), sourcePoses.size(), 0u);
            firstBone += (int)sourcePoses.size();
            at += mesh.GetVertexCount();
        }
        destination.SetBoneWeights(skin.data(), vertexCount);
        destination.SetBindposes(poses.data(), (uint32_t)poses.size());
        destination.SetBoneNameHashes(hashes.data(), (uint32_t)hashes.size());
        destination.SetRootBoneNameHash(rootHash);
    }
    // Write went straight into the vertex memory, so the mesh has to be told which channels
    // changed.
    destination.SetChannelsDirty(channels, false);
    return true;
}

int AppendInstanceIndices(const CombineInstance& instance, bool useVertexOffsets, int& vertexOffset, dynamic_array<uint16_t>& output)
{
    const Mesh* mesh = instance.mesh;
    if (mesh == nullptr || instance.subMeshIndex < 0 || (uint32_t)instance.subMeshIndex >= mesh->GetSubMeshCount())
        return 0;
    const int base = useVertexOffsets ? instance.vertexOffset : vertexOffset;
    // An instance rejected above leaves the running offset alone, as the vertex pass skips it too.
    // The offset advances even when the instance's own vertexOffset is used.
    vertexOffset += (int)mesh->GetVertexCount();
    MeshIndices32 triangles(kMemTempAlloc);
    mesh->GetSubMeshTriangles(triangles, (uint32_t)instance.subMeshIndex);
    const Matrix4x4f& m = instance.transform;
    // Determinant of the upper 3x3 part, expanded along the first row. A negative value means the
    // matrix mirrors, which would turn triangles inside out. It is read from the transform even
    // when the vertices were copied without it.
    const float determinant = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                              m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                              m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    const uint32_t n = triangles.size();
    for (uint32_t i = 0; i < n; i++)
    {
        // Reading backwards flips the winding and also the triangle order: 0 1 2 3 4 5 becomes 5 4
        // 3 2 1 0. A zero determinant keeps the order.
        const uint32_t index = determinant >= 0.0f ? triangles[i] : triangles[n - 1 - i];
        output.push_back((uint16_t)(base + (int)index));
    }
    return (int)n;
}

// Needs the combined vertices in place, because SetIndices refuses indices past the vertex count.
// Merged, the lists follow one another in sub-mesh 0; otherwise sub-mesh i belongs to instance i,
// so null instances still take up a number.
void CombineMeshIndices(const CombineInstance* instances, int count, Mesh& destination, bool mergeSubMeshes, bool useVertexOffsets)
{
    dynamic_array<uint16_t> buffer(kMemTempAlloc);
    int vertexOffset = 0;
    if (mergeSubMeshes)
    {
        destination.SetSubMeshCount(1);
        for (int i = 0; i < count; i++)
        {
            if (instances[i].mesh != nullptr)
                AppendInstanceIndices(instances[i], useVertexOffsets, vertexOffset, buffer);
        }
        destination.SetIndices(buffer.data(), buffer.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        return;
    }
    destination.SetSubMeshCount((uint32_t)count);
    for (int i = 0; i < count; i++)
    {
        if (instances[i].mesh == nullptr)
            continue;
        // The buffer is reused; without clearing it, the indices of earlier instances would be
        // repeated in this sub-mesh.
        buffer.clear();
        AppendInstanceIndices(instances[i], useVertexOffsets, vertexOffset, buffer);
        destination.SetIndices(buffer.data(), buffer.size(), (uint32_t)i, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
}
