/*
 * Builds the physics shape for a mesh and keeps track of who releases the cooked kit mesh behind
 * it. Create picks the kit mesh, from the Mesh's collision cache or freshly cooked; loading, the
 * setters and transform changes lead there. Cleanup and ReCreate go by the live shape and
 * m_Shared, not by m_Convex, which may already hold the next wanted kind. While a shape lives,
 * m_MeshNode keeps the collider among the mesh's users, so the mesh's deletion can take the shape
 * away.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MeshCollider)

MeshCollider::MeshCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_SmoothSphereCollisions(false)
    , m_Convex(false)
    , m_Shared(false)
    , m_BuiltFromMesh(0)
{
    m_MeshNode.owner = this;
}

MeshCollider::~MeshCollider()
{
    // Its own kit mesh goes too (the base's destructor only releases the shape).
    MeshCollider::Cleanup();
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    // Pads after the two bools so that the mesh reference starts aligned. m_Shared and
    // m_BuiltFromMesh are not stored: they describe the live shape and are set by Create.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
DUROZ_IMPLEMENT_SERIALIZE(MeshCollider)

void MeshCollider::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_MeshCollider, kOnDidModifyMeshDelete, &MeshCollider::OnMeshDeleted, 0);
}

void MeshCollider::OnMeshDeleted(Object* receiver, int, MessageData*)
{
    // The shape has to go with the mesh, since a shared kit mesh lives in that mesh's cache.
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

void MeshCollider::Reset()
{
    Super::Reset();
    Duroz::GameObject* gameObject = GetGameObject();
    if (m_Mesh.IsNull() && gameObject != nullptr)
    {
        if (const MeshFilter* filter = gameObject->QueryComponentExact<MeshFilter>())
        {
            if (!filter->GetMeshPPtr().IsNull())
            {
                m_Mesh = filter->GetMeshPPtr();
                if (TakesPart())
                    Create(nullptr);
            }
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes the fields without the setters, so the live shape is compared with them
        // and rebuilt where they differ. A rebuild may leave no shape, hence the second null test.
        if (IsConvexShape() != m_Convex)
            Create(nullptr);
        if (m_Shape != nullptr && ((PhysicsKit::GetShapeDescription(m_Shape).meshFlags & PhysicsKit::kMeshSmoothSphereCollisions) != 0) != m_SmoothSphereCollisions)
            Create(nullptr);
        SetSharedMesh(m_Mesh);
    }
    Super::AwakeFromLoad(mode);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh.GetInstanceID() == m_BuiltFromMesh)
        return;
    m_Mesh = mesh;
    if (TakesPart())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != nullptr)
        Create(nullptr);
}

bool MeshCollider::IsConvexShape() const
{
    return m_Shape != nullptr && PhysicsKit::GetShapeDescription(m_Shape).type == PhysicsKit::kShapeConvex;
}

void* MeshCollider::ShapeKitMesh() const
{
    if (m_Shape == nullptr)
        return nullptr;
    const PhysicsKit::ShapeDescription description = PhysicsKit::GetShapeDescription(m_Shape);
    return description.type == PhysicsKit::kShapeConvex ? static_cast<void*>(description.convexMesh) : static_cast<void*>(description.triangleMesh);
}

void MeshCollider::Describe(void* kitMesh, PhysicsKit::ShapeDescription& description) const
{
    if (m_Convex)
    {
        description.type = PhysicsKit::kShapeConvex;
        description.convexMesh = static_cast<PhysicsKit::ConvexMesh*>(kitMesh);
    }
    else
    {
        description.type = PhysicsKit::kShapeTriangleMesh;
        description.triangleMesh = static_cast<PhysicsKit::TriangleMesh*>(kitMesh);
    }
    description.meshFlags = m_SmoothSphereCollisions ? (uint32_t)PhysicsKit::kMeshSmoothSphereCollisions : 0u;
}

void MeshCollider::Create(const Rigidbody* ignore)
{
    // Must run before m_Shared is set below: Cleanup reads it to decide whether the old kit mesh
    // is released.
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
    {
        m_BuiltFromMesh = 0;
        return;
    }
    // Set before the checks that may give up, so it names the mesh last tried, which need not have
    // given a shape.
    m_BuiltFromMesh = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;

    // Scale (and shear from scaled parents) goes into the cooked points; the shape takes the
    // rest of the pose.
    Matrix4x4f scale = Matrix4x4f::identity;
    int type = 0;
    if (const Transform* transform = GetTransformPtr())
    {
        Matrix4x4f localToWorld;
        type = transform->GetLocalToWorldMatrix(localToWorld);
        if ((type & (kUniformScale | kNonUniformScale)) != 0)
        {
            // Taking rotation and translation out of the full matrix leaves scale and shear. An
            // object without a parent, turned and scaled by (2, 1, 1), gives a matrix with 2, 1, 1
            // on its diagonal.
            scale = transform->GetWorldToLocalMatrixNoScale();
            scale.MultiplyInPlace(localToWorld);
            scale.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        }
    }
    void* kitMesh = nullptr;
    // The cache is shared by unscaled colliders, so a scaled transform needs a copy of its own,
    // and so does a mesh whose cache is out of date.
    if (type != 0 || mesh->GetCollisionCache().IsDirty())
    {
        m_Shared = false;
        kitMesh = CookCollisionMesh(*mesh, m_Convex, scale, type);
    }
    else
    {
        m_Shared = true;
        kitMesh = m_Convex ? mesh->GetConvexCollisionData() : mesh->GetTriangleCollisionData();
    }
    if (kitMesh == nullptr)
        return;
    m_MeshNode.RemoveFromList();
    mesh->AddObjectUser(m_MeshNode);
    PhysicsKit::ShapeDescription description;
    Describe(kitMesh, description);
    FinalizeCreate(description, true, ignore);
    // A shape refused by the kit leaves a private mesh without a user.
    if (m_Shape == nullptr)
    {
        m_MeshNode.RemoveFromList();
        if (!m_Shared)
            ReleaseCollisionMesh(m_Convex, kitMesh);
    }
}

void MeshCollider::Cleanup()
{
    m_MeshNode.RemoveFromList();
    if (m_Shape == nullptr)
        return;
    // Kind and kit mesh are read out of the shape, so both are fetched before the base releases
    // it. The kit mesh goes last, when the shape no longer uses it.
    const bool convex = IsConvexShape();
    void* kitMesh = ShapeKitMesh();
    Super::Cleanup();
    if (!m_Shared)
        ReleaseCollisionMesh(convex, kitMesh);
}

void* MeshCollider::ForgetShapeKeepingPrivateMesh(bool& convex)
{
    convex = IsConvexShape();
    // Both reads need m_Shape, so they come before ForgetShape.
    void* kitMesh = m_Shared ? nullptr : ShapeKitMesh();
    m_MeshNode.RemoveFromList();
    ForgetShape();
    return kitMesh;
}

void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    void* kitMesh = ShapeKitMesh();
    const bool convex = IsConvexShape();
    // Only the base's Cleanup: the kit mesh and the entry in the mesh's user list must outlive the
    // old shape, as the new one takes them over.
    Super::Cleanup();
    PhysicsKit::ShapeDescription description;
    const bool wanted = m_Convex;
    // Describe casts by m_Convex, so the flag takes the kind of the existing kit mesh for that
    // call and then gets its wanted value back. Otherwise a hull could be described as a triangle
    // mesh.
    m_Convex = convex;
    Describe(kitMesh, description);
    m_Convex = wanted;
    FinalizeCreate(description, true, nullptr);
    if (m_Shape == nullptr)
    {
        m_MeshNode.RemoveFromList();
        if (!m_Shared)
            ReleaseCollisionMesh(convex, kitMesh);
    }
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

void MeshCollider::TransformChanged(int changeMask)
{
    Super::TransformChanged(changeMask);
    if (m_Shape == nullptr)
    {
        // A creation that failed tries again.
        if (TakesPart())
            Create(nullptr);
        return;
    }
    // The pose on the rigid body or the static pose, the mass, then the scale (a rebuild).
    ApplyTransformChange(changeMask, true);
}
