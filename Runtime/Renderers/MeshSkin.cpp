// Mesh: bone weights, bind poses and the skin caches made from them.
#include "Runtime/Renderers/Mesh.h"

#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Renderers/MeshInternal.h"

// ---------------------------------------------------------------------------------------------
// Skin

void Mesh::ClearSkinCaches()
{
    // GetSkinInfluences and GetBoneBounds recognise a filled cache by its size alone, so new
    // influences of the same count would go unnoticed unless the arrays are emptied here. The -1
    // tells GetHighestBoneIndex to scan again.
    m_CachedBonesAABB.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

// Scans on the first call and keeps the result until ClearSkinCaches. All four slots of a vertex
// count, even those with zero weight, and a mesh without a skin gives 0. An index of -1 is read as
// 4294967295.
uint32_t Mesh::GetHighestBoneIndex()
{
    if (m_MaxBoneIndex < 0)
    {
        // Unsigned, so that a negative index from a file counts as beyond every bone.
        uint32_t highest = 0;
        for (const BoneInfluence& influence : m_Skin)
            for (int k = 0; k < 4; ++k)
                highest = std::max(highest, (uint32_t)influence.boneIndex[k]);
        m_MaxBoneIndex = highest;
    }
    return (uint32_t)m_MaxBoneIndex;
}

// The element type behind the pointer depends on the argument: BoneInfluence for 4, BoneInfluence2
// for 2 and a bare bone index for 1. Null means no skin or another count. The memory belongs to
// the mesh, so callers must not keep the pointer across a change of skin.
const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4:
            return m_Skin.data();
        case 2:
            if (m_CachedSkin2.size() != m_Skin.size())
            {
                m_CachedSkin2.resize_uninitialized(m_Skin.size());
                for (uint32_t v = 0; v < m_Skin.size(); ++v)
                {
                    const BoneInfluence& in = m_Skin[v];
                    BoneInfluence2& out = m_CachedSkin2[v];
                    // Dropping slots 2 and 3 loses their share, so the remaining two are scaled to
                    // sum to 1: weights 0.4, 0.4, 0.1, 0.1 become 0.5 and 0.5. The slots are taken
                    // as they stand, without a search for the heaviest.
                    const float sum = in.weight[0] + in.weight[1];
                    // Two zero weights would divide 0 by 0: the first bone takes the vertex.
                    if (sum > 0.0f)
                    {
                        out.weight[0] = in.weight[0] / sum;
                        out.weight[1] = in.weight[1] / sum;
                    }
                    else
                    {
                        out.weight[0] = 1.0f;
                        out.weight[1] = 0.0f;
                    }
                    out.boneIndex[0] = in.boneIndex[0];
                    out.boneIndex[1] = in.boneIndex[1];
                }
            }
            return m_CachedSkin2.data();
        case 1:
            // The one-bone form keeps no weight: the bone in slot 0 moves the vertex entirely.
            if (m_CachedSkin1.size() != m_Skin.size())
            {
                m_CachedSkin1.resize_uninitialized(m_Skin.size());
                for (uint32_t v = 0; v < m_Skin.size(); ++v)
                    m_CachedSkin1[v] = m_Skin[v].boneIndex[0];
            }
            return m_CachedSkin1.data();
        default:
            return nullptr;
    }
}

// Builds one box per bind pose around the vertices that bone influences, each vertex first being
// transformed by that bone's bind pose. The result is cached, and a bone that moves no vertex
// keeps a default box.
const dynamic_array<BoneBoundsBox>& Mesh::GetBoneBounds()
{
    const uint32_t boneCount = m_BindPose.size();
    if (m_CachedBonesAABB.size() == boneCount)
        return m_CachedBonesAABB;
    // Done before the checks below, so that even an early return hands out one box per bone.
    m_CachedBonesAABB.resize_initialized(boneCount, BoneBoundsBox());

    const uint32_t vertexCount = GetVertexCount();
    const StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    if (positions.pointer == nullptr || m_Skin.size() != vertexCount)
        return m_CachedBonesAABB;

    dynamic_array<Vector3f> low(kMemTempAlloc);
    dynamic_array<Vector3f> high(kMemTempAlloc);
    // With blend shapes a vertex has a span instead of a point. A base x of 1 with deltas of +2
    // and -3 gives a low of -2 and a high of 3.
    const bool shapes = !m_Shapes.vertices.empty();
    if (shapes)
    {
        low.resize_uninitialized(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
            low[v] = MeshInternal::ReadVector3(positions, v);
        high = low;
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            // An index beyond the vertices would write outside low and high.
            if (shape.index >= vertexCount)
                continue;
            const Vector3f p = MeshInternal::ReadVector3(positions, shape.index) + shape.vertex;
            Vector3f& lo = low[shape.index];
            Vector3f& hi = high[shape.index];
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int k = 0; k < 4; ++k)
        {
            const int bone = influence.boneIndex[k];
            // Written as a negated comparison so that a NaN weight is skipped too. The sign is
            // tested before the cast, which would turn a negative index into a huge one.
            if (!(influence.weight[k] > 0.0f) || bone < 0 || (uint32_t)bone >= boneCount)
                continue;
            const Matrix4x4f& pose = m_BindPose[bone];
            if (shapes)
            {
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(low[v]));
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(high[v]));
            }
            else
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(MeshInternal::ReadVector3(positions, v)));
        }
    }
    return m_CachedBonesAABB;
}

// A count of 0 removes the skin; any other count must equal the vertex count. A refused call
// leaves m_Skin untouched and costs only the caches, which are rebuilt on demand.
bool Mesh::SetBoneWeights(const BoneInfluence* influences, uint32_t count)
{
    WaitOnCPUFence();
    ClearSkinCaches();
    if (count != 0 && count != GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    // A null pointer with a matching count falls through to the other branch and removes the skin.
    if (count != 0 && influences != nullptr)
    {
        m_Skin.assign(influences, influences + count);
        SendToMessageUsers(kOnDidModifyMesh);
    }
    else
        m_Skin.clear();
    // The skin decides between the one-stream and the two-stream layout.
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    return true;
}

// The number of matrices is what GetBoneBounds takes as the bone count; influences naming a bone
// beyond it are passed over there.
void Mesh::SetBindposes(const Matrix4x4f* matrices, uint32_t count)
{
    if (matrices == nullptr || count == 0)
        m_BindPose.clear();
    else
        m_BindPose.assign(matrices, matrices + count);
}
