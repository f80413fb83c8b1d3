// Mesh: the GPU buffers, updated from the channels the renderers ask for.
#include "Runtime/Renderers/Mesh.h"

#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Renderers/MeshInternal.h"

// ---------------------------------------------------------------------------------------------
// GPU buffers

VBO* Mesh::GetUpdatedVBO(uint32_t channels)
{
    // A request for no channels counts as one for positions, so a caller always asks for at least
    // one.
    if (channels == 0)
        channels = MeshInternal::kPositionBit;
    // The CPU copy may be gone: the device's copy is all there is.
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO;
    // A lost buffer no longer holds its vertices. Marking them dirty makes the test below send
    // them again, even when no new channel is asked for.
    if (m_IsDynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    // The mask leaves the channels asked for but not yet uploaded. With 0x09 in the buffer, asking
    // for 0x01 leaves 0 and uploads nothing, while asking for 0x11 leaves 0x10 and does.
    if ((channels & ~m_ChannelsInVBO) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVBO(channels);
    return m_VBO;
}

void Mesh::UpdateVBO(uint32_t channels)
{
    GfxDevice& device = GetGfxDevice();
    // Without indices nothing can be drawn, so the buffer is given back to the device and callers
    // get null.
    if (m_IndexBuffer.empty())
    {
        if (m_VBO != nullptr)
            device.DeleteVBO(m_VBO);
        m_VBO = nullptr;
        return;
    }
    if (m_VBO == nullptr)
    {
        m_VBO = device.CreateVBO();
        if (m_VBO == nullptr)
            return;
        m_VBO->ReservedBoolHook(m_VBOOption);
    }
    // Channels uploaded earlier are sent along with the new ones. Otherwise a pass asking for uv
    // alone would take the positions away from the passes before it.
    const uint32_t uploaded = m_ChannelsInVBO;
    if (m_VerticesDirty || (channels & ~uploaded) != 0)
    {
        if (m_IsDynamic)
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
        VertexBufferData data;
        GetVertexBufferData(channels | uploaded, data);
        m_VBO->SetVertexData(VertexData(data));
    }
    // Indices do not depend on the channels, so a growing channel set does not send them again.
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferInfo info;
        GetIndexBufferInfo(info);
        m_VBO->SetIndexData(IndexBufferData{ info.indices, info.count });
    }
    // Cleared only after the uploads; the early returns above leave pending changes marked.
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_ChannelsInVBO = channels | uploaded;
}

bool Mesh::UploadToVBO(uint32_t channels, VBO& vbo)
{
    // Checked before the caller's buffer is touched, so false means it was left as it was. The
    // mesh's own buffer and dirty flags play no part here.
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData data;
    GetVertexBufferData(channels, data);
    vbo.SetVertexData(VertexData(data));
    IndexBufferInfo info;
    GetIndexBufferInfo(info);
    vbo.SetIndexData(IndexBufferData{ info.indices, info.count });
    return true;
}

void Mesh::FinishUpload(bool dropCpuCopy)
{
    if (dropCpuCopy)
        m_IsReadable = false;
    m_CachedBonesAABB.clear();
    ClearSkinCaches();
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    // A skinned mesh stops here: it keeps its vertices and indices on the CPU, even when it is not
    // readable.
    if (!m_Skin.empty())
        return;
    if (m_IsReadable)
    {
        UpdateVBO(GetAvailableChannels());
        return;
    }
    // Once the vertices are dropped, EnsureColorChannel can add nothing, so colours must reach the
    // device now. When the vertices are kept, a later pass can still add them.
    const uint32_t colour = m_KeepVertices ? 0u : 1u << kChannelColor;
    UpdateVBO(GetAvailableChannels() | colour);
    // With no device buffer the CPU copy is the only one and must stay.
    if (m_VBO == nullptr)
        return;
    if (!m_KeepVertices && !m_VBO->UsesClientVertices())
    {
        // The fence guards the vertex memory, so the wait has to come before it is freed.
        WaitOnCPUFence();
        m_VertexData.Deallocate();
        m_VBO->ReleaseClientVertices();
    }
    if (!m_KeepIndices && !m_VBO->UsesClientIndices())
        m_IndexBuffer.clear();
}

void Mesh::EnsureColorChannel(uint32_t channels)
{
    const uint32_t colour = 1u << kChannelColor;
    if (m_VertexData.GetDataPtr() == nullptr || (channels & colour) == 0 || m_VertexData.HasChannel(kChannelColor))
        return;
    const uint32_t count = GetVertexCount();
    ResizeVertices(count, GetAvailableChannels() | colour);
    // Taken after the resize, which may move the data and change its layout.
    StrideIteratorOf<ColorRGBA32> out = m_VertexData.MakeStrideIterator<ColorRGBA32>(kChannelColor);
    if (out.pointer == nullptr)
        return;
    // All four bytes are 255, so the order of the colour components does not matter.
    const uint32_t white = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < count; i++)
        std::memcpy(static_cast<void*>(&out[i]), &white, 4);
}

void Mesh::GetVertexBufferData(uint32_t channels, VertexBufferData& out)
{
    // Comes first, since it may resize the vertex data and so change the channels, streams and
    // pointer read below.
    EnsureColorChannel(channels);
    std::memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
    std::memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
    const ChannelInfo& uv = out.channels[kChannelTexCoord0];
    ChannelInfo& uv2 = out.channels[kChannelTexCoord1];
    // A missing second uv set reads the first one's data. Only the copied descriptions in out are
    // changed, so the mesh gains no channel.
    if (!uv2.IsValid() && uv.IsValid())
    {
        uv2 = uv;
        out.streams[uv.stream].channelMask |= 1u << kChannelTexCoord1;
    }
    // The pointer leads into the mesh's own data and is good only until that is resized or freed.
    out.buffer = m_VertexData.GetDataPtr();
    out.bufferSize = m_VertexData.GetDataSize();
    out.vertexCount = m_VertexData.GetVertexCount();
}

void Mesh::GetIndexBufferInfo(IndexBufferInfo& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    // The buffer is held in bytes and each index takes two, so 16 bytes give 8 indices.
    out.count = m_IndexBuffer.size() / 2;
    out.topologyMask = 0;
    for (const SubMesh& subMesh : m_SubMeshes)
    {
        // Shifting a 32-bit value by a negative amount or by 32 or more is undefined, so such
        // topologies are left out of the mask.
        if (subMesh.topology >= 0 && subMesh.topology < 32)
            out.topologyMask |= 1u << subMesh.topology;
    }
}
