/*
 * Keeps the set of instance IDs of the registered GUI elements, and lets a camera's layer draw
 * them or find the one under a screen position. Elements only queue their joins and leaves;
 * RenderGUILayer applies the queue, resolves the IDs to objects, sorts them by local z and draws
 * those on layers in the camera's culling mask. HitTest walks the same set without applying the
 * queue, so it does not see changes still waiting. The registry is a single global, made in
 * InitializeClass and destroyed in CleanupClass, and the functions here test it for null before
 * they use it.
 */
#include "Runtime/Camera/Components/GUIElement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(GUIElement)
DUROZ_IMPLEMENT_OBJECT_CLASS(GUILayer)

namespace
{
    const uint32_t kGUISetPoolChunkBytes = 32768;
    PoolAllocator* gGUISetNodePool = nullptr;

    // Set nodes come from one pool of blocks the size of a node, made on first use.
    template<class T>
    struct GUISetNodeAllocator
    {
        using value_type = T;
        GUISetNodeAllocator() noexcept {}
        template<class U>
        GUISetNodeAllocator(const GUISetNodeAllocator<U>&) noexcept {}

        // The first call fixes the pool's block size at sizeof(T). std::set rebinds the allocator
        // to its own node type, so T here is what the set allocates and not the int it stores.
        T* allocate(size_t n)
        {
            const size_t size = n * sizeof(T);
            if (gGUISetNodePool == nullptr)
            {
                gGUISetNodePool = DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", (uint32_t)sizeof(T), kGUISetPoolChunkBytes, kMemPoolAlloc);
                PoolAllocator::RegisterPoolAllocator(gGUISetNodePool);
            }
            // Arrays, and types larger than a block, cannot come from the pool. deallocate repeats
            // this test to find where a pointer came from, so the two conditions must change
            // together.
            if (n != 1 || size > gGUISetNodePool->GetBlockSize())
                return static_cast<T*>(DUROZ_MALLOC(kMemPoolAlloc, size));
            return static_cast<T*>(gGUISetNodePool->Allocate(size));
        }
        void deallocate(T* p, size_t n) noexcept
        {
            if (p == nullptr)
                return;
            if (n != 1 || gGUISetNodePool == nullptr || n * sizeof(T) > gGUISetNodePool->GetBlockSize())
                DUROZ_FREE(kMemPoolAlloc, p);
            else
                gGUISetNodePool->Deallocate(p);
        }
        // Allocators hold no state and share one pool, so memory taken through one may be returned
        // through another. That is what equality promises to the container.
        template<class U>
        bool operator==(const GUISetNodeAllocator<U>&) const noexcept { return true; }
        template<class U>
        bool operator!=(const GUISetNodeAllocator<U>&) const noexcept { return false; }
    };

    GUIElementRegistry* gGUIElementRegistry = nullptr;

    // Null when the ID no longer resolves or names an object of another class; the class check is
    // what makes the static_cast valid.
    GUIElement* ResolveGUIElement(int instanceID)
    {
        Object* object = PPtr<Object>::FromInstanceID(instanceID).Resolve();
        if (object == nullptr || !object->IsDerivedFrom(kClassID_GUIElement))
            return nullptr;
        return static_cast<GUIElement*>(object);
    }

    // This is z relative to the parent, so moving a parent in depth does not reorder its children
    // against other elements. Without a game object or transform it is 0.
    float GUIElementLocalZ(const GUIElement& element)
    {
        Duroz::GameObject* gameObject = element.GetGameObject();
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
        return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
    }

    // An element without a game object counts as layer 0. The range check comes before the shift
    // because shifting a 32-bit value by 32 or more is undefined. Layer 2 tests bit value 4.
    bool GUIElementLayerInMask(const GUIElement& element, uint32_t mask)
    {
        Duroz::GameObject* gameObject = element.GetGameObject();
        const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
        return layer < 32 && (mask & (1u << layer)) != 0;
    }

    Camera* CameraOfLayer(const GUILayer& layer)
    {
        Duroz::GameObject* gameObject = layer.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Camera>() : nullptr;
    }
}

// Keeps the set and its allocator out of the header. The ascending order of the IDs matters:
// HitTest relies on it to settle equal depths.
struct GUIElementRegistry::Impl
{
    std::set<int, std::less<int>, GUISetNodeAllocator<int>> elements;
};

GUIElementRegistry::GUIElementRegistry()
    : m_Impl(DUROZ_NEW(Impl, kMemRenderer)())
{
}

GUIElementRegistry::~GUIElementRegistry()
{
    DUROZ_DELETE(m_Impl, kMemRenderer);
}

GUIElementRegistry* GUIElementRegistry::Get()
{
    return gGUIElementRegistry;
}

void GUIElementRegistry::ApplyPendingChanges()
{
    // Changes are replayed in the order they were queued, so the last one for an ID decides: add,
    // remove, add leaves it registered. Adding a present ID or removing an absent one has no
    // effect.
    for (const Change& change : m_Pending)
    {
        if (change.add)
            m_Impl->elements.insert(change.instanceID);
        else
            m_Impl->elements.erase(change.instanceID);
    }
    m_Pending.clear();
}

// Replaces whatever the vector held. Changes still queued are not included.
void GUIElementRegistry::GetElements(std::vector<int>& out) const
{
    out.assign(m_Impl->elements.begin(), m_Impl->elements.end());
}

GUIElement::GUIElement(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

// Queues the ID instead of a pointer, so an element destroyed before the next draw leaves no
// dangling reference. Without a registry the join is dropped.
void GUIElement::AddToManager()
{
    if (GUIElementRegistry* registry = GUIElementRegistry::Get())
        registry->QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (GUIElementRegistry* registry = GUIElementRegistry::Get())
        registry->QueueRemove(GetInstanceID());
}

// An empty rectangle holds no point: with width 0 no x is both at least r.x and below it.
bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    // Written so that any NaN makes a comparison fail and the point count as outside.
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

GUILayer::GUILayer(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

void GUILayer::InitializeClass()
{
    if (gGUIElementRegistry == nullptr)
        gGUIElementRegistry = DUROZ_NEW(GUIElementRegistry, kMemRenderer)();
}

void GUILayer::CleanupClass()
{
    if (gGUIElementRegistry != nullptr)
    {
        DUROZ_DELETE(gGUIElementRegistry, kMemRenderer);
        // Cleared so that later calls find no registry and InitializeClass can make a new one.
        gGUIElementRegistry = nullptr;
    }
}

void GUILayer::RenderGUILayer()
{
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    if (registry == nullptr)
        return;
    // Done before the camera is looked up, so a layer without a camera still brings the set up to
    // date for later hit tests.
    registry->ApplyPendingChanges();
    if (registry->m_Impl->elements.empty())
        return;
    Camera* camera = CameraOfLayer(*this);
    if (camera == nullptr)
        return;

    // All pointers are collected before the first element draws, since the order comes from
    // sorting and not from the set.
    dynamic_array<GUIElement*> elements(kMemTempAlloc);
    for (int instanceID : registry->m_Impl->elements)
    {
        if (GUIElement* element = ResolveGUIElement(instanceID))
            elements.push_back(element);
    }
    // Ascending, so an element with a larger z is painted later and covers the others, which
    // agrees with HitTest choosing the largest z.
    std::sort(elements.begin(), elements.end(), [](const GUIElement* a, const GUIElement* b) { return GUIElementLocalZ(*a) < GUIElementLocalZ(*b); });

    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetPixelRect(true);
    for (GUIElement* element : elements)
    {
        if (GUIElementLayerInMask(*element, mask))
            element->RenderGUIElement(cameraRect);
    }
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    Camera* camera = CameraOfLayer(*this);
    if (registry == nullptr || camera == nullptr)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // The test is negated so that a NaN coordinate is rejected too.
    if (!(v.x >= 0.0f && v.x < 1.0f && v.y >= 0.0f && v.y < 1.0f))
        return nullptr;
    const Rectf cameraRect = camera->GetPixelRect(true);
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    // The fraction is scaled by the window and not by the camera's rectangle: 0.5 in a window 320
    // wide gives 160, however narrow the viewport is. GUIText::GetScreenRect measures in the same
    // window units.
    const Vector2f point(v.x * window.width, v.y * window.height);
    // Layer 2 ("Ignore Raycast") is drawn but never hit.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);

    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (int instanceID : registry->m_Impl->elements)
    {
        GUIElement* element = ResolveGUIElement(instanceID);
        if (element == nullptr || !GUIElementLayerInMask(*element, mask))
            continue;
        if (!element->HitTest(point, cameraRect))
            continue;
        const float z = GUIElementLocalZ(*element);
        // Strictly greater, so of several elements at the same z the first one walked stays, which
        // is the one with the lowest instance ID. A NaN depth never wins.
        if (z > bestZ)
        {
            bestZ = z;
            best = element;
        }
    }
    return best;
}
