#include "Runtime/Player/Primitives.h"

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Player/ShaderHooks.h"

namespace
{
    enum ColliderSetup
    {
        kColliderAsAdded,
        kColliderHeightTwo,
        kColliderFitsMesh
    };

    struct PrimitiveDescription
    {
        const char* name;
        const char* collider;
        const char* mesh;
        ColliderSetup setup;
    };

    // The cylinder has a capsule collider, not a mesh collider.
    const PrimitiveDescription kPrimitives[] = {
        { "Sphere", "SphereCollider", "New-Sphere.fbx", kColliderAsAdded },
        { "Capsule", "CapsuleCollider", "New-Capsule.fbx", kColliderHeightTwo },
        { "Cylinder", "CapsuleCollider", "New-Cylinder.fbx", kColliderHeightTwo },
        { "Cube", "BoxCollider", "Cube.fbx", kColliderFitsMesh },
        { "Plane", "MeshCollider", "New-Plane.fbx", kColliderFitsMesh },
        { "Quad", "MeshCollider", "Quad.fbx", kColliderFitsMesh },
    };
}

Duroz::GameObject* CreatePrimitive(int type)
{
    if (type < 0 || type >= (int)(sizeof(kPrimitives) / sizeof(kPrimitives[0])))
        return nullptr;
    const PrimitiveDescription& description = kPrimitives[type];
    Duroz::GameObject& gameObject = CreateGameObject(description.name, "MeshFilter", description.collider, "MeshRenderer", nullptr);

    Object* mesh = GetBuiltinResourceTable().GetResource(kClassID_Mesh, description.mesh);
    Duroz::Component* meshFilter = gameObject.QueryComponentImplementation(kClassID_MeshFilter);
    if (meshFilter != nullptr && GetRendererHooks().setSharedMesh != nullptr)
        GetRendererHooks().setSharedMesh(*meshFilter, mesh);

    if (description.setup == kColliderHeightTwo)
    {
        Duroz::Component* capsule = gameObject.QueryComponentImplementation(kClassID_CapsuleCollider);
        if (capsule != nullptr && GetIPhysics() != nullptr)
            GetIPhysics()->SetCapsuleColliderHeight(*capsule, 2.0f);
    }
    else if (description.setup == kColliderFitsMesh)
    {
        // Again, now that the mesh is there: a box takes its bounds, a mesh collider the mesh.
        if (Duroz::Component* collider = gameObject.QueryComponentImplementation(kClassID_Collider))
            ResetAndAwakeFromCode(*collider);
    }

    Duroz::Component* renderer = gameObject.QueryComponentImplementation(kClassID_Renderer);
    if (renderer != nullptr && GetRendererHooks().setMaterial != nullptr)
    {
        Object* material = GetShaderHooks().getDefaultDiffuseMaterial != nullptr ? GetShaderHooks().getDefaultDiffuseMaterial() : nullptr;
        GetRendererHooks().setMaterial(*renderer, material, 0);
    }
    return &gameObject;
}
