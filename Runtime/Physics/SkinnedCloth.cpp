#include "Runtime/Physics/SkinnedCloth.h"

#include <cmath>
#include <cstring>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SkinnedCloth)

namespace
{
    Vector3f ReadVector(const uint8_t* buffer, uint32_t stride, uint32_t index)
    {
        Vector3f v;
        std::memcpy(&v, buffer + (size_t)stride * index, sizeof(v));
        return v;
    }
    void WriteVector(uint8_t* buffer, uint32_t stride, uint32_t index, const Vector3f& v) { std::memcpy(buffer + (size_t)stride * index, &v, sizeof(v)); }
}

SkinnedCloth::SkinnedCloth(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Fade(0.0f)
    , m_FadeTarget(1.0f)
    , m_FadeTime(0.1f)
    , m_FirstFrame(true)
    , m_PositionBuffer(nullptr)
    , m_NormalBuffer(nullptr)
    , m_TangentBuffer(nullptr)
    , m_BufferStride(0)
    , m_LastRootPosition(0.0f, 0.0f, 0.0f)
    , m_LastRootVelocity(0.0f, 0.0f, 0.0f)
    , m_WorldVelocityScale(0.5f)
    , m_WorldAccelerationScale(1.0f)
    , m_Coefficients(label)
    , m_LateUpdateNode(this)
{
    m_InverseRootRotation.SetIdentity();
}

SkinnedCloth::~SkinnedCloth()
{
    // The game object's other components may be gone already: the renderer was let go in
    // WillDestroyComponent.
    Cloth::DestroyKitCloth();
    m_LateUpdateNode.RemoveFromList();
}

void SkinnedCloth::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    SkinnedMeshRenderer* renderer = OwnRenderer();
    if (renderer != nullptr && renderer->GetAttachedCloth() == this)
        renderer->SetAttachedCloth(nullptr);
}

template<class TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
}
DUROZ_IMPLEMENT_SERIALIZE(SkinnedCloth)

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

SkinnedMeshRenderer* SkinnedCloth::OwnRenderer() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

void SkinnedCloth::AddToManager()
{
    Super::AddToManager();
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, -1);
}

void SkinnedCloth::RemoveFromManager()
{
    Super::RemoveFromManager();
    BaseBehaviourManager::RemoveBehaviour(m_LateUpdateNode);
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = OwnRenderer();
    if (!enabled)
    {
        if (renderer != nullptr && renderer->GetAttachedCloth() == this)
            renderer->SetAttachedCloth(nullptr);
        return;
    }
    m_Fade = 0.0f;
    m_FadeTarget = 1.0f;
    m_FadeTime = 0.1f;
    m_FirstFrame = true;
    if (renderer != nullptr)
    {
        renderer->SetAttachedCloth(this);
        m_LastRootPosition = renderer->GetRootBoneTransform().GetPosition();
    }
    m_LastRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void SkinnedCloth::SetEnabledFading(bool enabled, float fadeTime)
{
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_FadeTarget = enabled ? 1.0f : 0.0f;
    m_FadeTime = fadeTime;
}

void SkinnedCloth::CreateKitCloth()
{
    DestroyKitCloth();
    SkinnedMeshRenderer* renderer = OwnRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return;
    m_LastRootPosition = renderer->GetRootBoneTransform().GetPosition();
    m_LastRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    renderer->SetAttachedCloth(this);
    m_Mesh = mesh;
    if (!SetupMeshData(false, true, 1) || GetPhysicsManagerPtr() == nullptr)
        return;
    PhysicsKit::ClothDescription description;
    SetupClothDescriptor(description, false);
    description.flags |= PhysicsKit::kClothDisableCollision;
    PhysicsKit::Scene* scene = ChooseClothScene();
    m_KitCloth = description.clothMesh != nullptr && scene != nullptr ? PhysicsKit::CreateCloth(scene, description) : nullptr;
    if (m_KitCloth == nullptr)
    {
        if (description.clothMesh != nullptr)
            PhysicsKit::ReleaseClothMesh(GetPhysicsSDK(), description.clothMesh);
        return;
    }
    m_KitScene = scene;
    ApplyCoefficients();
    m_PositionBuffer = m_NormalBuffer = m_TangentBuffer = nullptr;
    m_BufferStride = 0;
}

void SkinnedCloth::DestroyKitCloth()
{
    Super::DestroyKitCloth();
    SkinnedMeshRenderer* renderer = OwnRenderer();
    if (renderer != nullptr && renderer->GetAttachedCloth() == this)
        renderer->SetAttachedCloth(nullptr);
    m_PositionBuffer = m_NormalBuffer = m_TangentBuffer = nullptr;
}

bool SkinnedCloth::SetCoefficients(const ClothConstrainCoefficients* coefficients, size_t count)
{
    if (count != m_Coefficients.size())
    {
        ErrorStringObject("Number of coefficients must match number of vertices!", GetInstanceID());
        return false;
    }
    std::copy(coefficients, coefficients + count, m_Coefficients.begin());
    ApplyCoefficients();
    return true;
}

void SkinnedCloth::ApplyCoefficients()
{
    const size_t before = m_Coefficients.size();
    m_Coefficients.resize_uninitialized(m_SimulationVertexCount);
    for (size_t i = before; i < m_Coefficients.size(); i++)
        m_Coefficients[i] = ClothConstrainCoefficients();
    if (m_KitCloth == nullptr || m_Coefficients.empty())
        return;
    static_assert(sizeof(ClothConstrainCoefficients) == sizeof(PhysicsKit::ClothConstrainCoefficients), "passed to the kit as they are");
    if (m_Fade == 1.0f)
    {
        PhysicsKit::SetClothConstrainCoefficients(m_KitCloth, reinterpret_cast<const PhysicsKit::ClothConstrainCoefficients*>(m_Coefficients.data()),
                                                  sizeof(ClothConstrainCoefficients));
        return;
    }
    dynamic_array<ClothConstrainCoefficients> faded(m_Coefficients);
    for (ClothConstrainCoefficients& c : faded)
        c.maxDistance *= m_Fade;
    PhysicsKit::SetClothConstrainCoefficients(m_KitCloth, reinterpret_cast<const PhysicsKit::ClothConstrainCoefficients*>(faded.data()),
                                              sizeof(ClothConstrainCoefficients));
}

void SkinnedCloth::LateUpdate()
{
    const TimeManager& time = GetTimeManager();
    const float dt = time.GetDeltaTime();
    const float inverse = dt > 1e-5f ? time.GetInvDeltaTime() : 1.0f;
    SkinnedMeshRenderer* renderer = OwnRenderer();
    if (m_KitCloth != nullptr && renderer != nullptr)
    {
        const Vector3f r = NextRandomAcceleration();
        const Vector3f P = renderer->GetRootBoneTransform().GetPosition();
        const Vector3f v = (m_LastRootPosition - P) * inverse;
        m_LastRootPosition = P;
        const Vector3f acceleration =
            m_ExternalAcceleration + r + v * (m_WorldVelocityScale * Magnitude(v)) - (m_LastRootVelocity - v) * (m_WorldAccelerationScale * inverse);
        m_LastRootVelocity = v;
        PhysicsKit::SetClothExternalAcceleration(m_KitCloth, acceleration);
    }
    if (m_Fade != m_FadeTarget)
    {
        if (m_FadeTime == 0.0f)
            m_Fade = m_FadeTarget;
        else
        {
            const float step = dt / m_FadeTime;
            m_Fade = m_Fade < m_FadeTarget ? std::min(m_FadeTarget, m_Fade + step) : std::max(m_FadeTarget, m_Fade - step);
        }
        ApplyCoefficients();
        if (m_Fade == 0.0f && m_FadeTarget == 0.0f)
            SetEnabled(false);
    }
}

void SkinnedCloth::SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride)
{
    if (m_KitCloth == nullptr || positions == nullptr || stride <= 0)
        return;
    SkinnedMeshRenderer* renderer = OwnRenderer();
    if (renderer == nullptr)
        return;
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr || mesh != (Mesh*)m_Mesh || mesh->GetVertexCount() != m_SeamRemap.size())
    {
        CreateKitCloth();
        if (m_KitCloth == nullptr)
            return;
    }
    QuaternionToMatrix3x3(Conjugate(renderer->GetRootBoneTransform().GetRotation()), m_InverseRootRotation);
    const uint32_t strideBytes = (uint32_t)stride;
    uint8_t* positionBytes = static_cast<uint8_t*>(positions);
    uint8_t* normalBytes = static_cast<uint8_t*>(normals);
    for (uint32_t i = 0; i < m_SeamRemap.size(); i++)
    {
        m_SimulationPositions[m_SeamRemap[i]] = ReadVector(positionBytes, strideBytes, i);
        if (normalBytes != nullptr)
            m_SimulationNormals[m_SeamRemap[i]] = ReadVector(normalBytes, strideBytes, i);
    }
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        PhysicsKit::SetClothPositions(m_KitCloth, m_SimulationPositions.data(), sizeof(Vector3f));
    }
    PhysicsKit::SetClothConstrainPositions(m_KitCloth, m_SimulationPositions.data(), sizeof(Vector3f));
    if (normalBytes != nullptr)
        PhysicsKit::SetClothConstrainNormals(m_KitCloth, m_SimulationNormals.data(), sizeof(Vector3f));
    m_BufferStride = strideBytes;
    m_PositionBuffer = positionBytes;
    m_NormalBuffer = normalBytes;
    m_TangentBuffer = static_cast<uint8_t*>(tangents);
}

void SkinnedCloth::WriteBackSkinnedBuffers()
{
    if (m_PositionBuffer == nullptr)
        return;
    for (uint32_t j = 0; j < m_SimulationVertexCount; j++)
    {
        m_SimulationPositions[j] = m_InverseRootRotation.MultiplyVector3(m_SimulationPositions[j]);
        m_SimulationNormals[j] = m_InverseRootRotation.MultiplyVector3(m_SimulationNormals[j]);
    }
    for (uint32_t i = 0; i < m_SeamRemap.size(); i++)
    {
        WriteVector(m_PositionBuffer, m_BufferStride, i, m_SimulationPositions[m_SeamRemap[i]]);
        if (m_NormalBuffer != nullptr)
            WriteVector(m_NormalBuffer, m_BufferStride, i, m_SimulationNormals[m_SeamRemap[i]]);
        if (m_TangentBuffer != nullptr)
            WriteVector(m_TangentBuffer, m_BufferStride, i, m_InverseRootRotation.MultiplyVector3(ReadVector(m_TangentBuffer, m_BufferStride, i)));
    }
}
