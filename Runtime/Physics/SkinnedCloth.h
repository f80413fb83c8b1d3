// SkinnedCloth: the vertices of a skinned mesh swing within per-vertex limits around their
// skinned positions. Each frame the renderer's skinned vertices become the anchors of a kit
// cloth in one of the cloth scenes; after that scene's step the simulated vertices go back into
// the renderer's skinned buffers.
#pragma once

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Physics/Cloth.h"

class SkinnedMeshRenderer;

struct ClothConstrainCoefficients
{
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};

class SkinnedCloth : public Cloth
{
    DUROZ_DECLARE_OBJECT_CLASS(SkinnedCloth, Cloth)
    DUROZ_DECLARE_SERIALIZE()
public:
    SkinnedCloth(MemoryLabel label, CreationMode mode);
    ~SkinnedCloth() override;
    void Reset() override;
    void WillDestroyComponent() override;
    void SetEnabled(bool enabled) override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CreateKitCloth() override;
    void DestroyKitCloth() override;
    void PostSimulationUpdate() override { WriteBackSkinnedBuffers(); }

    // False, with the error, when the count is not the vertex count; nothing changes then.
    bool SetCoefficients(const ClothConstrainCoefficients* coefficients, size_t count);
    const dynamic_array<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    void ApplyCoefficients();
    void SetEnabledFading(bool enabled, float fadeTime);
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    float GetFade() const { return m_Fade; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeTime() const { return m_FadeTime; }
    bool GetFirstFrame() const { return m_FirstFrame; }

    void SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride);
    void WriteBackSkinnedBuffers();

private:
    SkinnedMeshRenderer* OwnRenderer() const;

    float m_Fade;
    float m_FadeTarget;
    float m_FadeTime;
    bool m_FirstFrame;
    uint8_t* m_PositionBuffer;
    uint8_t* m_NormalBuffer;
    uint8_t* m_TangentBuffer;
    Matrix3x3f m_InverseRootRotation;
    uint32_t m_BufferStride;
    Vector3f m_LastRootPosition;
    Vector3f m_LastRootVelocity;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    dynamic_array<ClothConstrainCoefficients> m_Coefficients;
    BehaviourListNode m_LateUpdateNode;
};
