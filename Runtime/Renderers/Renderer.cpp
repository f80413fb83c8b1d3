#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Renderer)

namespace
{
    // The scene node follows these once renderers join the scene; the handlers are registered
    // now so that the message tables are already those of the finished class.
    void OnTransformOrLayersChanged(Object*, int, MessageData*)
    {
    }

    int GetStoredLightmapIndex(Duroz::Component& renderer)
    {
        return static_cast<Renderer&>(renderer).GetLightmapIndexInt();
    }

    void SetStoredLightmapIndex(Duroz::Component& renderer, int index)
    {
        static_cast<Renderer&>(renderer).SetLightmapIndex(index);
    }
}

Renderer::Renderer(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f)
    , m_LightmapIndex(kNoLightmapIndex)
    , m_CastShadows(true)
    , m_ReceiveShadows(true)
    , m_Enabled(true)
    , m_Materials(label)
    , m_SubsetIndices(label)
    , m_UseLightProbes(false)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
{
}

void Renderer::SetLightmapIndex(int index)
{
    m_LightmapIndex = index >= 0 && index <= kNoLightmapIndex ? (uint8_t)index : (uint8_t)kNoLightmapIndex;
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Enabled);
    TRANSFER(m_CastShadows);
    TRANSFER(m_ReceiveShadows);
    TRANSFER(m_LightmapIndex);
    TRANSFER(m_LightmapTilingOffset);
    TRANSFER(m_Materials);
    TRANSFER(m_SubsetIndices);
    TRANSFER(m_StaticBatchRoot);
    TRANSFER(m_UseLightProbes);
    transfer.Align();
    TRANSFER(m_LightProbeAnchor);
    transfer.Align();
    TRANSFER(m_SortingLayerID);
    TRANSFER(m_SortingOrder);
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(Renderer)

void Renderer::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
    {
        handler->RegisterMessageCallback(kClassID, kOnTransformChanged, &OnTransformOrLayersChanged, 100000);
        handler->RegisterMessageCallback(kClassID, kOnLayersChanged, &OnTransformOrLayersChanged, 0);
    }
    GetRendererLightmapHooks() = RendererLightmapHooks{ &GetStoredLightmapIndex, &SetStoredLightmapIndex };
}

void Renderer::CleanupClass()
{
    GetRendererLightmapHooks() = RendererLightmapHooks{};
}
