/*
 * Runs a mesh as a simulated cloth in PhysicsKit and turns the results into arrays for drawing.
 * Settings live in members: setters clamp and store them and pass on what an existing kit cloth
 * can take, while creation reads them all afresh, so the kit cloth can be dropped and rebuilt from
 * them. Building goes in a fixed order: destroy the old cloth, fill the simulation arrays from the
 * mesh, cook a cloth mesh, create the cloth. The kit then works on those same arrays and counters,
 * and ProcessSimulatedMesh compares its counts with the last known ones to find torn vertices and
 * refresh the drawing arrays. Sleeping is governed by a count of reasons to pause, kept apart from
 * the kit cloth's lifetime.
 */
#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Cloth)
DUROZ_IMPLEMENT_OBJECT_CLASS(InteractiveCloth)

namespace
{
    const int kClothVectorMeta = 0x200000;
    const float kClothWakeCounter = 0.4f;
    const char* const kGreaterThanZero = "value must be greater than 0";
    const char* const kAtLeastZero = "value must be greater than or equal to 0";
    const char* const kAtMostOne = "value must be smaller than or equal to 1";

    // Clamps with the error of the bound passed; strict: 0 itself is out of range too.
    float ClampLow(float value, bool strict, int instanceID)
    {
        if (strict ? value <= 0.0f : value < 0.0f)
        {
            ErrorStringObject(strict ? kGreaterThanZero : kAtLeastZero, instanceID);
            return 0.0f;
        }
        return value;
    }
    float ClampHigh(float value, int instanceID)
    {
        if (value > 1.0f)
        {
            ErrorStringObject(kAtMostOne, instanceID);
            return 1.0f;
        }
        return value;
    }

    // Identifies a position by the raw bits of its three floats, so only bit-identical positions
    // weld. 0.0 and -0.0 are different keys although they compare equal as floats. Comparing bits
    // also keeps equality in agreement with the hash, which reads the same bits.
    struct PositionKey
    {
        uint32_t bits[3];
        bool operator==(const PositionKey& other) const { return std::memcmp(bits, other.bits, sizeof(bits)) == 0; }
    };
    struct PositionKeyHash
    {
        // The products wrap as unsigned arithmetic. Each axis has its own multiplier, so swapping
        // coordinates normally changes the hash; keys that still collide are told apart by
        // operator==.
        size_t operator()(const PositionKey& key) const { return (key.bits[0] * 73856093u) ^ (key.bits[1] * 19349663u) ^ (key.bits[2] * 83492791u); }
    };
    PositionKey KeyOf(const Vector3f& p)
    {
        PositionKey key;
        // Copies twelve bytes starting at x, so it relies on x, y and z lying next to each other
        // in Vector3f.
        std::memcpy(key.bits, &p.x, sizeof(key.bits));
        return key;
    }

    // Writes the value only into elements added by the resize; those already there keep their
    // contents. A caller that needs every element set must clear the array first or overwrite it
    // afterwards.
    template<class T>
    void ResizeFilled(dynamic_array<T>& array, size_t size, const T& value)
    {
        const size_t before = array.size();
        array.resize_uninitialized(size);
        for (size_t i = before; i < size; i++)
            array[i] = value;
    }

    // Rotates a direction and scales it to length 1. A result no longer than 1e-5 becomes the zero
    // vector, which avoids dividing by a length near zero.
    Vector3f RotateNormalised(const Matrix4x4f& matrix, const Vector3f& v)
    {
        const Vector3f r = matrix.MultiplyVector3(v);
        const float length = Magnitude(r);
        return length > 1e-5f ? r / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

namespace ClothRandom
{
    // One generator serves all cloths, so the numbers a cloth gets depend on how many draws other
    // cloths made before it.
    XorShiftRandom& Get()
    {
        static XorShiftRandom random(1);
        return random;
    }
    void Reseed() { Get().SetSeed(1); }
    // Keeps the low 23 bits and divides by 2 to the 23rd, giving a value from 0 up to but not
    // including 1. The largest is 8388607 / 8388608, which a float holds exactly, so rounding
    // can't lift it to 1.
    float NextUnit() { return float(Get().Next() & 0x7FFFFFu) * (1.0f / 8388608.0f); }
}

// Starts without a kit cloth; AwakeFromLoad makes one. The three drawing pointers begin at this
// object's own simulation arrays, so they hold only for this object at this address. SetupMeshData
// points them elsewhere when drawing needs separate vertices.
Cloth::Cloth(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_BendingStiffness(0.0f)
    , m_StretchingStiffness(1.0f)
    , m_Damping(0.0f)
    , m_Thickness(0.2f)
    , m_UseGravity(true)
    , m_SelfCollision(false)
    , m_ExternalAcceleration(0.0f, 0.0f, 0.0f)
    , m_RandomAcceleration(0.0f, 0.0f, 0.0f)
    , m_KitCloth(nullptr)
    , m_KitScene(nullptr)
    , m_PauseCount(0)
    , m_Paused(false)
    , m_WakeRequest(false)
    , m_SimulationVertexCount(0)
    , m_KitVertexCount(0)
    , m_RenderVertexCount(0)
    , m_SimulationIndexCount(0)
    , m_KitIndexCount(0)
    , m_RenderIndexCount(0)
    , m_SimulationPositions(label)
    , m_RenderPositions(label)
    , m_SimulationNormals(label)
    , m_RenderNormals(label)
    , m_SimulationIndices(label)
    , m_RenderIndices(label)
    , m_DrawingPositions(&m_SimulationPositions)
    , m_DrawingNormals(&m_SimulationNormals)
    , m_DrawingIndices(&m_SimulationIndices)
    , m_Tangents(label)
    , m_UV0(label)
    , m_UV1(label)
    , m_Colors(label)
    , m_KitParentIndexCount(0)
    , m_ParentIndices(label)
    , m_SeamRemap(label)
    , m_FixedUpdateNode(this)
{
}

// Releases the kit objects first, then unlinks the update node, which holds a pointer to this
// object and must not stay in a manager's list after it is gone.
Cloth::~Cloth()
{
    DestroyKitCloth();
    m_FixedUpdateNode.RemoveFromList();
}

// The derived cloths' forms begin with this one; they transfer it through their Super.
template<class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration", kClothVectorMeta);
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration", kClothVectorMeta);
}
DUROZ_IMPLEMENT_SERIALIZE(Cloth)
DUROZ_INSTANTIATE_TRANSFER(Cloth)

void Cloth::Reset()
{
    // Restores the same defaults as the constructor, so a change to one must be made in both. Only
    // members change here; an existing kit cloth gets the values when the setters next run, as in
    // AwakeFromLoad.
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

bool Cloth::IsGameObjectActive() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

// Brings the kit cloth in line with freshly loaded members: pushes the settings into an existing
// cloth, creates one if the object is active and has none, or destroys it if inactive. Pausing
// comes last because it needs the kit cloth to be there already.
void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_KitCloth != nullptr)
    {
        // Passing each member to its own setter clamps loaded values that are out of range and
        // sends them to the kit.
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::AwakeFromLoad(mode);
    if (IsGameObjectActive())
    {
        // The setters above compare each member with itself, so they ask for a wake-up only where
        // clamping changed a value. The request is therefore made explicitly, or a sleeping cloth
        // would not react to newly loaded settings.
        if (m_KitCloth != nullptr)
            m_WakeRequest = true;
        else
            CreateKitCloth();
    }
    else
        DestroyKitCloth();
    // A cloth loaded disabled holds one reason to sleep, which enabling takes away.
    if (!GetEnabled() && m_PauseCount == 0)
        m_PauseCount = 1;
    if (!GetEnabled() || m_PauseCount != 0)
        PauseSimulation();
}

// Drops the kit cloth but leaves m_PauseCount alone, so a cloth that was paused is paused again
// when AwakeFromLoad recreates it.
void Cloth::Deactivate(int operation)
{
    Super::Deactivate(operation);
    DestroyKitCloth();
}

void Cloth::SetEnabled(bool enabled)
{
    // Returning when nothing changes keeps the pause count balanced: disabling twice must add one
    // reason to sleep, not two, since a single enable takes away just one.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    ChangePauseCount(!enabled);
}

void Cloth::InitializeClass()
{
    // Seeding here and after each level load restarts the random sequence from the same point. The
    // callback registered here is taken off again in CleanupClass.
    ClothRandom::Reseed();
    GetGlobalCallbacks()[GlobalCallbacks::kAfterLevelLoad].Register(&ClothRandom::Reseed);
}

void Cloth::CleanupClass()
{
    GetGlobalCallbacks()[GlobalCallbacks::kAfterLevelLoad].Unregister(&ClothRandom::Reseed);
}

void Cloth::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void Cloth::RemoveFromManager()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

// Gives each axis r * (1 - 2u) for its own u in [0, 1), so the result runs from r down towards -r.
// With r = 4 and u = 0.25 it is 3 - 1 = 2. The braces fix the draw order as x, y, z, and three
// numbers are used up even when the random acceleration is zero.
Vector3f Cloth::NextRandomAcceleration() const
{
    const float u[3] = { ClothRandom::NextUnit(), ClothRandom::NextUnit(), ClothRandom::NextUnit() };
    const Vector3f& r = m_RandomAcceleration;
    return Vector3f(r.x * (1.0f - u[0]) - r.x * u[0], r.y * (1.0f - u[1]) - r.y * u[1], r.z * (1.0f - u[2]) - r.z * u[2]);
}

// Sends the sum of the steady and a newly drawn random acceleration at each step, which is why the
// two acceleration setters store their value without calling the kit.
void Cloth::FixedUpdate()
{
    if (m_KitCloth != nullptr)
    {
        PhysicsKit::SetClothExternalAcceleration(m_KitCloth, m_ExternalAcceleration + NextRandomAcceleration());
        if (m_WakeRequest && !m_Paused)
            PhysicsKit::WakeUpCloth(m_KitCloth, kClothWakeCounter);
    }
    // Cleared even when the cloth is paused or absent, so a request made then is dropped.
    // ResumeSimulation wakes the cloth itself and doesn't depend on it.
    m_WakeRequest = false;
}

// m_Paused records a sleep imposed here. A cloth that had already fallen asleep by itself isn't
// marked, so the matching ResumeSimulation leaves it asleep.
void Cloth::PauseSimulation()
{
    if (m_KitCloth == nullptr || PhysicsKit::IsClothSleeping(m_KitCloth))
        return;
    m_Paused = true;
    PhysicsKit::PutClothToSleep(m_KitCloth);
}

void Cloth::ResumeSimulation()
{
    if (!m_Paused)
        return;
    m_Paused = false;
    if (m_KitCloth != nullptr)
        PhysicsKit::WakeUpCloth(m_KitCloth, kClothWakeCounter);
}

// Returns to the state without a cloth and may be called when there is none. The mesh data arrays,
// the settings and the pause count stay; only the kit objects, the paused mark and the counters
// go.
void Cloth::DestroyKitCloth()
{
    if (m_KitCloth != nullptr)
    {
        // The cooked mesh is reachable only through the cloth, so it is fetched before the cloth
        // is released. The mesh goes last because the cloth uses it until then.
        PhysicsKit::ClothMesh* mesh = PhysicsKit::GetClothMesh(m_KitCloth);
        PhysicsKit::ReleaseCloth(m_KitScene, m_KitCloth);
        PhysicsKit::ReleaseClothMesh(GetPhysicsSDK(), mesh);
        m_KitCloth = nullptr;
    }
    m_KitScene = nullptr;
    m_Paused = false;
    // The counters must start from zero for the next build: SetupMeshData sizes its arrays by
    // m_KitVertexCount, so a count left from a torn cloth would enlarge them.
    m_SimulationVertexCount = m_KitVertexCount = m_RenderVertexCount = 0;
    m_SimulationIndexCount = m_KitIndexCount = m_RenderIndexCount = 0;
}

// Reads the current flags and changes only the bits passed, leaving the rest as they were. Several
// bits can be combined in one call, as InteractiveCloth does when pausing.
void Cloth::ChangeKitFlag(uint32_t flag, bool set)
{
    if (m_KitCloth == nullptr)
        return;
    const uint32_t flags = PhysicsKit::GetClothFlags(m_KitCloth);
    PhysicsKit::SetClothFlags(m_KitCloth, set ? flags | flag : flags & ~flag);
}

// Keeps the number of reasons to sleep; the cloth resumes only when the count is back at 0. With
// two reasons, taking one away goes from 2 to 1 and the cloth stays asleep. The count moves even
// without a kit cloth, so that AwakeFromLoad can apply it to one created later.
void Cloth::ChangePauseCount(bool increase)
{
    m_PauseCount += increase ? 1 : -1;
    if (m_KitCloth == nullptr)
        return;
    if (m_PauseCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::SetThickness(float value)
{
    value = ClampLow(value, true, GetInstanceID());
    if (value != m_Thickness)
        m_WakeRequest = true;
    m_Thickness = value;
    if (m_KitCloth != nullptr)
    {
        // Self-collision uses the same thickness as other collisions, so both values must be sent
        // together.
        PhysicsKit::SetClothThickness(m_KitCloth, value);
        PhysicsKit::SetClothSelfCollisionThickness(m_KitCloth, value);
    }
}

// Clamps to 0..1. A value of 0 isn't sent as a stiffness but turns the bending flag off; the kit
// then still holds its former stiffness, which has no effect until a positive value sets both
// again. SetDamping works the same way.
void Cloth::SetBendingStiffness(float value)
{
    value = ClampHigh(ClampLow(value, false, GetInstanceID()), GetInstanceID());
    if (value != m_BendingStiffness)
        m_WakeRequest = true;
    m_BendingStiffness = value;
    if (m_KitCloth != nullptr && value > 0.0f)
        PhysicsKit::SetClothBendingStiffness(m_KitCloth, value);
    ChangeKitFlag(PhysicsKit::kClothBending, value > 0.0f);
}

void Cloth::SetStretchingStiffness(float value)
{
    value = ClampHigh(ClampLow(value, true, GetInstanceID()), GetInstanceID());
    if (value != m_StretchingStiffness)
        m_WakeRequest = true;
    m_StretchingStiffness = value;
    // The kit takes no stiffness of 0; the stored value stays what was clamped.
    if (m_KitCloth != nullptr && value > 0.0f)
        PhysicsKit::SetClothStretchingStiffness(m_KitCloth, value);
}

void Cloth::SetDamping(float value)
{
    value = ClampHigh(ClampLow(value, false, GetInstanceID()), GetInstanceID());
    if (value != m_Damping)
        m_WakeRequest = true;
    m_Damping = value;
    if (m_KitCloth != nullptr && value > 0.0f)
        PhysicsKit::SetClothDampingCoefficient(m_KitCloth, value);
    ChangeKitFlag(PhysicsKit::kClothDamping, value > 0.0f);
}

void Cloth::SetUseGravity(bool value)
{
    if (value != m_UseGravity)
        m_WakeRequest = true;
    m_UseGravity = value;
    ChangeKitFlag(PhysicsKit::kClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    if (value != m_SelfCollision)
        m_WakeRequest = true;
    m_SelfCollision = value;
    ChangeKitFlag(PhysicsKit::kClothSelfCollision, value);
}

void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    if (!(value == m_ExternalAcceleration))
        m_WakeRequest = true;
    m_ExternalAcceleration = value;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (!(value == m_RandomAcceleration))
        m_WakeRequest = true;
    m_RandomAcceleration = value;
}

// Builds the arrays the kit simulates on and those used for drawing. Mesh vertices at one position
// are welded into one simulation vertex, since the cloth would otherwise come apart along texture
// seams. Where attributes differ at such a seam, drawing gets its own arrays and m_SeamRemap links
// each render vertex to its simulation vertex. A tearRoomFactor of 2 leaves space for as many torn
// vertices as there are welded ones. Must not run while a kit cloth still uses the arrays, as they
// are resized.
bool Cloth::SetupMeshData(bool toWorldSpace, bool keepRemap, int tearRoomFactor)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return false;
    dynamic_array<Vector3f> welded(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    // Failure up to here leaves the members untouched; everything before it works in temporary
    // arrays.
    if (!ExtractCollisionData(*mesh, welded, indices))
        return false;
    const uint32_t meshVertexCount = mesh->GetVertexCount();
    dynamic_array<Vector3f> meshPositions(kMemTempAlloc);
    meshPositions.resize_uninitialized(meshVertexCount);
    mesh->GetVertices(meshPositions.data());
    // Every mesh vertex's welded vertex: positions welded in order of first appearance.
    std::unordered_map<PositionKey, uint16_t, PositionKeyHash> firstOf;
    m_SeamRemap.resize_uninitialized(meshVertexCount);
    // The size is read before the insertion, so a new position gets the next free number and a
    // repeated one keeps its first. Positions A, B, A, C give 0, 1, 0, 2. These numbers index
    // arrays filled from the welded positions, so both must count in the same order.
    for (uint32_t i = 0; i < meshVertexCount; i++)
        m_SeamRemap[i] = firstOf.emplace(KeyOf(meshPositions[i]), (uint16_t)firstOf.size()).first->second;

    const uint32_t S = (uint32_t)welded.size();
    m_SimulationVertexCount = S;
    m_SimulationIndexCount = (uint32_t)indices.size();

    const VertexData& vertexData = mesh->GetVertexData();
    const bool hasNormals = vertexData.HasChannel(kShaderChannelNormal);
    const bool hasUV0 = vertexData.HasChannel(kShaderChannelTexCoord0);
    const bool hasUV1 = vertexData.HasChannel(kShaderChannelTexCoord1);
    const bool hasColors = vertexData.HasChannel(kShaderChannelColor);
    const bool hasTangents = vertexData.HasChannel(kShaderChannelTangent);
    dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<Vector3f> normals(kMemTempAlloc);
    if (hasUV0)
    {
        uv0.resize_uninitialized(meshVertexCount);
        mesh->GetUV(0, uv0.data());
    }
    if (hasUV1)
    {
        uv1.resize_uninitialized(meshVertexCount);
        mesh->GetUV(1, uv1.data());
    }
    if (hasColors)
    {
        colors.resize_uninitialized(meshVertexCount);
        mesh->GetColors32(colors.data());
    }
    if (hasTangents)
    {
        tangents.resize_uninitialized(meshVertexCount);
        mesh->GetTangents(tangents.data());
    }
    if (hasNormals)
    {
        normals.resize_uninitialized(meshVertexCount);
        mesh->GetNormals(normals.data());
    }

    // With keepRemap the comparison is skipped and the remap kept, whatever the attributes are.
    bool seams = true;
    if (!keepRemap)
    {
        seams = false;
        for (uint32_t i = S; i < meshVertexCount && !seams && S != meshVertexCount; i++)
        {
            const uint32_t r = m_SeamRemap[i];
            seams = (hasUV0 && (uv0[i].x != uv0[r].x || uv0[i].y != uv0[r].y)) || (hasUV1 && (uv1[i].x != uv1[r].x || uv1[i].y != uv1[r].y)) ||
                    (hasColors && std::memcmp(&colors[i], &colors[r], sizeof(ColorRGBA32)) != 0);
        }
        // An empty m_SeamRemap is the sign, here and in ProcessSimulatedMesh, that render vertices
        // and simulation vertices are the same.
        if (!seams)
            m_SeamRemap.clear();
    }

    const uint32_t room = (uint32_t)std::max(1, tearRoomFactor);
    // A mesh of 24 vertices welded to 8, with 36 indices and room 2, gets 16 simulation vertices
    // and 72 simulation indices. Entries past the first 8 positions are spare room and hold no
    // meaningful position until a tear fills them.
    const uint32_t V = std::max({ S, m_KitVertexCount, S * room });
    m_SimulationPositions.resize_uninitialized(V);
    std::copy(welded.begin(), welded.end(), m_SimulationPositions.begin());
    ResizeFilled(m_SimulationNormals, V, Vector3f(0.0f, 0.0f, 0.0f));
    m_SimulationIndices.resize_uninitialized(std::max(m_SimulationIndexCount, m_SimulationIndexCount * room));
    std::fill(m_SimulationIndices.begin(), m_SimulationIndices.end(), (uint16_t)0);
    std::copy(indices.begin(), indices.end(), m_SimulationIndices.begin());
    // Parent indices tell which vertex a torn one came from, so they are needed only with room to
    // tear. Left empty, they are not handed to the kit at all.
    if (room < 2)
        m_ParentIndices.clear();
    else
    {
        m_ParentIndices.resize_uninitialized(V);
        std::fill(m_ParentIndices.begin(), m_ParentIndices.end(), (uint16_t)0);
    }

    if (hasNormals)
    {
        // Several mesh vertices can share one welded vertex; the last of them in mesh order
        // supplies its normal.
        if (m_SeamRemap.empty())
            std::copy(normals.begin(), normals.begin() + std::min(S, meshVertexCount), m_SimulationNormals.begin());
        else
            for (uint32_t i = 0; i < meshVertexCount; i++)
                m_SimulationNormals[m_SeamRemap[i]] = normals[i];
    }
    else
    {
        WarningStringObject("Cloth simulation requires normals!", GetInstanceID());
        std::fill(m_SimulationNormals.begin(), m_SimulationNormals.end(), Vector3f(0.0f, 0.0f, 0.0f));
    }

    // Separate drawing arrays are made only for seams found here. With keepRemap the drawing
    // pointers stay on the simulation arrays although the remap is kept.
    const bool renderArrays = seams && !keepRemap;
    size_t attributeSize = V;
    if (renderArrays)
    {
        MeshIndices32 triangles(kMemTempAlloc);
        mesh->GetTriangles(triangles);
        m_RenderIndices.resize_uninitialized(triangles.size() + (room - 1) * m_SimulationIndexCount);
        std::fill(m_RenderIndices.begin(), m_RenderIndices.end(), (uint16_t)0);
        for (size_t i = 0; i < triangles.size(); i++)
            m_RenderIndices[i] = (uint16_t)triangles[i];
        m_RenderIndexCount = (uint32_t)triangles.size();
        m_RenderVertexCount = meshVertexCount;
        // Torn vertices are appended after the mesh's own, hence one extra block of S. With 24
        // mesh vertices, 8 welded and room 2 that makes 24 + 8 = 32 entries.
        attributeSize = meshVertexCount + (room - 1) * S;
        ResizeFilled(m_RenderPositions, attributeSize, Vector3f(0.0f, 0.0f, 0.0f));
        ResizeFilled(m_RenderNormals, attributeSize, Vector3f(0.0f, 0.0f, 0.0f));
        m_DrawingPositions = &m_RenderPositions;
        m_DrawingNormals = &m_RenderNormals;
        m_DrawingIndices = &m_RenderIndices;
    }
    else
    {
        m_RenderIndices.clear();
        m_RenderPositions.clear();
        m_RenderNormals.clear();
        m_RenderVertexCount = S;
        m_RenderIndexCount = m_SimulationIndexCount;
        m_DrawingPositions = &m_SimulationPositions;
        m_DrawingNormals = &m_SimulationNormals;
        m_DrawingIndices = &m_SimulationIndices;
    }

    // Clearing first lets ResizeFilled set every element, so the spare entries hold zeros and not
    // the attributes of an earlier mesh. A channel the mesh lacks stays empty, which
    // ProcessSimulatedMesh takes as nothing to copy.
    m_UV0.clear();
    m_UV1.clear();
    m_Colors.clear();
    m_Tangents.clear();
    if (!keepRemap)
    {
        // Per render vertex: the mesh's own vertices with seams, else the welded ones.
        const uint32_t count = m_RenderVertexCount;
        auto source = [&](uint32_t v) -> uint32_t {
            if (renderArrays)
                return v;
            for (uint32_t i = 0; i < meshVertexCount; i++)
                if (m_SeamRemap.empty() ? i == v : m_SeamRemap[i] == v)
                    return i;
            return v;
        };
        if (hasUV0)
            ResizeFilled(m_UV0, attributeSize, Vector2f(0.0f, 0.0f));
        if (hasUV1)
            ResizeFilled(m_UV1, attributeSize, Vector2f(0.0f, 0.0f));
        if (hasColors)
            ResizeFilled(m_Colors, attributeSize, ColorRGBA32());
        if (hasTangents)
            ResizeFilled(m_Tangents, attributeSize, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        for (uint32_t v = 0; v < count; v++)
        {
            const uint32_t i = source(v);
            if (hasUV0)
                m_UV0[v] = uv0[i];
            if (hasUV1)
                m_UV1[v] = uv1[i];
            if (hasColors)
                m_Colors[v] = colors[i];
            if (hasTangents)
                m_Tangents[v] = tangents[i];
        }
    }

    if (toWorldSpace)
    {
        const Duroz::GameObject* gameObject = GetGameObject();
        const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        if (transform != nullptr)
        {
            Matrix4x4f matrix;
            transform->GetLocalToWorldMatrix(matrix);
            // Points take the full matrix with scale and translation, normals the one without
            // scale, so that an object's scale doesn't change their length.
            const Matrix4x4f rotation = transform->GetLocalToWorldMatrixNoScale();
            for (uint32_t j = 0; j < S; j++)
                m_SimulationPositions[j] = matrix.MultiplyPoint3(m_SimulationPositions[j]);
            if (hasNormals)
                for (uint32_t j = 0; j < S; j++)
                    m_SimulationNormals[j] = rotation.MultiplyVector3(m_SimulationNormals[j]);
            if (hasTangents)
                for (uint32_t j = 0; j < S && j < m_Tangents.size(); j++)
                {
                    const Vector3f t = RotateNormalised(rotation, Vector3f(m_Tangents[j].x, m_Tangents[j].y, m_Tangents[j].z));
                    m_Tangents[j] = Vector4f(t.x, t.y, t.z, m_Tangents[j].w);
                }
        }
    }
    // Equal counts mean that nothing has torn yet. A tear shows later as m_KitVertexCount rising
    // above m_SimulationVertexCount.
    m_KitVertexCount = S;
    return true;
}

// Gives the kit raw pointers into member arrays and counters, so the arrays must not be
// reallocated while the kit cloth lives. The maximum counts are the array sizes, spare room
// included, and so limit how far tearing can go.
void Cloth::FillKitMeshData(PhysicsKit::MeshData& data)
{
    data.positions = m_SimulationPositions.data();
    data.positionStrideBytes = sizeof(Vector3f);
    data.maxVertices = (uint32_t)m_SimulationPositions.size();
    data.normals = m_SimulationNormals.empty() ? nullptr : m_SimulationNormals.data();
    data.normalStrideBytes = sizeof(Vector3f);
    data.vertexCount = &m_KitVertexCount;
    data.indices = m_SimulationIndices.data();
    data.indexStrideBytes = sizeof(uint16_t);
    data.maxIndices = (uint32_t)m_SimulationIndices.size();
    data.indexCount = &m_KitIndexCount;
    data.flags = PhysicsKit::kMeshData16BitIndices;
    if (!m_ParentIndices.empty())
    {
        data.parentIndices = m_ParentIndices.data();
        data.parentIndexStrideBytes = sizeof(uint16_t);
        data.maxParentIndices = (uint32_t)m_ParentIndices.size();
        data.parentIndexCount = &m_KitParentIndexCount;
    }
}

// Cooks the welded triangles into a memory buffer and creates the kit's mesh from it. Returns null
// after logging if cooking fails. The second stream reads the first one's buffer, so the first
// must stay alive until the mesh is made. On success the caller must see that the mesh is
// released.
PhysicsKit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    PhysicsKit::ClothMeshDescription description;
    description.vertexCount = (int)m_SimulationVertexCount;
    description.triangleCount = (int)(m_SimulationIndexCount / 3);
    description.points = m_SimulationPositions.data();
    description.pointStrideBytes = sizeof(Vector3f);
    description.triangles = m_SimulationIndices.data();
    description.triangleStrideBytes = 3 * sizeof(uint16_t);
    description.flags = PhysicsKit::kClothMesh16BitIndices | (tearable ? (uint32_t)PhysicsKit::kClothMeshTearable : 0u);
    MemoryStream cooked(nullptr, 0);
    if (!PhysicsKit::CookClothMesh(description, cooked))
    {
        ErrorStringObject("Failed cooking cloth", GetInstanceID());
        return nullptr;
    }
    MemoryStream reader(cooked.GetData(), cooked.GetSize());
    return PhysicsKit::CreateClothMesh(GetPhysicsSDK(), reader);
}

// Fills in what all cloths share; a derived cloth adds its own settings afterwards. Must follow
// SetupMeshData, whose arrays it passes on. Returns false if there is no cooked mesh.
bool Cloth::SetupClothDescriptor(PhysicsKit::ClothDescription& description, bool tearable)
{
    FillKitMeshData(description.meshData);
    const Duroz::GameObject* gameObject = GetGameObject();
    // The mask keeps the group within 0..31.
    description.collisionGroup = gameObject != nullptr ? (int)(gameObject->GetLayer() & 31) : 0;
    description.clothMesh = CookClothMesh(tearable);
    description.bendingStiffness = m_BendingStiffness;
    // A stored stiffness of 0 is raised to a tiny positive number, because the kit takes no zero
    // here.
    description.stretchingStiffness = std::max(m_StretchingStiffness, 1e-6f);
    description.dampingCoefficient = m_Damping;
    description.thickness = m_Thickness;
    description.selfCollisionThickness = m_Thickness;
    description.userData = this;
    uint32_t& flags = description.flags;
    // Each flag is set or cleared outright, so the result doesn't depend on the description's
    // default flags.
    flags = m_BendingStiffness > 0.0f ? flags | PhysicsKit::kClothBending : flags & ~(uint32_t)PhysicsKit::kClothBending;
    flags = m_Damping > 0.0f ? flags | PhysicsKit::kClothDamping : flags & ~(uint32_t)PhysicsKit::kClothDamping;
    flags = m_UseGravity ? flags | PhysicsKit::kClothGravity : flags & ~(uint32_t)PhysicsKit::kClothGravity;
    flags = m_SelfCollision ? flags | PhysicsKit::kClothSelfCollision : flags & ~(uint32_t)PhysicsKit::kClothSelfCollision;
    return description.clothMesh != nullptr;
}

// Brings the drawing data up to date with the kit. New vertices from tears get a remap entry and
// the attributes of their parent; then positions and normals are copied through the remap. With 24
// render vertices over 8 simulated ones and a kit count of 10, simulation vertices 8 and 9 become
// render vertices 24 and 25.
void Cloth::ProcessSimulatedMesh()
{
    const uint32_t S = m_SimulationVertexCount;
    const uint32_t N = m_KitVertexCount;
    if (N > S)
    {
        const uint32_t n = N - S;
        uint32_t base = S;
        if (!m_SeamRemap.empty())
        {
            base = (uint32_t)m_SeamRemap.size();
            for (uint32_t k = 0; k < n; k++)
                m_SeamRemap.push_back((uint16_t)(S + k));
        }
        // A torn vertex takes the attributes of the first render vertex of its parent.
        auto firstRenderVertex = [&](uint32_t parent) -> uint32_t {
            if (m_SeamRemap.empty())
                return parent;
            for (uint32_t i = 0; i < base; i++)
                if (m_SeamRemap[i] == parent)
                    return i;
            return parent;
        };
        for (uint32_t k = 0; k < n; k++)
        {
            const uint32_t parent = S + k < m_ParentIndices.size() ? m_ParentIndices[S + k] : 0;
            const uint32_t from = firstRenderVertex(parent);
            const uint32_t to = base + k;
            // The size tests skip channels the mesh lacks, whose arrays are empty, and keep writes
            // inside the spare room.
            if (to < m_UV0.size() && from < m_UV0.size())
                m_UV0[to] = m_UV0[from];
            if (to < m_UV1.size() && from < m_UV1.size())
                m_UV1[to] = m_UV1[from];
            if (to < m_Colors.size() && from < m_Colors.size())
                m_Colors[to] = m_Colors[from];
            if (to < m_Tangents.size() && from < m_Tangents.size())
                m_Tangents[to] = m_Tangents[from];
        }
        // Raising the known count means each torn vertex is appended once; the next call starts
        // from here.
        m_SimulationVertexCount = N;
        m_RenderVertexCount += n;
    }
    // Without a remap the drawing pointers use the simulation arrays directly, so no copying is
    // needed and only the index counts can grow.
    if (!m_SeamRemap.empty())
    {
        // A remap kept by keepRemap comes with empty render arrays, and the smaller size then
        // makes this copy nothing.
        const size_t count = std::min(m_SeamRemap.size(), m_RenderPositions.size());
        for (size_t i = 0; i < count; i++)
        {
            m_RenderPositions[i] = m_SimulationPositions[m_SeamRemap[i]];
            m_RenderNormals[i] = m_SimulationNormals[m_SeamRemap[i]];
        }
        if (m_KitIndexCount > m_SimulationIndexCount)
        {
            for (uint32_t i = m_SimulationIndexCount; i < m_KitIndexCount && m_RenderIndexCount < m_RenderIndices.size(); i++)
                m_RenderIndices[m_RenderIndexCount++] = m_SimulationIndices[i];
            m_SimulationIndexCount = m_KitIndexCount;
        }
    }
    else if (m_KitIndexCount > m_SimulationIndexCount)
        m_SimulationIndexCount = m_RenderIndexCount = m_KitIndexCount;
}

template<class TransferFunction>
void ClothAttachment::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Collider, "m_Collider");
    transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
    transfer.Transfer(m_Tearable, "m_Tearable");
}

InteractiveCloth::InteractiveCloth(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Friction(0.5f)
    , m_Density(1.0f)
    , m_Pressure(0.0f)
    , m_CollisionResponse(0.0f)
    , m_TearFactor(0.0f)
    , m_AttachmentTearFactor(0.5f)
    , m_AttachmentResponse(0.2f)
    , m_AttachedColliders(label)
    , m_Torn(false)
{
}

InteractiveCloth::~InteractiveCloth()
{
}

template<class TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}
DUROZ_IMPLEMENT_SERIALIZE(InteractiveCloth)

void InteractiveCloth::Reset()
{
    // Leaves the mesh and the attached colliders as they are; only the numeric settings return to
    // the constructor's defaults.
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_TearFactor = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
}

// Loading writes m_Mesh directly, past SetMesh, so a changed mesh is found by comparing it with
// the one last built from. Any of these calls may leave no kit cloth if a rebuild fails; the
// setters allow for that, and the base class then tries again if the object is active.
void InteractiveCloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_KitCloth != nullptr)
    {
        if (m_Mesh.GetInstanceID() != m_CreationMesh.GetInstanceID())
            CreateKitCloth();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::AwakeFromLoad(mode);
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    if (m_KitCloth != nullptr)
        CheckTearing();
}

void InteractiveCloth::ProcessSimulatedMesh()
{
    // Must come before the base call, which raises m_SimulationVertexCount to the kit's count.
    // Afterwards the two are equal and the tear could no longer be seen.
    CheckTearing();
    Super::ProcessSimulatedMesh();
}

void InteractiveCloth::PauseSimulation()
{
    Super::PauseSimulation();
    // Set even when the base found the cloth already asleep, so a paused cloth is static and
    // without collision in either case.
    ChangeKitFlag(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision, true);
}

void InteractiveCloth::ResumeSimulation()
{
    Super::ResumeSimulation();
    ChangeKitFlag(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision, false);
}

// Rebuilds the kit cloth from the members. Destroying comes first because the old cloth still uses
// the arrays about to be resized. Any failure leaves m_KitCloth null.
void InteractiveCloth::CreateKitCloth()
{
    DestroyKitCloth();
    // Recorded before the early returns, so SetMesh with the same mesh does nothing even if this
    // build fails.
    m_CreationMesh = m_Mesh;
    if ((Mesh*)m_Mesh == nullptr || GetDynamicsScene() == nullptr)
        return;
    // A new cloth is whole again, so pressure may act on it once more.
    m_Torn = false;
    if (!SetupMeshData(true, false, m_TearFactor > 0.0f ? 2 : 1))
        return;
    PhysicsKit::ClothDescription description;
    SetupClothDescriptor(description, true);
    description.density = m_Density > 0.0f ? m_Density : 1.0f;
    description.pressure = m_Pressure;
    description.friction = m_Friction;
    // The stored factor is the stretch beyond rest, the kit's counts from 1: 0.5 is sent as 1.5. A
    // stored 0 means the cloth can't tear, so no factor is sent and the flag below stays unset.
    if (m_TearFactor > 0.0f)
        description.tearFactor = m_TearFactor + 1.0f;
    description.collisionResponseCoefficient = m_CollisionResponse;
    description.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    description.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0.0f)
        description.flags |= PhysicsKit::kClothPressure;
    if (m_CollisionResponse > 0.0f)
        description.flags |= PhysicsKit::kClothTwoWayCollision;
    if (m_TearFactor > 0.0f)
        description.flags |= PhysicsKit::kClothTearable;
    PhysicsKit::Scene* scene = GetDynamicsScene();
    m_KitCloth = description.clothMesh != nullptr ? PhysicsKit::CreateCloth(scene, description) : nullptr;
    if (m_KitCloth == nullptr)
    {
        // With no cloth made, DestroyKitCloth has nothing to reach this mesh through, so it is
        // released here or it would leak.
        if (description.clothMesh != nullptr)
            PhysicsKit::ReleaseClothMesh(GetPhysicsSDK(), description.clothMesh);
        return;
    }
    // Remembered so that the cloth is later released from the scene it was created in.
    m_KitScene = scene;
    for (const ClothAttachment& attachment : m_AttachedColliders)
    {
        Collider* collider = attachment.m_Collider;
        if (collider != nullptr)
            AttachToCollider(collider, attachment.m_Tearable, attachment.m_TwoWayInteraction);
    }
}

void InteractiveCloth::SetMesh(PPtr<Mesh> mesh)
{
    // Compares with the mesh last built from, not with m_Mesh, which loading can change without a
    // rebuild.
    if (mesh.GetInstanceID() == m_CreationMesh.GetInstanceID())
        return;
    m_Mesh = mesh;
    CreateKitCloth();
}

void InteractiveCloth::SetFriction(float value)
{
    value = ClampHigh(ClampLow(value, false, GetInstanceID()), GetInstanceID());
    if (value != m_Friction)
        m_WakeRequest = true;
    m_Friction = value;
    if (m_KitCloth != nullptr)
        PhysicsKit::SetClothFriction(m_KitCloth, value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = ClampLow(value, true, GetInstanceID());
    if (value != m_Density)
        m_WakeRequest = true;
    m_Density = value;
    // Density is applied by rebuilding the cloth, which starts it again from the mesh's shape; an
    // unchanged density avoids that.
    if (m_KitCloth != nullptr && PhysicsKit::GetClothDensity(m_KitCloth) != value)
        CreateKitCloth();
}

// After a tear the value is still stored, but the kit's pressure stays off until a rebuild clears
// m_Torn.
void InteractiveCloth::SetPressure(float value)
{
    value = ClampLow(value, false, GetInstanceID());
    if (value != m_Pressure)
        m_WakeRequest = true;
    m_Pressure = value;
    if (m_KitCloth == nullptr)
        return;
    if (value > 0.0f && !m_Torn)
        PhysicsKit::SetClothPressure(m_KitCloth, value);
    ChangeKitFlag(PhysicsKit::kClothPressure, value > 0.0f && !m_Torn);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = ClampLow(value, false, GetInstanceID());
    if (value != m_CollisionResponse)
        m_WakeRequest = true;
    m_CollisionResponse = value;
    if (m_KitCloth == nullptr)
        return;
    if (value > 0.0f)
        PhysicsKit::SetClothCollisionResponseCoefficient(m_KitCloth, value);
    ChangeKitFlag(PhysicsKit::kClothTwoWayCollision, value > 0.0f);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = ClampLow(value, false, GetInstanceID());
    if (value != m_TearFactor)
        m_WakeRequest = true;
    m_TearFactor = value;
    if (m_KitCloth == nullptr)
        return;
    const bool tearable = (PhysicsKit::GetClothFlags(m_KitCloth) & PhysicsKit::kClothTearable) != 0;
    if (tearable != (value > 0.0f))
        CreateKitCloth();
    else if (value > 0.0f)
        PhysicsKit::SetClothTearFactor(m_KitCloth, value + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = ClampLow(value, false, GetInstanceID());
    if (value != m_AttachmentTearFactor)
        m_WakeRequest = true;
    m_AttachmentTearFactor = value;
    if (m_KitCloth != nullptr && value > 0.0f)
        PhysicsKit::SetClothAttachmentTearFactor(m_KitCloth, value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = ClampHigh(ClampLow(value, false, GetInstanceID()), GetInstanceID());
    if (value != m_AttachmentResponse)
        m_WakeRequest = true;
    m_AttachmentResponse = value;
    if (m_KitCloth != nullptr)
        PhysicsKit::SetClothAttachmentResponseCoefficient(m_KitCloth, value);
}

// Acts on the current kit cloth only and doesn't add to m_AttachedColliders, so a rebuild restores
// just the attachments listed there. Does nothing if the collider yields no shape.
void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction)
{
    if (m_KitCloth == nullptr || collider == nullptr)
        return;
    PhysicsKit::Shape* shape = collider->EnsureCreated();
    if (shape == nullptr)
        return;
    PhysicsKit::AttachClothToShape(m_KitCloth, shape,
                                   (twoWayInteraction ? (uint32_t)PhysicsKit::kClothAttachmentTwoWay : 0u) | (tearable ? (uint32_t)PhysicsKit::kClothAttachmentTearable : 0u));
    m_WakeRequest = true;
}

void InteractiveCloth::DetachFromCollider(Collider* collider)
{
    if (m_KitCloth == nullptr || collider == nullptr)
        return;
    const Duroz::GameObject* gameObject = collider->GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    PhysicsKit::DetachClothFromShape(m_KitCloth, collider->GetShape());
    m_WakeRequest = true;
}

// Wakes the cloth before adding the force, unless it is paused, in which case it stays asleep. The
// forceMode number is cast as it is, so it must be a value of PhysicsKit::ForceMode.
void InteractiveCloth::AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int forceMode)
{
    if (m_KitCloth == nullptr)
        return;
    if (!m_Paused)
        PhysicsKit::WakeUpCloth(m_KitCloth, kClothWakeCounter);
    PhysicsKit::AddClothForceAtPosition(m_KitCloth, position, force, radius, (PhysicsKit::ForceMode)forceMode);
}

// Takes a vertex count above the last processed one as a tear and switches pressure off for good,
// until the cloth is rebuilt. It may find the same tear several times before ProcessSimulatedMesh
// catches up, and repeating it changes nothing.
void InteractiveCloth::CheckTearing()
{
    if (m_KitVertexCount <= m_SimulationVertexCount)
        return;
    m_Torn = true;
    ChangeKitFlag(PhysicsKit::kClothPressure, false);
}
