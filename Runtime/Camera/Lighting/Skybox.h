// Skybox: a camera's own sky material, taken in place of the render settings' one; and the
// drawing of a sky material around a camera.
#pragma once

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class Camera;
namespace Duroz
{
    class Material;
}

class Skybox : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Skybox, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    Skybox(MemoryLabel label, CreationMode mode);

    void SetMaterial(Duroz::Material* material);
    Duroz::Material* GetMaterial() const;

private:
    PPtr<Duroz::Material> m_CustomSkybox;
};

// Draws the sky cube (half-size ten times the far clip, around the camera, never clipped by the
// far plane) with the material's passes: six passes take one face each, any other count draws
// the whole cube per pass. The device's world, view and projection matrices are kept. Returns
// 0 without drawing for a null material.
int RenderSkyboxMaterial(Duroz::Material* material, const Camera& camera);
