/*
 * Draws the particles of a game object's system together with those of descendant systems that
 * have no renderer of their own. A hierarchy walk decides which systems count, and the same walk
 * serves counting, gathering, bounds and mesh marking, so the four agree on the members. A draw
 * counts first, then generates colours and sizes, sorts if asked, and writes camera-space quads or
 * draws meshes; the count passed in sizes all working memory. Batched entries go through the same
 * generator but write into one shared chunk. Beside drawing, the class keeps a compacted mesh
 * cache, which deletion messages empty, and local bounds, which system updates feed.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleIntroSort.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/TriangleStrips.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/BatchRenderer.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)

namespace ParticleRendererDetail
{
    // At 8 bytes a record this is 1968 bytes of stack; larger counts take the heap path in
    // SortParticles.
    const size_t kStackSortRecords = 246;
    // Keys are integers, so this scale sets the resolution: values closer than 1/40000 can share a
    // key, and magnitudes from about 53687 upwards saturate.
    const float kSortScale = 40000.0f;

    // Serves two purposes in turn: during the sort, key is the sort key; afterwards key is
    // overwritten with the place its particle has to move to.
    struct SortRecord
    {
        uint32_t index;
        int32_t key;
    };

    // Truncated toward zero and saturated; NaN gives 0.
    int32_t SortKey(float value)
    {
        // NaN is the only value unequal to itself. It would fail both range tests below and reach
        // the cast, which is undefined for it.
        if (!(value == value))
            return 0;
        // The bound is 2 to the power 31, which a float holds exactly; INT_MAX itself has no exact
        // float, and casting a value at or above the bound is undefined.
        if (value >= 2147483648.0f)
            return INT_MAX;
        if (value <= -2147483648.0f)
            return INT_MIN;
        return int32_t(value);
    }

    ParticleSystem* SystemOf(const Duroz::GameObject* gameObject)
    {
        return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
    }

    bool HasRenderer(const Duroz::GameObject& gameObject)
    {
        return gameObject.QueryComponentImplementation(kClassID_ParticleSystemRenderer) != nullptr;
    }

    Transform* TransformOf(const Duroz::GameObject* gameObject)
    {
        return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    }

    // The descendants of transform in child order, depth first: every system on a game object
    // without a renderer; a game object with a renderer is skipped with its subtree.
    template<class Visit>
    void VisitDescendants(const Transform& transform, Visit& visit)
    {
        for (int c = 0; c < transform.GetChildCount(); c++)
        {
            Transform* child = transform.GetChild(c);
            Duroz::GameObject* gameObject = child != nullptr ? child->GetGameObject() : nullptr;
            // Such a child draws itself and its own renderless descendants, so descending here
            // would draw those particles twice.
            if (gameObject == nullptr || HasRenderer(*gameObject))
                continue;
            // A child without a system is still descended into, so an empty grouping object does
            // not cut off the systems below it.
            if (ParticleSystem* system = SystemOf(gameObject))
                visit(*system);
            VisitDescendants(*child, visit);
        }
    }

    // The system (counted unless it has a renderer and top is off) and its counted descendants.
    template<class Visit>
    void VisitHierarchy(const ParticleSystem& system, bool top, Visit visit)
    {
        const Duroz::GameObject* gameObject = system.GetGameObject();
        if (gameObject == nullptr || (!top && HasRenderer(*gameObject)))
            return;
        // The walk takes a const system so that counting and bounds can use it, while the visitors
        // get a mutable one because marking for meshes needs it.
        visit(const_cast<ParticleSystem&>(system));
        if (const Transform* transform = TransformOf(gameObject))
            VisitDescendants(*transform, visit);
    }

    void ComputeKeys(const ParticleSystemParticles& particles, int sortMode, const Matrix4x4f& keyMatrix, SortRecord* records)
    {
        const size_t count = particles.GetParticleCount();
        // The third row of the column-major matrix, which gives camera-space z. The translation is
        // left out because it adds the same amount to each particle's depth.
        const float r0 = keyMatrix[2], r1 = keyMatrix[6], r2 = keyMatrix[10];
        for (size_t i = 0; i < count; i++)
        {
            float value;
            if (sortMode == kParticleSortByDistance)
            {
                const Vector3f& p = particles.position[i];
                // The camera looks along negative z, so ascending keys run from far to near. With
                // an unrotated camera, depth 9 gives -360000 and comes before depth 3 with
                // -120000.
                value = (r0 * p.x + r1 * p.y + r2 * p.z) * kSortScale;
            }
            else
            {
                // The lifetime field counts down from the start value, so the difference is the
                // time lived.
                const float age = particles.startLifetime[i] - particles.lifetime[i];
                // An age of 0.1 gives 4000 and one of 0.4 gives 16000, so the younger comes first;
                // negating reverses that. Any mode other than distance and youngest first ends up
                // as oldest first.
                value = sortMode == kParticleSortYoungestFirst ? age * kSortScale : age * -kSortScale;
            }
            records[i].index = uint32_t(i);
            records[i].key = SortKey(value);
        }
    }

    // Sorts the store by ascending key, the working arrays (when given) moving along.
    void SortParticles(ParticleSystemParticles& particles, int sortMode, const Matrix4x4f& keyMatrix, ColorRGBA32* colors, float* sizes,
                       float* sheetIndex)
    {
        const size_t count = particles.GetParticleCount();
        // Nothing to order, and no record memory is needed.
        if (count < 2)
            return;
        SortRecord stackRecords[kStackSortRecords];
        SortRecord* records = stackRecords;
        if (count > kStackSortRecords)
            records = static_cast<SortRecord*>(DUROZ_MALLOC(kMemTempAlloc, count * sizeof(SortRecord)));
        ComputeKeys(particles, sortMode, keyMatrix, records);
        // Only the small records move during the sort; the particles with their many arrays are
        // moved afterwards, at most count - 1 swaps in all.
        ParticleIntroSort(records, records + count, [](const SortRecord& a, const SortRecord& b) { return a.key < b.key; });
        // Each particle's new place, then cycles of swaps.
        for (size_t j = 0; j < count; j++)
            records[records[j].index].key = int32_t(j);
        // Each swap puts the particle from i into its final place d. For sorted indices 1, 3, 0, 2
        // the places are 2, 0, 3, 1; at i = 0 the swaps with 2, 3 and 1 turn them into 3, 0, 2, 1,
        // then 1, 0, 2, 3, then 0, 1, 2, 3, and the later i find nothing to do.
        for (size_t i = 0; i < count; i++)
        {
            while (size_t(records[i].key) != i)
            {
                const size_t d = size_t(records[i].key);
                particles.SwapParticles(i, d);
                // Colours and sizes are passed together or not at all, so one test covers both;
                // the sheet index can be absent on its own.
                if (colors != nullptr)
                {
                    std::swap(colors[i], colors[d]);
                    std::swap(sizes[i], sizes[d]);
                }
                if (sheetIndex != nullptr)
                    std::swap(sheetIndex[i], sheetIndex[d]);
                // The place travels with its particle. Without this swap the loop would test the
                // same place again and not end.
                std::swap(records[i].key, records[d].key);
            }
        }
        if (records != stackRecords)
            DUROZ_FREE(kMemTempAlloc, records);
    }

    // Bridge from the message system to the member function. A message without data passes null,
    // which OnMeshDeleted matches to no slot.
    void OnDidModifyMeshDelete(Object* receiver, int, MessageData* data)
    {
        static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(data != nullptr ? data->GetObject<Mesh>() : nullptr);
    }

    int RenderModeOf(const BaseRenderer& renderer)
    {
        // The cast is unchecked, so the query may be asked only about particle renderers.
        return static_cast<const ParticleSystemRenderer&>(renderer).GetRenderMode();
    }

    // The 16-bit triangle list of a one-sub-mesh mesh; empty for topologies other than
    // triangles and strips.
    void BuildTriangleIndices(const Mesh& mesh, dynamic_array<uint16_t>& out)
    {
        // Cleared before the early exits, so a mesh without usable triangles leaves an empty list
        // and not that of an earlier mesh.
        out.clear();
        const SubMesh& subMesh = mesh.GetSubMeshFast(0);
        const uint16_t* indices = mesh.GetSubMeshIndices(0);
        if (indices == nullptr)
            return;
        if (subMesh.topology == kPrimitiveTriangles)
            out.assign(indices, indices + subMesh.indexCount);
        else if (subMesh.topology == kPrimitiveTriangleStripDeprecated)
        {
            // The strip is counted first because the conversion writes into memory that must
            // already have three indices for each triangle.
            const int triangles = CountTrianglesInStrip(indices, subMesh.indexCount);
            out.resize_uninitialized(uint32_t(triangles) * 3);
            if (triangles > 0)
                StripToTriangles(indices, subMesh.indexCount, out.data());
        }
    }
}

// The defaults are repeated in Reset, so a change to one belongs in both.
ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererParticleSystem, label, mode)
    , m_RenderMode(kParticleRenderBillboard)
    , m_SortMode(kParticleSortNone)
    , m_MaxParticleSize(0.5f)
    , m_CameraVelocityScale(0.0f)
    , m_VelocityScale(0.0f)
    , m_LengthScale(2.0f)
    , m_SortingFudge(0.0f)
    , m_NormalDirection(1.0f)
    , m_LocalBounds(AABB::zero)
{
    // The node carries its owner so that a message sent along a mesh's user list can find this
    // renderer.
    for (ParticleMeshCacheEntry& entry : m_MeshCache)
        entry.node.owner = this;
    // Stays off until UpdateRenderer finds a particle system on the game object.
    SetRenderable(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // The nodes are part of this object, so they must leave the meshes' user lists before its
    // memory goes.
    for (ParticleMeshCacheEntry& entry : m_MeshCache)
        entry.node.RemoveFromList();
}

// Bounds and mesh cache are not stored: the bounds come from the system's updates, and
// AwakeFromLoad rebuilds the cache from the four references.
template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    // Stored after the normal direction, whatever the declaration order.
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}
DUROZ_IMPLEMENT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::InitializeClass()
{
    // Registered for mesh messages only; the callback then empties the matching cache slots before
    // they can be drawn with a dead pointer.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &ParticleRendererDetail::OnDidModifyMeshDelete, kClassID_Mesh);
    // Lets the batch renderer draw several particle renderers in one call; the mode query beside
    // it lets it tell mesh mode from the quad modes.
    BatchRenderer::SetMultiDrawRoutine(kRendererParticleSystem, &ParticleSystemRenderer::RenderMultiple);
    BatchRenderer::SetParticleRenderModeQuery(&ParticleRendererDetail::RenderModeOf);
}

void ParticleSystemRenderer::CleanupClass()
{
    BatchRenderer::SetMultiDrawRoutine(kRendererParticleSystem, nullptr);
    BatchRenderer::SetParticleRenderModeQuery(nullptr);
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading replaces the references without going through the cache, so the cache has to be
    // built again from them.
    RebuildMeshCache();
}

// The setters store what they are given, so values out of range are brought back here: a size
// limit of -1 becomes 0, a normal direction of 2 becomes 1.
void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxParticleSize = std::max(m_MaxParticleSize, 0.0f);
    // NaN counts as below the range.
    m_NormalDirection = !(m_NormalDirection >= 0.0f) ? 0.0f : std::min(m_NormalDirection, 1.0f);
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    // Only the references are cleared; the cache follows at the next rebuild.
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    m_LocalBounds = AABB::zero;
}

void ParticleSystemRenderer::BecameVisible()
{
    Super::BecameVisible();
    // Visibility is passed on because the system can drop its particles while unseen and catch up
    // when seen again.
    if (ParticleSystem* system = ParticleRendererDetail::SystemOf(GetGameObject()))
        system->BecameVisible();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    if (ParticleSystem* system = ParticleRendererDetail::SystemOf(GetGameObject()))
        system->BecameInvisible();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_LocalBounds;
}

// The renderable flag is settled from the presence of a system before the base update runs.
void ParticleSystemRenderer::UpdateRenderer()
{
    if (ParticleRendererDetail::SystemOf(GetGameObject()) != nullptr)
    {
        m_Renderable = true;
        SetDirty();
    }
    else
        m_PendingNode.RemoveFromList();
    Super::UpdateRenderer();
}

// The order matters: the world box is computed from the matrix and the local box, so both are
// refreshed first. At position 10 with scale 3, a local centre of 1 and extent of 1 give a world
// centre of 11 and still an extent of 1.
void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The quads are written in camera space; the world box follows position and rotation only.
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.worldMatrix = transform.GetLocalToWorldMatrixNoScale();
        m_TransformInfo.transformType = kNoScaleTransform;
        m_TransformInfo.invScale = 1.0f;
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Computed on each call, since either input may have changed alone.
    m_TransformInfo.worldAABB = TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

void ParticleSystemRenderer::SetLocalBounds(const AABB& bounds)
{
    m_LocalBounds = bounds;
    // Queues the renderer, so that the new box reaches the world bounds at the next pending
    // update.
    SetPendingUpdate(true);
}

// The result doubles as the particleCount of GenerateAndDraw, so it must come from the same walk
// that gathers the particles, with no update in between.
size_t ParticleSystemRenderer::CountHierarchyParticles(const ParticleSystem& system, bool top)
{
    size_t count = 0;
    ParticleRendererDetail::VisitHierarchy(system, top, [&count](ParticleSystem& member) { count += member.GetParticles().GetParticleCount(); });
    return count;
}

void ParticleSystemRenderer::MarkHierarchyForMeshRendering(ParticleSystem& system, bool top)
{
    ParticleRendererDetail::VisitHierarchy(system, top, [](ParticleSystem& member) {
        member.GetParticles().EnableAxisOfRotation();
        member.GetStagingParticles().EnableAxisOfRotation();
    });
}

// The box is extended, not replaced, so the caller has to start with an empty one. A renderer
// without a transform works as if at the origin without rotation.
void ParticleSystemRenderer::CombineHierarchyBounds(const ParticleSystem& system, MinMaxBox& box, bool top) const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    Transform* own = ParticleRendererDetail::TransformOf(gameObject);
    const Vector3f position = own != nullptr ? own->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Quaternionf rotation = own != nullptr ? own->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    ParticleRendererDetail::VisitHierarchy(system, top, [&](ParticleSystem& member) {
        const ParticleSystemState& state = member.GetState();
        // From corners to centre and half-size: a minimum of -1 and a maximum of 3 give centre 1
        // and extent 2.
        AABB bounds((state.minBounds + state.maxBounds) * 0.5f, (state.maxBounds - state.minBounds) * 0.5f);
        // A system that does not move with its transform keeps its particles, and so its bounds,
        // in world space; they are brought into this renderer's space first.
        if (!member.GetReadOnlyState().moveWithTransform)
            bounds = InverseTransformAABB(bounds, position, rotation);
        box.m_Min = Min(box.m_Min, bounds.GetMin());
        box.m_Max = Max(box.m_Max, bounds.GetMax());
    });
}

void ParticleSystemRenderer::UpdateBoundsFromSystem(const ParticleSystem& system)
{
    MinMaxBox box;
    CombineHierarchyBounds(system, box, true);
    SetLocalBounds(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f));
}

void ParticleSystemRenderer::RebuildMeshCache()
{
    int used = 0;
    for (int slot = 0; slot < kMaxMeshes; slot++)
    {
        ParticleMeshCacheEntry& entry = m_MeshCache[slot];
        // A node can sit in one list only, so every node is unlinked before the second loop links
        // it to a possibly different mesh.
        entry.node.RemoveFromList();
        entry.mesh = nullptr;
        entry.indices.clear();
    }
    for (int slot = 0; slot < kMaxMeshes; slot++)
    {
        Mesh* mesh = m_Meshes[slot].Resolve();
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        // The cache slot advances only for usable meshes, so it need not match the reference slot:
        // an unusable first mesh puts the second reference into cache slot 0.
        ParticleMeshCacheEntry& entry = m_MeshCache[used++];
        entry.mesh = mesh;
        ParticleRendererDetail::BuildTriangleIndices(*mesh, entry.indices);
        // One node per mesh: a deletion then reaches the renderer once.
        bool linked = false;
        // The same mesh in two references takes two cache entries, each with its own indices, but
        // only the first entry's node is linked.
        for (int other = 0; other < used - 1; other++)
            linked = linked || m_MeshCache[other].mesh == mesh;
        if (!linked)
            mesh->AddObjectUser(entry.node);
    }
}

void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    // All slots are searched, because duplicates of a mesh share one message. The other slots keep
    // their positions and the gap stays until the next rebuild.
    for (ParticleMeshCacheEntry& entry : m_MeshCache)
    {
        if (entry.mesh != nullptr && entry.mesh == mesh)
        {
            entry.mesh = nullptr;
            entry.node.RemoveFromList();
        }
    }
}

void ParticleSystemRenderer::Render(int, const VertexChannelBindings& channels)
{
    // The updates have to be finished before the stores are counted, since the count sizes the
    // memory and the draw may reorder the store.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = ParticleRendererDetail::SystemOf(GetGameObject());
    CameraRegistry* cameras = GetCameraRegistryPtr();
    if (system == nullptr || cameras == nullptr || cameras->GetCurrentCamera() == nullptr)
        return;
    const size_t count = CountHierarchyParticles(*system, true);
    if (count == 0)
        return;
    GenerateAndDraw(*system, channels, nullptr, count);
}

// Without a buffer the quads go into chunks of this method's own and are drawn. With a buffer they
// are only written, and the caller has to provide room for particleCount quads and draw them.
// particleCount must be the hierarchy count of the system with top on.
void ParticleSystemRenderer::GenerateAndDraw(ParticleSystem& system, const VertexChannelBindings& channels, uint8_t* buffer, size_t particleCount)
{
    using namespace ParticleRendererDetail;
    CameraRegistry* cameras = GetCameraRegistryPtr();
    Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
    if (camera == nullptr || particleCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    ParticleSystemParticles* particles = &system.GetParticles();
    // A total above the system's own count means that descendants contribute, and all particles
    // are copied into one store. Otherwise the system's store is used directly, which saves the
    // copy even when empty descendants exist.
    const bool gathering = particles->GetParticleCount() < particleCount;
    if (m_RenderMode == kParticleRenderMesh)
        MarkHierarchyForMeshRendering(system, true);

    // Stays identity when gathering, because gathered particles are converted to world space one
    // by one.
    Matrix4x4f systemMatrix = Matrix4x4f::identity;
    if (!gathering && system.GetReadOnlyState().moveWithTransform)
    {
        if (Transform* transform = TransformOf(system.GetGameObject()))
            systemMatrix = transform->GetLocalToWorldMatrixNoScale();
    }

    ParticleSystemParticles gathered;
    void* block = nullptr;
    if (gathering)
    {
        gathered.EnableAxisOfRotation();
        block = DUROZ_MALLOC(kMemTempAlloc, particleCount * ParticleSystemParticles::kBytesPerParticle);
        gathered.AttachToBlock(block, particleCount);
        particles = &gathered;
    }
    ColorRGBA32* colors = static_cast<ColorRGBA32*>(DUROZ_MALLOC(kMemTempAlloc, particleCount * sizeof(ColorRGBA32)));
    float* sizes = static_cast<float*>(DUROZ_MALLOC(kMemTempAlloc, particleCount * sizeof(float)));
    dynamic_array<float> sheetIndex(kMemTempAlloc);
    // An empty array stands for no sheet animation: it is handed on as null to both the sort and
    // the quad writer.
    if (!gathering && system.GetUVModule().enabled)
        sheetIndex.resize_initialized(uint32_t(particleCount), 0.0f);
    ParticleSystem::RenderScratch scratch = { colors, sizes, &sheetIndex };

    if (gathering)
    {
        size_t offset = 0;
        VisitHierarchy(system, true, [&](ParticleSystem& member) {
            const ParticleSystemParticles& source = member.GetParticles();
            const size_t n = std::min(source.GetParticleCount(), particleCount - offset);
            if (n == 0)
                return;
            gathered.AppendParticles(source, offset, true, false);
            if (member.GetReadOnlyState().moveWithTransform)
            {
                // The matrix taken at the system's last update, whereas the path without gathering
                // asks the transform itself.
                const Matrix4x4f& localToWorld = member.GetState().localToWorld;
                for (size_t i = offset; i < offset + n; i++)
                {
                    // Only the position takes the translation; velocities and the axis are
                    // directions. With a translation of (3, 0, 0), the position (0, 0, 5) becomes
                    // (3, 0, 5).
                    gathered.position[i] = localToWorld.MultiplyPoint3(gathered.position[i]);
                    gathered.velocity[i] = localToWorld.MultiplyVector3(gathered.velocity[i]);
                    gathered.animatedVelocity[i] = localToWorld.MultiplyVector3(gathered.animatedVelocity[i]);
                    gathered.axisOfRotation[i] = localToWorld.MultiplyVector3(gathered.axisOfRotation[i]);
                }
            }
            // Each system's modules run on its own range, so this must happen before the sort
            // mixes the particles of different systems.
            member.UpdateModulesForRendering(gathered, scratch, offset, offset + n);
            offset += n;
        });
        // Colours and sizes already exist here and must move with their particles. The positions
        // are in world space, so the view matrix alone gives the depth.
        if (m_SortMode != kParticleSortNone)
            SortParticles(gathered, m_SortMode, view, colors, sizes, sheetIndex.empty() ? nullptr : sheetIndex.data());
    }
    else
    {
        // The other order: the sort comes first, so no working arrays need moving. It reorders the
        // system's own store, and the positions may be local, hence the product of both matrices.
        if (m_SortMode != kParticleSortNone)
            SortParticles(*particles, m_SortMode, view * systemMatrix, nullptr, nullptr, nullptr);
        system.UpdateModulesForRendering(*particles, scratch, 0, particleCount);
    }

    const UVModule& uv = system.GetUVModule();
    ParticleDrawConstants constants;
    PrepareParticleDrawConstants(*this, GetParticleCameraTerms(*camera), view, systemMatrix, uv.enabled ? uv.GetTilesX() : 1,
                                 uv.enabled ? uv.GetTilesY() : 1, !sheetIndex.empty(), constants);
    const ParticleRenderArrays arrays = { colors, sizes, sheetIndex.empty() ? nullptr : sheetIndex.data() };

    // The four quad modes are consecutive values. For a mode that is neither quad nor mesh, a
    // given buffer is zeroed, since the caller draws its vertices regardless.
    if (m_RenderMode >= kParticleRenderBillboard && m_RenderMode <= kParticleRenderVertical)
    {
        if (buffer != nullptr)
            WriteParticleQuads(constants, *particles, arrays, buffer, 0, particleCount, m_RenderMode);
        else
        {
            DynamicVBO& vbo = device.GetDynamicVBO();
            // 6000 particles take two passes, 0 to 5333 and 5333 to 6000; particle and working
            // arrays are indexed from the start in both.
            for (size_t first = 0; first < particleCount; first += kMaxQuadsPerChunk)
            {
                const size_t end = std::min<size_t>(particleCount, first + kMaxQuadsPerChunk);
                const uint32_t vertices = uint32_t(end - first) * 4;
                void* out = nullptr;
                void* indices = nullptr;
                // A refused chunk ends the drawing but not the method, so the working memory below
                // is still released.
                if (!vbo.GetChunk(kParticleQuadChannelMask, vertices, 0, kDrawQuads, &out, &indices))
                    break;
                WriteParticleQuads(constants, *particles, arrays, out, first, end, m_RenderMode);
                vbo.ReleaseChunk(vertices, 0);
                // The vertices are already in camera space, so both matrices are identity for the
                // draw; the view is put back for whatever draws next.
                device.SetViewMatrix(Matrix4x4f::identity);
                device.SetWorldMatrix(Matrix4x4f::identity);
                vbo.DrawChunk(channels);
                device.SetViewMatrix(view);
            }
        }
    }
    else if (m_RenderMode == kParticleRenderMesh)
        DrawMeshParticles(m_MeshCache, kMaxMeshes, *particles, arrays, channels, view, systemMatrix);
    else if (buffer != nullptr)
        memset(buffer, 0, particleCount * 4 * kParticleQuadVertexSize);

    sheetIndex.clear();
    DUROZ_FREE(kMemTempAlloc, sizes);
    DUROZ_FREE(kMemTempAlloc, colors);
    if (block != nullptr)
    {
        // The store's destructor runs after the block has been freed, so it must let go of the
        // block first.
        gathered.DetachFromBlock();
        DUROZ_FREE(kMemTempAlloc, block);
    }
}

void ParticleSystemRenderer::RenderMultiple(const BatchInstanceData* entries, int count, const VertexChannelBindings& channels)
{
    using namespace ParticleRendererDetail;
    ParticleSystem::SyncJobs();
    GfxDevice& device = GetGfxDevice();
    const auto rendererOf = [entries](int i) { return static_cast<ParticleSystemRenderer*>(entries[i].renderer); };
    const auto countOf = [&](int i) {
        ParticleSystem* system = SystemOf(rendererOf(i)->GetGameObject());
        return system != nullptr ? CountHierarchyParticles(*system, true) : size_t(0);
    };
    const auto drawGroup = [&](int first, int end, size_t total) {
        if (first >= end || total == 0)
            return;
        // The group is one draw call, so the first renderer's properties hold for all its entries.
        if (const MaterialPropertyBlock* properties = rendererOf(first)->GetCustomProperties())
            device.SetMaterialProperties(*properties);
        const Matrix4x4f view = device.GetViewMatrix();
        // The grouping below never lets a sum pass the limit, so a larger total belongs to a
        // single entry, which then splits itself into chunks.
        if (total > kMaxQuadsPerChunk)
        {
            ParticleSystemRenderer* renderer = rendererOf(first);
            renderer->GenerateAndDraw(*SystemOf(renderer->GetGameObject()), channels, nullptr, total);
            device.SetViewMatrix(view);
            return;
        }
        DynamicVBO& vbo = device.GetDynamicVBO();
        const uint32_t vertices = uint32_t(total) * 4;
        void* out = nullptr;
        void* indices = nullptr;
        if (!vbo.GetChunk(kParticleQuadChannelMask, vertices, 0, kDrawQuads, &out, &indices))
            return;
        size_t written = 0;
        for (int i = first; i < end; i++)
        {
            ParticleSystemRenderer* renderer = rendererOf(i);
            ParticleSystem* system = SystemOf(renderer->GetGameObject());
            const size_t n = system != nullptr ? CountHierarchyParticles(*system, true) : 0;
            if (n == 0)
                continue;
            // Each entry writes behind the quads of the ones before it, four vertices a quad, so
            // the chunk is filled without gaps.
            renderer->GenerateAndDraw(*system, channels, static_cast<uint8_t*>(out) + written * 4 * kParticleQuadVertexSize, n);
            written += n;
        }
        vbo.ReleaseChunk(vertices, 0);
        // Not earlier: GenerateAndDraw reads the device's view matrix for each entry while the
        // chunk is being filled.
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        vbo.DrawChunk(channels);
        // Two triangles and four vertices a quad; a group of one saved no draw call and is not
        // counted.
        if (end - first > 1)
            device.AddBatchingStats(int(total) * 2, int(total) * 4, end - first);
        device.SetViewMatrix(view);
    };

    int groupFirst = 0;
    size_t groupTotal = 0;
    for (int i = 0; i < count; i++)
    {
        const size_t c = countOf(i);
        // Up to 5333 particles share a chunk: 3000 and 2333 fit together, 3000 and 2334 do not.
        // After an oversized entry the test fails even for an empty one, so the big entry stays
        // alone.
        if (groupTotal + c < kMaxQuadsPerChunk + 1)
        {
            groupTotal += c;
            continue;
        }
        drawGroup(groupFirst, i, groupTotal);
        groupFirst = i;
        groupTotal = c;
    }
    // The loop draws a group only when the next one starts, so the last is still open here. With
    // no entries the range is empty and nothing is drawn.
    drawGroup(groupFirst, count, groupTotal);
}
