// Projects a material onto the renderers inside its frustum (blob shadows, decals), drawn by
// the render loops at its render queue.
#pragma once

#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/BitField.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace Duroz
{
    class Material;
}

class Projector : public Behaviour, public Renderable
{
    DUROZ_DECLARE_OBJECT_CLASS(Projector, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    Projector(MemoryLabel label, CreationMode mode);
    ~Projector() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderRenderable(const CameraCullingResults& cullResults) override;

    Matrix4x4f GetProjectionMatrix() const;
    // The projector's three shader matrices and its frustum, before a renderer's world matrix.
    struct Block
    {
        Matrix4x4f projector;
        Matrix4x4f distance;
        Matrix4x4f clip;
        Matrix4x4f frustum;
    };
    Block CalculateBlock() const;
    // Where it joins the render loops: the material's queue, 2501 for 2000 or no material.
    int GetRegistrationQueue() const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers.m_Bits = layers; }
    Duroz::Material* GetMaterial() const;
    void SetMaterial(Duroz::Material* material);

private:
    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    BitField m_IgnoreLayers;
    PPtr<Duroz::Material> m_Material;
};
