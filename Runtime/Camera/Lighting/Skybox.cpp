/*
 * Keeps a camera's own sky material by reference and draws a sky material as a cube around a
 * camera. The drawing saves the device's three matrices, puts in a world matrix centred on the
 * camera and a projection with rewritten depth elements, draws the faces and then restores what it
 * saved. Materials of six passes go through the dynamic vertex buffer, one face per pass; others
 * are drawn in immediate mode.
 */
#include "Runtime/Camera/Lighting/Skybox.h"

#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Skybox)

namespace
{
    struct SkyboxVertex
    {
        float x, y, z, u, v;
    };
    // The faces are copied into the vertex chunk as raw bytes, so the struct has to match the
    // channels asked for: 3 + 2 floats of 4 bytes, without padding.
    static_assert(sizeof(SkyboxVertex) == 20, "position and one texture coordinate");

    // Faces +z, -z, +x, -x, +y, -y; four corners each.
    const SkyboxVertex kSkyboxFaces[6][4] = {
        { { -1, 1, 1, 0, 1 }, { 1, 1, 1, 1, 1 }, { 1, -1, 1, 1, 0 }, { -1, -1, 1, 0, 0 } },
        { { 1, 1, -1, 0, 1 }, { -1, 1, -1, 1, 1 }, { -1, -1, -1, 1, 0 }, { 1, -1, -1, 0, 0 } },
        { { 1, 1, 1, 0, 1 }, { 1, 1, -1, 1, 1 }, { 1, -1, -1, 1, 0 }, { 1, -1, 1, 0, 0 } },
        { { -1, 1, -1, 0, 1 }, { -1, 1, 1, 1, 1 }, { -1, -1, 1, 1, 0 }, { -1, -1, -1, 0, 0 } },
        { { -1, 1, -1, 0, 1 }, { 1, 1, -1, 1, 1 }, { 1, 1, 1, 1, 0 }, { -1, 1, 1, 0, 0 } },
        { { -1, -1, 1, 0, 1 }, { 1, -1, 1, 1, 1 }, { 1, -1, -1, 1, 0 }, { -1, -1, -1, 0, 0 } },
    };

    const uint32_t kPositionAndUVChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

    // The bits of -0.999999 as the sky's depth scale: the far plane at infinity.
    float SkyDepthScale()
    {
        const uint32_t bits = 0xBF7FFFEFu;
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
}

Skybox::Skybox(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER_WITH_META(m_CustomSkybox, 2048);
}
DUROZ_IMPLEMENT_SERIALIZE(Skybox)

void Skybox::SetMaterial(Duroz::Material* material)
{
    // A null material is stored as instance ID 0.
    m_CustomSkybox.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

Duroz::Material* Skybox::GetMaterial() const
{
    // Through a copy: the member keeps the instance ID, never a pointer that could outlive it.
    PPtr<Duroz::Material> copy = m_CustomSkybox;
    return copy.Resolve();
}

int RenderSkyboxMaterial(Duroz::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return 0;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    const float zNear = camera.GetNear() * 0.01f;
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    if (!camera.GetOrthographic())
        projection = camera.GetSkyboxProjectionMatrix(zNear);
    // For a point at depth d these three elements give z/w = 0.999999 - 1.999999 * zNear / d in
    // the perspective case. That is -1 at the near plane and stays below 1 however large d grows,
    // so the cube's size cannot push it past the far plane.
    projection.Get(2, 2) = SkyDepthScale();
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * zNear;

    const float scale = camera.GetFar() * 10.0f;
    Matrix4x4f world;
    // Translation before scale: the cube grows about the camera, and its centre stays at the
    // camera's position.
    world.SetTranslate(camera.GetPosition());
    world.Scale(Vector3f(scale, scale, scale));
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);

    const int passCount = material->GetPassCount();
    if (passCount == 6)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (int face = 0; face < 6; face++)
        {
            void* vertices = nullptr;
            // A face whose chunk is refused is left out, and the others are still drawn. The
            // face's index is also the index of its pass.
            if (!vbo.GetChunk(kPositionAndUVChannels, 4, 0, kDrawQuads, &vertices, nullptr))
                continue;
            std::memcpy(vertices, kSkyboxFaces[face], sizeof(kSkyboxFaces[face]));
            vbo.ReleaseChunk(4, 0);
            if (const VertexChannelBindings* channels = material->SetPass(face))
                vbo.DrawChunk(*channels);
        }
    }
    else
    {
        for (int pass = 0; pass < passCount; pass++)
        {
            if (material->SetPass(pass) == nullptr)
                continue;
            device.ImmediateBegin(kPrimitiveQuads);
            for (const auto& face : kSkyboxFaces)
            {
                for (const SkyboxVertex& vertex : face)
                {
                    // The corner's own position serves as the texture coordinate, so it is a
                    // direction from the cube's centre, as a cube map lookup needs.
                    device.ImmediateTexCoordAll(vertex.x, vertex.y, vertex.z);
                    device.ImmediateVertex(vertex.x, vertex.y, vertex.z);
                }
            }
            device.ImmediateEnd();
        }
    }

    // The view first: setting it resets the world matrix.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetProjectionMatrix(savedProjection);
    return 1;
}
