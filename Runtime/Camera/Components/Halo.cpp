/*
 * Draws halos as camera-facing squares of eight triangles around a raised centre, batched into one
 * triangle strip. A Halo component owns a record in HaloManager, known by a handle where 0 means
 * none, and copies its position, colour, size and layer into it when they change. Lights reach the
 * same records through hooks. The manager registers with the camera registry, and RenderRenderable
 * moves the records into camera space, drops hidden ones and draws the rest with a shared
 * material.
 */
#include "Runtime/Camera/Components/Halo.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Lighting/LightEffectsHooks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Halo)
DUROZ_IMPLEMENT_OBJECT_CLASS(HaloManager)

namespace
{
    const int kHaloQueue = 3000;
    // Bounds a draw to 3120 * 21 = 65520 vertices.
    const int kMaxHalosPerDraw = 3120;
    // Must equal the length of the strip built in RenderRenderable, as both the chunk size and the
    // write position depend on it.
    const int kVerticesPerHalo = 21;

    struct HaloVertex
    {
        float x, y, z;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(HaloVertex) == 24, "position, colour and one texture coordinate");

    // An instance ID, never a pointer: the material may be destroyed meanwhile.
    int gHaloMaterialID = 0;

    uint32_t HaloLayerMaskOf(const Duroz::Component& component)
    {
        Duroz::GameObject* gameObject = component.GetGameObject();
        const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
        // A shift by 32 or more is undefined, so such a layer gives an empty mask and is never
        // drawn. Layer 3 gives 8; a component without a game object counts as layer 0.
        return layer < 32 ? (1u << layer) : 0u;
    }

    int HookAddHalo()
    {
        HaloManager* manager = GetHaloManagerPtr();
        // 0 tells the caller that no record exists, because real handles start at 1.
        return manager != nullptr ? manager->AddHalo() : 0;
    }
    void HookSetHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask)
    {
        if (HaloManager* manager = GetHaloManagerPtr())
            manager->SetHalo(handle, position, color, size, layerMask);
    }
    void HookDeleteHalo(int handle)
    {
        if (HaloManager* manager = GetHaloManagerPtr())
            manager->DeleteHalo(handle);
    }
}

HaloManager* GetHaloManagerPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kHaloManager);
    // The class is checked before the static cast, so a manager of another type in this slot reads
    // as none.
    return manager != nullptr && manager->IsDerivedFrom(kClassID_HaloManager) ? static_cast<HaloManager*>(manager) : nullptr;
}

Duroz::Material* GetHaloMaterial()
{
    if (Duroz::Material* material = PPtr<Duroz::Material>::FromInstanceID(gHaloMaterialID).Resolve())
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
    // The shader is looked up again at the next call, so a material can still be made once the
    // shader becomes available.
    if (shader == nullptr)
        return nullptr;
    Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 13);
    gHaloMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

Halo::Halo(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Color(128, 128, 128, 255)
    , m_Size(5.0f)
    , m_Handle(0)
{
}

void Halo::InitializeClass()
{
    // This callback is what makes a halo follow its object: the record holds a copy of the
    // position, not a link to the transform.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_Halo, kOnTransformChanged, &Halo::OnTransformChanged, kMessageParameterNone);
}

void Halo::OnTransformChanged(Object* receiver, int, MessageData*)
{
    Halo* halo = static_cast<Halo*>(receiver);
    // Without a handle there is no record to refresh; AddToManager reads the position afresh
    // later.
    if (halo->m_Handle != 0)
        halo->UpdateHaloRecord();
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

template<class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER_WITH_META(m_Color, 2048);
    TRANSFER_WITH_META(m_Size, 2048);
}
DUROZ_IMPLEMENT_SERIALIZE(Halo)

void Halo::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0 && m_Handle != 0)
        UpdateHaloRecord();
    GetHaloMaterial();
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    m_Handle = manager != nullptr ? manager->AddHalo() : 0;
    // A new record is black, of size 1 and at the origin, so it is filled at once.
    if (m_Handle != 0)
        UpdateHaloRecord();
}

void Halo::RemoveFromManager()
{
    // Also correct when nothing was added, since no record has handle 0.
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->DeleteHalo(m_Handle);
    m_Handle = 0;
}

void Halo::SetColor(ColorRGBA32 color)
{
    m_Color = color;
    if (m_Handle != 0)
        UpdateHaloRecord();
}

void Halo::SetSize(float size)
{
    m_Size = size;
    if (m_Handle != 0)
        UpdateHaloRecord();
}

void Halo::UpdateHaloRecord()
{
    HaloManager* manager = GetHaloManagerPtr();
    if (manager == nullptr)
        return;
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
    // The world position, because the manager applies the camera's matrix directly to it.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    manager->SetHalo(m_Handle, position, m_Color, m_Size, HaloLayerMaskOf(*this));
}

HaloManager::HaloManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

HaloManager::~HaloManager()
{
    // The registry holds this object by pointer, so it must be told before the object goes. The
    // registry itself may already be gone, hence the check.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveRenderable(this);
}

void HaloManager::InitializeClass()
{
    // The hooks point to functions that find the manager at each call, so they hold no pointer
    // that could outlive it.
    LightEffectsHooks& hooks = GetLightEffectsHooks();
    hooks.addHalo = &HookAddHalo;
    hooks.setHalo = &HookSetHalo;
    hooks.deleteHalo = &HookDeleteHalo;
}

void HaloManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    CameraRegistry& registry = GetCameraRegistry();
    // Removing first keeps a second awake from registering the manager twice and drawing its halos
    // twice.
    registry.RemoveRenderable(this);
    registry.AddRenderable(this, kHaloQueue);
}

int HaloManager::AddHalo()
{
    // The last record has the highest handle, so one more is unique among the live ones. A number
    // can return: with 1, 2, 3 and 3 deleted, the next is 3 again.
    const int handle = m_Records.empty() ? 1 : m_Records.back().handle + 1;
    m_Records.push_back(HaloRecord{ Vector3f(0.0f, 0.0f, 0.0f), ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u });
    return handle;
}

void HaloManager::SetHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask)
{
    // A handle that matches no record is ignored.
    for (HaloRecord& record : m_Records)
    {
        if (record.handle == handle)
        {
            record.position = position;
            record.color = color;
            record.size = size;
            record.layerMask = layerMask;
            return;
        }
    }
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Records.size(); i++)
    {
        if (m_Records[i].handle == handle)
        {
            // Erased in place and not swapped with the last, because AddHalo needs the records in
            // ascending order of handle.
            m_Records.erase(m_Records.begin() + (ptrdiff_t)i);
            return;
        }
    }
}

void HaloManager::RenderRenderable(const CameraCullingResults& cullResults)
{
    // Halos are left out when the camera renders with a replacement shader.
    if (m_Records.empty() || cullResults.replacementShader != nullptr)
        return;
    Duroz::Material* material = GetHaloMaterial();
    if (material == nullptr)
        return;
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // Records past the limit are not drawn; the earliest in the list win.
    const int count = std::min((int)m_Records.size(), kMaxHalosPerDraw);
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    void* memory = nullptr;
    void* noIndices = nullptr;
    // Requests room for the highest possible count, because culling happens only while the
    // vertices are written.
    if (!vbo.GetChunk(channels, (uint32_t)(count * kVerticesPerHalo), 0, kDrawTriangleStrip, &memory, &noIndices))
        return;

    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    HaloVertex* out = static_cast<HaloVertex*>(memory);
    int drawn = 0;
    for (int i = 0; i < count; i++)
    {
        const HaloRecord& record = m_Records[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(record.position);
        const float s = record.size;
        // The camera looks along negative z, so -p.z is the distance ahead. A halo of size 5 is
        // skipped when nearer than 5 or behind the camera, or when its layer is not in the culling
        // mask.
        if (p.z > -s || (record.layerMask & cullingMask) == 0)
            continue;
        ColorRGBA32 c = record.color;
        // With size 2 and p.z -3 the distance is 1.5 radii, so k is 128 and a channel of 200
        // becomes 200 * 129 >> 8 = 100.
        if (p.z > -2.0f * s)
        {
            // Fades from 0 at one radius to full at two.
            const int k = (int)std::floor(255.0f * (-p.z / s - 1.0f) + 0.5f);
            // Using k + 1 with a shift of 8 makes 255 leave the channel unchanged and 0 turn it to
            // 0.
            auto fade = [k](uint8_t channel) { return (uint8_t)(((int)channel * (k + 1)) >> 8); };
            c = ColorRGBA32(fade(c.r), fade(c.g), fade(c.b), fade(c.a));
        }
        // The centre lies a third of the size nearer the camera than the rim, making a shallow
        // cone.
        const HaloVertex Q{ p.x, p.y, p.z + 0.333f * s, c, 0.5f, 0.5f };
        const HaloVertex W{ p.x - s, p.y, p.z, c, 0.0f, 0.5f };
        const HaloVertex SW{ p.x - s, p.y - s, p.z, c, 0.0f, 0.0f };
        const HaloVertex S{ p.x, p.y - s, p.z, c, 0.5f, 0.0f };
        const HaloVertex SE{ p.x + s, p.y - s, p.z, c, 1.0f, 0.0f };
        const HaloVertex E{ p.x + s, p.y, p.z, c, 1.0f, 0.5f };
        const HaloVertex NE{ p.x + s, p.y + s, p.z, c, 1.0f, 1.0f };
        const HaloVertex N{ p.x, p.y + s, p.z, c, 0.5f, 1.0f };
        const HaloVertex NW{ p.x - s, p.y + s, p.z, c, 0.0f, 1.0f };
        // Alternating Q with the rim gives eight real triangles, such as W, Q, SW, with empty ones
        // like Q, W, Q between. The rim ends on W again to close the square, and the doubled Q at
        // both ends joins neighbouring halos by triangles without area.
        const HaloVertex strip[kVerticesPerHalo] = { Q, Q, W, Q, SW, Q, S, Q, SE, Q, E, Q, NE, Q, N, Q, NW, Q, W, Q, Q };
        std::copy(strip, strip + kVerticesPerHalo, out);
        // Advances just for halos that are kept, so culled ones leave no gap in the strip.
        out += kVerticesPerHalo;
        drawn++;
    }
    // Reports the vertices written, which may be fewer than requested.
    vbo.ReleaseChunk((uint32_t)(drawn * kVerticesPerHalo), 0);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The vertices are already in camera space, so the view must be identity or the camera's
    // transform would apply twice.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (const VertexChannelBindings* bindings = material->SetPass(0))
        vbo.DrawChunk(*bindings);
    // Restored even when SetPass gave no bindings, so what is drawn next finds the matrices as
    // they were.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
