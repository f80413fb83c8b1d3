/*
 * Turns a terrain's heightmap into one height-field shape and its trees into static capsules, and
 * takes both down again. Create is the one way to build: it begins with Cleanup and is reached
 * from SetTerrainData and, through the node on the heightmap's list, from the heightmap itself.
 * The tree actors are held through their shapes in m_TreeShapes and released apart from the ground
 * shape, which the base class handles.
 */
#include "Runtime/Terrain/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(TerrainCollider)

TerrainCollider::TerrainCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_CreateTreeColliders(true)
    , m_TreeShapes(kMemTerrain)
    , m_InverseTerrainSize(1.0f, 1.0f, 1.0f)
{
    m_HeightmapNode.owner = this;
    m_HeightmapNode.recreateShapes = &TerrainCollider::RecreateFromHeightmap;
}

TerrainCollider::~TerrainCollider()
{
    ReleaseTreeShapes();
    // The node is a member of this object, so the heightmap's list must not keep it past this
    // point.
    m_HeightmapNode.RemoveFromList();
}

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_TerrainData);
    // The order of these transfers is the stored layout, and no alignment follows this last byte.
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}
DUROZ_IMPLEMENT_SERIALIZE(TerrainCollider)

void TerrainCollider::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_TerrainCollider, kOnTerrainChanged, &TerrainCollider::OnTerrainChanged, kMessageParameterInt);
}

void TerrainCollider::OnTerrainChanged(Object* receiver, int, MessageData* data)
{
    // The value is compared whole and not bit by bit, so the destroyed flag together with another
    // one does nothing here. Height changes arrive through the list node instead.
    if (data != nullptr && (int)data->value == kTerrainDataDestroyed)
        static_cast<TerrainCollider*>(receiver)->Cleanup();
}

void TerrainCollider::RecreateFromHeightmap(void* owner)
{
    static_cast<TerrainCollider*>(owner)->Create(nullptr);
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    // The old heightmap is not needed for leaving its list: the node unlinks itself in the Cleanup
    // that starts Create.
    m_TerrainData = terrainData;
    Create(nullptr);
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData.Resolve();
}

void TerrainCollider::GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    position = transform.GetPosition();
    rotation = Quaternionf::identity;
}

void TerrainCollider::Create(const Rigidbody* ignore)
{
    // Runs before the checks below, so a collider that lost its terrain data ends with no shapes
    // and off the list.
    Cleanup();
    TerrainData* terrainData = GetTerrainData();
    if (terrainData == nullptr)
        return;
    Heightmap& heightmap = terrainData->GetHeightmap();
    PhysicsKit::HeightField* field = heightmap.GetNxHeightField();
    if (field == nullptr)
        return;
    const Vector3f& scale = heightmap.GetScale();
    PhysicsKit::ShapeDescription description;
    description.type = PhysicsKit::kShapeHeightField;
    description.heightField = field;
    // Samples are stored as whole numbers, so this is the height of one raw step: 600 units over
    // 32766 steps is about 0.0183.
    description.heightScale = scale.y / (float)kHeightmapMaximumRaw;
    description.rowScale = scale.x;
    description.columnScale = scale.z;
    // Only the bits above the lowest seven are passed: index 300 gives 2, and the remaining 44 is
    // not in this description.
    description.materialIndexHighBits = heightmap.GetMaterialIndex() >> 7;
    description.holeMaterial = 1;
    description.meshFlags = 1;
    const Vector3f size = heightmap.GetSize();
    m_InverseTerrainSize = Vector3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);
    FinalizeCreate(description, true, ignore);
    if (m_Shape == nullptr)
        return;
    heightmap.AddCollider(m_HeightmapNode);
    if (m_CreateTreeColliders && IsWorldPlaying())
        CreateTreeColliders(*terrainData);
}

void TerrainCollider::CreateTreeColliders(TerrainData& terrainData)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* transform = GetTransformPtr();
    if (scene == nullptr || gameObject == nullptr || transform == nullptr)
        return;
    TreeDatabase& trees = terrainData.GetTreeDatabase();
    const dynamic_array<TreePrototype>& prototypes = trees.GetTreePrototypes();
    const Vector3f size = terrainData.GetHeightmap().GetSize();
    const Vector3f origin = transform->GetPosition();

    PhysicsKit::ShapeDescription capsule;
    capsule.type = PhysicsKit::kShapeCapsule;
    capsule.userData = this;
    capsule.materialIndex = GetMaterialIndex();
    PhysicsKit::ActorDescription actor;
    actor.shapes = &capsule;
    // The actor points at the one capsule description, so what the loop writes into it is what the
    // next CreateActor reads.
    actor.shapeCount = 1;
    actor.group = ContactReportGroup(gameObject->GetSupportedMessages());

    for (const TreeInstance& instance : trees.GetInstances())
    {
        if (instance.index < 0 || instance.index >= (int)prototypes.size())
            continue;
        const Duroz::GameObject* prefab = prototypes[instance.index].prefab.Resolve();
        const CapsuleCollider* source = prefab != nullptr ? static_cast<const CapsuleCollider*>(prefab->QueryComponentImplementation(kClassID_CapsuleCollider)) : nullptr;
        if (source == nullptr)
            continue;
        capsule.radius = std::max(kMinimumColliderSize, std::fabs(instance.widthScale) * source->GetRadius());
        // The kit's height leaves out the two round ends. A tree 3 high with radius 0.5 gives 3 -
        // 1 = 2; one 1 high with radius 1 would give -1 and is held at the minimum.
        capsule.height = std::max(kMinimumColliderSize, std::max(kMinimumColliderSize, std::fabs(instance.heightScale * source->GetHeight())) - 2.0f * capsule.radius);
        capsule.group = (int)prefab->GetLayer();
        const Vector3f& centre = source->GetCenter();
        // Tree positions are fractions of the terrain size: 0.25 on a width of 64 is 16 units from
        // the origin. The centre keeps the sign of the scales, unlike the radius and height.
        actor.globalPose.position = origin + Scale(size, instance.position) +
                                    Vector3f(centre.x * instance.widthScale, centre.y * instance.heightScale, centre.z * instance.widthScale);
        PhysicsKit::Actor* created = PhysicsKit::CreateActor(scene, actor);
        if (created == nullptr)
        {
            ErrorStringObject("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?", GetInstanceID());
            // One refusal gives up all the tree capsules, while the ground shape made earlier
            // stays.
            ReleaseTreeShapes();
            return;
        }
        m_TreeShapes.push_back(PhysicsKit::GetShape(created, 0));
    }
}

void TerrainCollider::ReleaseTreeShapes()
{
    for (PhysicsKit::Shape* shape : m_TreeShapes)
        PhysicsKit::ReleaseActor(PhysicsKit::GetActor(shape));
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    Super::Cleanup();
    ReleaseTreeShapes();
    m_HeightmapNode.RemoveFromList();
}

void TerrainCollider::ForgetShape()
{
    Super::ForgetShape();
    // The pointers are dropped without releasing their actors, so a later Cleanup finds no trees
    // to release.
    m_TreeShapes.clear();
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Super::TransformChanged(changeMask);
    FetchPoseFromTransform();
}
