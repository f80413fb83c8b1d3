/*
 * Ties a component on a game object to its node in the renderer scene, and keeps the materials,
 * subset indices, property block and sorting data it is drawn with. Entering the scene is
 * deferred: SetRenderable and SetPendingUpdate link the renderer into a process-wide list, and
 * ProcessPendingRendererUpdates later has UpdateRenderer add, refresh or remove the node. Leaving
 * goes through RemoveFromScene at once. A scene handle of -1 means there is no node, and must be
 * ruled out before the handle is passed to the scene. A non-empty subset list marks a static
 * batch, which changes the transform used for drawing.
 */
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Renderer)

namespace RendererDetail
{
    // The head of the process-wide pending list links to itself when empty.
    RendererPendingNode& PendingList()
    {
        static RendererPendingNode head;
        // A null link shows that the head has not been set up yet, so the first call makes it an
        // empty ring.
        if (head.previous == nullptr)
            head.MakeEmptyHead();
        return head;
    }

    // Shared by all renderers that have no transform of their own to draw with. It starts out
    // null; GetTransform fills it on first need.
    PPtr<Transform>& IdentityTransform()
    {
        static PPtr<Transform> transform;
        return transform;
    }

    // Supported-message bit of a game object with a behaviour that handles OnWillRenderObject.
    const uint32_t kWillRenderObjectBit = 0x10;

    // The cast relies on InitializeClass registering this handler under Renderer's class ID.
    void OnTransformChanged(Object* receiver, int, MessageData*)
    {
        static_cast<Renderer*>(receiver)->SetTransformDirty();
    }

    void OnLayersChanged(Object* receiver, int, MessageData*)
    {
        static_cast<Renderer*>(receiver)->UpdateSceneNodeLayer();
    }

    int GetStoredLightmapIndex(Duroz::Component& renderer)
    {
        return static_cast<Renderer&>(renderer).GetLightmapIndexInt();
    }

    void SetStoredLightmapIndex(Duroz::Component& renderer, int index)
    {
        static_cast<Renderer&>(renderer).SetLightmapIndex(index);
    }

    void SetMaterialFromHook(Duroz::Component& renderer, Object* material, int index)
    {
        Renderer& r = static_cast<Renderer&>(renderer);
        // Grows the list to reach the slot, as SetMaterial ignores an index past the end. A
        // negative index passes this test and is then ignored there.
        if (index >= r.GetMaterialCount())
            r.SetMaterialCount(index + 1);
        r.SetMaterial(material != nullptr ? PPtr<Duroz::Material>::FromInstanceID(material->GetInstanceID()) : PPtr<Duroz::Material>(), index);
    }
}

Renderer::Renderer(RendererType type, MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , BaseRenderer(type)
    , m_Materials(label)
    , m_SubsetIndices(label)
    , m_SceneHandle(-1)
    , m_LODGroup(nullptr)
    , m_Enabled(true)
    , m_Renderable(true)
    , m_UseLightProbes(false)
    , m_LastLightProbeTetIndex(-1)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_SortingLayerIndex(0)
{
    // The pending walk sees only nodes and finds its way back to the renderer through owner.
    m_PendingNode.owner = this;
}

Renderer::~Renderer()
{
    ClearPropertyBlock();
    // Normally gone already (deactivation); a node must not outlive its renderer, and a dying
    // renderer sends nothing.
    if (m_SceneHandle != -1)
        GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    m_PendingNode.RemoveFromList();
    // The group keeps its own reference to this renderer, which has to go before the memory does.
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    m_LODGroup = nullptr;
}

void Renderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
}

// The order of the calls is the stream layout. m_Renderable is not stored and keeps its
// constructor value of true; m_SortingLayerIndex is not stored either, and AwakeFromLoad works it
// out from the layer ID.
template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Enabled);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex");
    // The stored name differs from the member's, so renaming the member must leave this string
    // alone.
    transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset");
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
DUROZ_INSTANTIATE_TRANSFER(Renderer)

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Outside a file load the fields may have changed on a live renderer, so the scene state is
    // brought in line at once; a renderer that was just disabled leaves here.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
        SetRenderable(m_Renderable);
    Duroz::GameObject* gameObject = GetGameObject();
    // Queued even when disabled, as long as the game object is active: UpdateRenderer makes the
    // final decision. With an inactive or absent game object the renderer is unlinked instead.
    SetPendingUpdate(gameObject != nullptr && gameObject->IsActive());
    UpdateSortingLayerIndex();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data can carry a subset list of another length than the material list.
    SyncSubsetIndices();
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    // Outside the scene nothing needs storing, because UpdateSceneNode reads the current mask when
    // the renderer enters.
    if (IsInScene())
        GetRendererScene().SetNodeNeedsOnWillRenderObject(m_SceneHandle, (mask & RendererDetail::kWillRenderObjectBit) != 0);
}

void Renderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    // Unlinked as well, or the next pending walk would still visit a deactivated renderer.
    m_PendingNode.RemoveFromList();
}

bool Renderer::ShouldBeInScene()
{
    if (!m_Enabled || !m_Renderable)
        return false;
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the unchanged flag makes SetRenderable weigh the new enabled state and queue or
    // remove the renderer.
    SetRenderable(m_Renderable);
}

void Renderer::SetRenderable(bool renderable)
{
    m_Renderable = renderable;
    const bool should = ShouldBeInScene();
    // A renderer that is only queued counts as outside the scene. If it is turned off while
    // waiting, it stays queued, and UpdateRenderer finds that it should not enter.
    if (should == IsInScene())
        return;
    if (should)
    {
        // Linking before the head's successor puts the node at the front. One that is already
        // queued keeps its place.
        if (!m_PendingNode.IsInList())
            m_PendingNode.InsertBefore(*RendererDetail::PendingList().next);
        return;
    }
    RemoveFromScene();
    m_PendingNode.RemoveFromList();
    InvokeEvent(kBecameInvisibleEvent);
}

void Renderer::SetPendingUpdate(bool pending)
{
    // Unlinking first makes repeated calls harmless: the node is linked at most once, and a queued
    // one moves to the front.
    m_PendingNode.RemoveFromList();
    if (pending)
        m_PendingNode.InsertBefore(*RendererDetail::PendingList().next);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    // Visibility is read before the scene drops the node, and the handle is cleared before
    // BecameInvisible runs, so a handler that asks IsInScene gets false.
    const bool wasVisible = m_IsVisibleInScene;
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        BecameInvisible();
}

// Decides afresh from the current state, because the renderer may have been disabled or its game
// object deactivated since it was queued.
void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (m_SceneHandle == -1)
        m_SceneHandle = GetRendererScene().AddRenderer(this);
    // Runs for new and existing nodes alike, so queueing a renderer that is already in the scene
    // refreshes its node.
    UpdateSceneNode();
}

// Pushes everything the node caches: bounds, the OnWillRenderObject flag, layer and LOD. The dirty
// mark is cleared once the new box is stored.
void Renderer::UpdateSceneNode()
{
    if (m_SceneHandle == -1)
        return;
    RendererScene& scene = GetRendererScene();
    AABB box;
    GetWorldAABB(box);
    scene.SetNodeBounds(m_SceneHandle, box);
    scene.ClearNodeDirty(m_SceneHandle);
    Duroz::GameObject* gameObject = GetGameObject();
    const uint32_t messages = gameObject != nullptr ? gameObject->GetSupportedMessages() : 0;
    scene.SetNodeNeedsOnWillRenderObject(m_SceneHandle, (messages & RendererDetail::kWillRenderObjectBit) != 0);
    scene.SetNodeLayer(m_SceneHandle, (int)GetLayer());
    // Without a LOD group both values go out as 0, which also overwrites those of a former group.
    uint32_t lodGroupIndex = 0;
    uint32_t lodIndexMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(this, &lodGroupIndex, &lodIndexMask);
    scene.SetNodeLOD(m_SceneHandle, lodGroupIndex, lodIndexMask);
}

// Marks the local bounds for UpdateTransformInfo and, when there is a node, the node for the
// scene's bounds update.
void Renderer::SetDirty()
{
    m_BoundsDirty = true;
    if (m_SceneHandle != -1)
        GetRendererScene().SetDirty(m_SceneHandle);
}

void Renderer::SetTransformDirty()
{
    m_TransformDirty = true;
    SetDirty();
}

void Renderer::UpdateSceneNodeLayer()
{
    if (m_SceneHandle != -1)
        GetRendererScene().SetNodeLayer(m_SceneHandle, (int)GetLayer());
}

// The flag is set before anyone is told, so listeners already see the new state. Here the event
// precedes the message; BecameInvisible sends them the other way round.
void Renderer::BecameVisible()
{
    m_IsVisibleInScene = true;
    InvokeEvent(kBecameVisibleEvent);
    MessageData data;
    SendMessageAny(kOnBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    m_IsVisibleInScene = false;
    MessageData data;
    SendMessageAny(kOnBecameInvisible, data);
    InvokeEvent(kBecameInvisibleEvent);
}

uint32_t Renderer::GetLayer() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

// The first call builds a one-to-one list and then changes one entry: with three materials, slot 1
// set to subset 5 gives 0, 5, 2. From then on the renderer counts as batched, and GetTransform
// answers with the batch root or the identity transform. An index past the end changes no entry.
void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    // A list made for a slot that cannot exist would mark the renderer batched.
    if (materialIndex < 0)
        return;
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (uint32_t i = 0; i < m_SubsetIndices.size(); i++)
            m_SubsetIndices[i] = i;
    }
    if (materialIndex >= 0 && materialIndex < (int)m_SubsetIndices.size())
        m_SubsetIndices[materialIndex] = (uint32_t)subsetIndex;
    SetDirty();
}

// Keeps a batched renderer at one subset per material. Entries 4, 5 become 4, 5, 2 when a third
// material is added, and shrinking drops the tail. An empty list stays empty, since filling it
// would turn the renderer into a batched one.
void Renderer::SyncSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const uint32_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    for (uint32_t i = old; i < m_SubsetIndices.size(); i++)
        m_SubsetIndices[i] = i;
    SetDirty();
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == (int)m_Materials.size())
        return;
    const uint32_t old = m_Materials.size();
    m_Materials.resize_uninitialized((uint32_t)count);
    // The resize leaves new slots uninitialised, so each must be set to a null reference before
    // anything reads it.
    for (uint32_t i = old; i < m_Materials.size(); i++)
        m_Materials[i] = PPtr<Duroz::Material>();
    SyncSubsetIndices();
    SetDirty();
}

void Renderer::SetMaterial(PPtr<Duroz::Material> material, int index)
{
    if (index < 0 || index >= (int)m_Materials.size())
        return;
    m_Materials[index] = material;
}

// Ends batching: GetSubsetIndex returns the material index again, and GetTransform goes back to
// the game object's transform.
void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.resize_uninitialized(0);
    SetDirty();
}

Duroz::Material* Renderer::GetMaterialInstance(int index)
{
    Duroz::Material* material = index >= 0 && index < (int)m_Materials.size() ? m_Materials[index].Resolve() : nullptr;
    Duroz::Material* instance = Duroz::Material::CreateInstance(material, this, false);
    // Getting the same material back means the slot already holds this renderer's own instance,
    // and nothing is stored. Otherwise the slot list grows if needed: index 3 with one slot gives
    // four, with slots 1 and 2 empty.
    if (instance != nullptr && instance != material && index >= 0)
    {
        if (index >= (int)m_Materials.size())
            SetMaterialCount(index + 1);
        SetMaterial(PPtr<Duroz::Material>(instance), index);
    }
    return instance;
}

void Renderer::SetStaticBatchRoot(Transform* root)
{
    m_StaticBatchRoot = root;
    // For a batched renderer the root supplies the world matrix, so a new root counts as a
    // transform change.
    SetTransformDirty();
}

// Stores a private copy, so later edits to the caller's block do not reach the renderer. The
// renderer owns the copy until ClearPropertyBlock deletes it.
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    ClearPropertyBlock();
    MaterialPropertyBlock* copy = DUROZ_NEW(MaterialPropertyBlock, kMemDynamicArray)(kMemDynamicArray);
    copy->CopyFrom(block);
    m_CustomProperties = copy;
    ComputeCustomPropertiesHash();
}

void Renderer::ClearPropertyBlock()
{
    if (m_CustomProperties != nullptr)
        DUROZ_DELETE(m_CustomProperties, kMemDynamicArray);
    // Set to null before the hash is recomputed, so that the hash is not taken over a deleted
    // block.
    m_CustomProperties = nullptr;
    ComputeCustomPropertiesHash();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const
{
    // Without a block the output is cleared, so the caller never keeps values from an earlier use.
    if (m_CustomProperties != nullptr)
        out.CopyFrom(*m_CustomProperties);
    else
        out.Clear();
}

// The reference is good only until SetPropertyBlock or ClearPropertyBlock, both of which delete
// the block.
MaterialPropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    if (m_CustomProperties == nullptr)
        m_CustomProperties = DUROZ_NEW(MaterialPropertyBlock, kMemDynamicArray)(kMemDynamicArray);
    return *m_CustomProperties;
}

void Renderer::SetSortingOrder(int order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = (int16_t)order;
    UpdateSortKey();
}

// The unique ID is the lasting value and the index is derived from it, so this has to run whenever
// the ID changes or is loaded. Without a tag manager the index is 0.
void Renderer::UpdateSortingLayerIndex()
{
    TagManager* tags = GetTagManagerPtr();
    m_SortingLayerIndex = (int16_t)(tags != nullptr ? tags->GetSortingLayerIndexFromUniqueID(m_SortingLayerID) : 0);
    UpdateSortKey();
}

// Translates the user ID to the unique ID that gets serialized, then to the index in the sort key.
// An unchanged unique ID leaves the index as it is.
void Renderer::SetSortingLayerUserID(uint32_t userID)
{
    TagManager* tags = GetTagManagerPtr();
    const uint32_t uniqueID = tags != nullptr ? tags->GetSortingLayerUniqueIDFromUserID(userID) : 0;
    if (uniqueID == m_SortingLayerID)
        return;
    m_SortingLayerID = uniqueID;
    UpdateSortingLayerIndex();
}

uint32_t Renderer::GetSortingLayerUserID() const
{
    TagManager* tags = GetTagManagerPtr();
    return m_SortingLayerIndex != 0 && tags != nullptr ? tags->GetSortingLayerUserID(m_SortingLayerIndex) : 0;
}

const char* Renderer::GetSortingLayerName() const
{
    TagManager* tags = GetTagManagerPtr();
    return m_SortingLayerIndex != 0 && tags != nullptr ? tags->GetSortingLayerName(m_SortingLayerIndex).c_str() : "";
}

void Renderer::SetSortingLayerName(const char* name)
{
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr)
        return;
    // Goes from name to index to user ID, so that SetSortingLayerUserID remains the one place that
    // changes the stored ID by lookup.
    const int index = tags->GetSortingLayerIndexFromName(core::string(name != nullptr ? name : ""));
    SetSortingLayerUserID(tags->GetSortingLayerUserID(index));
}

Vector3f Renderer::GetLightProbeInterpolationPosition(const Vector3f& fallback) const
{
    if (Transform* anchor = m_LightProbeAnchor.Resolve())
        return anchor->GetPosition();
    return fallback;
}

// Changes only the index and the sort key. The stored ID stays, so the next
// UpdateSortingLayerIndex replaces this value.
void Renderer::SetSortingLayerIndex(int index)
{
    m_SortingLayerIndex = (int16_t)index;
    UpdateSortKey();
}

void Renderer::UpdateSortKey()
{
    // The uint16_t casts stop sign extension: order 2 with layer index -1 gives 0x0002FFFF, where
    // a plain cast of -1 would fill the upper half too.
    m_SortKey = ((uint32_t)(uint16_t)m_SortingOrder << 16) | (uint32_t)(uint16_t)m_SortingLayerIndex;
}

Transform& Renderer::GetTransform()
{
    // A batched renderer does not use its own game object's transform: it takes the batch root or,
    // when that does not resolve, the shared identity transform.
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot.Resolve())
            return *root;
        PPtr<Transform>& identity = RendererDetail::IdentityTransform();
        Transform* transform = identity.Resolve();
        // Held as a PPtr and resolved on each call, so a holder that has been destroyed is simply
        // made again.
        if (transform == nullptr)
        {
            Duroz::GameObject& holder = CreateGameObjectWithComponents("", true, 13, "Transform", nullptr);
            transform = holder.QueryComponent<Transform>();
            identity = transform;
        }
        return *transform;
    }
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
    {
        // A renderer outside a game object draws in the hidden identity space.
        PPtr<Transform>& identity = RendererDetail::IdentityTransform();
        transform = identity.Resolve();
        if (transform == nullptr)
        {
            Duroz::GameObject& holder = CreateGameObjectWithComponents("", true, 13, "Transform", nullptr);
            transform = holder.QueryComponent<Transform>();
            identity = transform;
        }
    }
    return *transform;
}

Matrix4x4f Renderer::GetLocalToWorldMatrix()
{
    Matrix4x4f matrix;
    GetTransform().GetLocalToWorldMatrix(matrix);
    return matrix;
}

// Refreshes the matrix and local box if marked dirty, then derives the world box. A transform type
// other than 0 takes a second query that also yields the scale matrix and the uniform scale.
void Renderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        m_TransformInfo.transformType = transform.GetLocalToWorldMatrix(m_TransformInfo.worldMatrix);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Comes before the block below, which can replace both the matrix and the local box this is
    // computed from.
    m_TransformInfo.worldAABB = TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
    if (m_TransformInfo.transformType != 0)
    {
        Matrix4x4f scale;
        float uniformScale = 1.0f;
        m_TransformInfo.transformType = transform.GetLocalToWorldMatrixAndScaleType(m_TransformInfo.worldMatrix, scale, uniformScale);
        // A uniform scale of 2 gives 0.5. A scale of 0 gives 1 instead of a division by zero.
        m_TransformInfo.invScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
        if ((m_TransformInfo.transformType & 2) != 0)
        {
            // The box is updated again before scaling, because the stored one may already carry
            // the scale from an earlier pass.
            UpdateLocalAABB();
            m_TransformInfo.localAABB = TransformAABB(m_TransformInfo.localAABB, scale);
        }
    }
}

void ProcessPendingRendererUpdates()
{
    RendererPendingNode& head = RendererDetail::PendingList();
    // Renderers that link themselves again land at the front, behind the walk.
    for (RendererPendingNode* node = head.next; node != &head;)
    {
        // The successor is read first, since unlinking gives up the node's place in the list.
        // Unlinking before UpdateRenderer lets the renderer queue itself again for the next walk.
        RendererPendingNode* next = node->next;
        node->RemoveFromList();
        node->owner->UpdateRenderer();
        node = next;
    }
}

void UpdateRendererSceneDirtyNodes()
{
    GetRendererScene().UpdateDirtyBounds();
}

void Renderer::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
    {
        handler->RegisterMessageCallback(kClassID, kOnTransformChanged, &RendererDetail::OnTransformChanged, kMessageParameterInt);
        handler->RegisterMessageCallback(kClassID, kOnLayersChanged, &RendererDetail::OnLayersChanged, 0);
    }
    // The hooks let code that does not know Renderer reach it through plain function pointers;
    // CleanupClass resets them.
    GetRendererLightmapHooks() = RendererLightmapHooks{ &RendererDetail::GetStoredLightmapIndex, &RendererDetail::SetStoredLightmapIndex };
    GetRendererHooks().updatePendingSceneNodes = &ProcessPendingRendererUpdates;
    GetRendererHooks().setMaterial = &RendererDetail::SetMaterialFromHook;
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    GetRendererLightmapHooks() = RendererLightmapHooks{};
    GetRendererHooks().updatePendingSceneNodes = nullptr;
    GetRendererHooks().setMaterial = nullptr;
    // Drops the reference, so a later GetTransform that needs the identity transform makes a new
    // holder.
    RendererDetail::IdentityTransform() = PPtr<Transform>();
    ReleaseRendererAnimationBindings();
}
