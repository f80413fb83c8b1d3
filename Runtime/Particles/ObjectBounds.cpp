/*
 * Both functions try their sources in a fixed order: a renderer that VisibleRenderer accepts, then
 * the mesh filter's mesh, and in the world form a sprite last. The local form answers in the
 * object's own space, while the world form carries a mesh or sprite box through the transform.
 * Nothing is cached, so the answer can change from call to call as the renderer comes into view or
 * leaves it.
 */
#include "Runtime/Particles/ObjectBounds.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"

namespace
{
    // A renderer some camera sees, on an active game object.
    Renderer* VisibleRenderer(const Duroz::GameObject& gameObject)
    {
        Renderer* renderer = gameObject.QueryComponent<Renderer>();
        if (renderer == nullptr || !renderer->IsVisibleInScene())
            return nullptr;
        const Duroz::GameObject* owner = renderer->GetGameObject();
        return owner != nullptr && owner->IsActive() ? renderer : nullptr;
    }

    const Mesh* MeshOf(const Duroz::GameObject& gameObject)
    {
        const MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
        return filter != nullptr ? filter->GetMeshPPtr().Resolve() : nullptr;
    }
}

bool GetLocalBoundsFromRendererOrMesh(const Duroz::GameObject& gameObject, AABB& out)
{
    const Transform* transform = gameObject.QueryComponentExact<Transform>();
    if (Renderer* renderer = VisibleRenderer(gameObject); renderer != nullptr && transform != nullptr)
    {
        const BaseRenderer::TransformInfo& info = renderer->GetUpdatedTransformInfo();
        Matrix4x4f toLocal = transform->GetWorldToLocalMatrix();
        // The product applies info.worldMatrix first and the object's world-to-local matrix
        // second. Where the two cancel out the box comes back as it was, otherwise it is moved
        // into the object's space.
        toLocal.MultiplyInPlace(info.worldMatrix);
        out = TransformAABB(info.localAABB, toLocal);
        return true;
    }
    // Also reached when the renderer is visible but the object has no transform.
    if (const Mesh* mesh = MeshOf(gameObject))
    {
        out = mesh->GetLocalAABB();
        return true;
    }
    out = AABB::zero;
    return false;
}

bool GetWorldBoundsFromRendererOrMesh(const Duroz::GameObject& gameObject, AABB& out)
{
    // Cleared first, so that both failing returns below leave the zero box.
    out = AABB::zero;
    if (Renderer* renderer = VisibleRenderer(gameObject))
    {
        renderer->GetWorldAABB(out);
        return true;
    }
    AABB local;
    if (const Mesh* mesh = MeshOf(gameObject))
        local = mesh->GetLocalAABB();
    else
    {
        const SpriteRenderer* spriteRenderer = static_cast<const SpriteRenderer*>(gameObject.QueryComponentExactType(kClassID_SpriteRenderer));
        const Sprite* sprite = spriteRenderer != nullptr ? spriteRenderer->GetSprite().Resolve() : nullptr;
        if (sprite == nullptr)
            return false;
        local = sprite->GetBounds();
    }
    // Mesh and sprite boxes are local and need the transform; the renderer branch above does
    // without it.
    const Transform* transform = gameObject.QueryComponentExact<Transform>();
    if (transform == nullptr)
        return false;
    Matrix4x4f toWorld;
    transform->GetLocalToWorldMatrix(toWorld);
    out = TransformAABB(local, toWorld);
    return true;
}
