#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Animation/BlendshapePropertyBinding.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)

namespace
{
    // Skinning reacts to these once it exists; the handlers are registered now so that the
    // message tables and supported-message bits are already those of the finished class.
    void OnMeshOrVisibilityChanged(Object*, int, MessageData*)
    {
    }
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode)
    , m_BlendShapeWeights(kMemRenderer)
{
}

int SkinnedMeshRenderer::GetBlendShapeCount() const
{
    const Mesh* mesh = GetMesh();
    return mesh != nullptr ? (int)mesh->GetBlendShapeChannelCount() : 0;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    if (index < 0 || index >= GetBlendShapeCount() || (uint32_t)index >= m_BlendShapeWeights.size())
        return 0.0f;
    return m_BlendShapeWeights[index];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    const int count = GetBlendShapeCount();
    // A negative index is out of bounds too, not a position before the array.
    if (index < 0 || index >= count)
    {
        ErrorStringObject(Format("Array index (%d) is out of bounds (size=%d)", index, (int)m_BlendShapeWeights.size()), GetInstanceID());
        return;
    }
    if ((uint32_t)index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized((uint32_t)count, 0.0f);
    m_BlendShapeWeights[index] = weight;
}

void SkinnedMeshRenderer::InitializeClass()
{
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler != nullptr)
    {
        handler->RegisterMessageCallback(kClassID, kOnDidModifyMesh, &OnMeshOrVisibilityChanged, 0);
        handler->RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &OnMeshOrVisibilityChanged, 0);
        handler->RegisterMessageCallback(kClassID, kOnBecameVisible, &OnMeshOrVisibilityChanged, 0);
        handler->RegisterMessageCallback(kClassID, kOnBecameInvisible, &OnMeshOrVisibilityChanged, 0);
    }
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterBlendshapeBinding();
}

void SkinnedMeshRenderer::CleanupClass()
{
    ReleaseBlendshapeBinding();
}
