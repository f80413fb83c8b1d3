/*
 * Fades and draws lens flares, with a separate brightness for each pair of camera and flare
 * source. A LensFlare component, or other code through the light effects hooks, obtains a handle
 * from the FlareManager and pushes its data into that entry; a FlareLayer registers its camera and
 * so gives it a row of brightness values. RenderFlares takes the current camera, lets Update move
 * its row towards visible or hidden, then has DrawFlare write one quad per element into the
 * dynamic vertex buffer. A handle indexes both the entry list and the brightness rows, so these
 * must grow together.
 */
#include "Runtime/Camera/Components/Flare.h"

#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Lighting/LightEffectsHooks.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Flare)
DUROZ_IMPLEMENT_OBJECT_CLASS(LensFlare)
DUROZ_IMPLEMENT_OBJECT_CLASS(FlareLayer)

namespace
{
    // Written straight into the dynamic vertex buffer, so the fields must stay in the order and
    // size of the channels that DrawFlare asks for: 12 bytes of position, 4 of colour, 8 of
    // texture coordinate.
    struct FlareVertex
    {
        float x, y, z;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(FlareVertex) == 24, "position, colour and one texture coordinate");

    FlareManager* gFlareManager = nullptr;

    // Turns the object's layer into a single bit: layer 3 gives 8. A component without a game
    // object counts as layer 0. A layer of 32 or more gives 0, because shifting a 32-bit value
    // that far is undefined, and Update then skips the source.
    uint32_t FlareLayerMaskOf(const Duroz::Component& component)
    {
        Duroz::GameObject* gameObject = component.GetGameObject();
        const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
        return layer < 32 ? (1u << layer) : 0u;
    }

    Camera* CameraOfFlareLayer(const FlareLayer& layer)
    {
        Duroz::GameObject* gameObject = layer.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Camera>() : nullptr;
    }

    // The function-local static builds the name on the first call and reuses it afterwards.
    ShaderLab::FastPropertyName FlareTextureName()
    {
        static const ShaderLab::FastPropertyName name("_FlareTexture");
        return name;
    }

    // Plain functions whose addresses InitializeClass stores in the hooks. They look the manager
    // up on each call, so no pointer to it has to exist when the hooks are filled.
    int HookAddFlare() { return GetFlareManager().AddFlare(); }
    void HookSetFlareData(int handle, int flare, const Vector3f& position, bool infinite, float brightness, const ColorRGBAf& color,
                          float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers)
    {
        GetFlareManager().SetFlareData(handle, flare, position, infinite, brightness, color, fadeSpeed, layerMask, ignoreLayers);
    }
    void HookRemoveFlare(int handle) { GetFlareManager().RemoveFlare(handle); }
}

// ---------------------------------------------------------------------------------------------
// Flare

Flare::Flare(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_TextureLayout(0)
    , m_UseFog(true)
    , m_HalfTexelX(0.0f)
    , m_HalfTexelY(0.0f)
{
}

void Flare::Reset()
{
    Super::Reset();
    // Replaces the whole list, so whatever the flare held before, one default element remains.
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER_WITH_META(m_FlareTexture, 2048);
    // A pass that remaps object references needs just the texture reference above; the remaining
    // fields hold none.
    if (transfer.IsRemapPPtrTransfer())
        return;
    TRANSFER_WITH_META(m_TextureLayout, 2048);
    TRANSFER_WITH_META(m_Elements, 2048);
    TRANSFER(m_UseFog);
}
DUROZ_IMPLEMENT_SERIALIZE(Flare)

void Flare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // -1 marks the half texels as unknown. Loading may have changed the texture, so DrawFlare
    // measures it again at the next draw.
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

Texture* Flare::GetTexture() const
{
    PPtr<Texture> copy = m_FlareTexture;
    return copy.Resolve();
}

void Flare::SetTexture(Texture* texture)
{
    // Null is stored as instance ID 0. The cached half texels belong to the old texture, so they
    // are dropped as well.
    m_FlareTexture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

// Maps an image number to its part of the texture. Layouts 0 and 1 mix large and small cells; any
// other layout is a square grid of layout - 1 cells a side. The image number is not clamped: image
// 5 of layout 0 gives t from 1.0 to 1.25, past the bottom of the texture.
void Flare::GetCell(uint32_t imageIndex, float cell[4]) const
{
    float u0 = 0.0f, u1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
    bool insetAll = true;
    const int i = (int)imageIndex;
    if (m_TextureLayout == 0)
    {
        if (i == 0)
        {
            t1 = 0.5f;
        }
        else
        {
            // Below the wide top image come cells half as wide and a quarter as high, two to a
            // row. Image 2 gives k = 1, column 1, row 0: u from 0.5 to 1 and t from 0.5 to 0.75.
            const int k = i - 1, c = k % 2, r = k / 2;
            u0 = 0.5f * c;
            u1 = u0 + 0.5f;
            t0 = 0.5f + 0.25f * r;
            t1 = 0.75f + 0.25f * r;
        }
    }
    else if (m_TextureLayout == 1)
    {
        if (i <= 2)
        {
            // The three large images of this layout keep their left and top edges exact; their
            // right and bottom edges are still inset below.
            insetAll = false;
            if (i == 0)
                t1 = 0.5f;
            else
            {
                u1 = 0.5f;
                t0 = i == 1 ? 0.5f : 0.75f;
                t1 = t0 + 0.25f;
            }
        }
        else
        {
            // The small images fill the lower right quarter, two to a row. Image 4 gives k = 1: u
            // from 0.75 to 1 and t from 0.5 to 0.625.
            const int k = i - 3, c = k % 2, r = k / 2;
            u0 = 0.5f + 0.25f * c;
            u1 = u0 + 0.25f;
            t0 = 0.5f + 0.125f * r;
            t1 = t0 + 0.125f;
        }
    }
    else
    {
        // Layout 3 is a 2 by 2 grid, where image 1 covers u from 0.5 to 1 and t from 0 to 0.5.
        // Layout 2 is one cell with the whole texture, and a negative layout skips the division
        // and also keeps the whole texture.
        const int n = m_TextureLayout - 1;
        if (n > 0)
        {
            const int c = i % n, r = i / n;
            u0 = (float)c / n;
            u1 = (float)(c + 1) / n;
            t0 = (float)r / n;
            t1 = (float)(r + 1) / n;
        }
    }
    // The half texels are still -1 if nothing has been drawn since the texture was set; that
    // counts as no inset. The inset keeps filtering at a cell's edge from picking up its
    // neighbour.
    const float hx = m_HalfTexelX > 0.0f ? m_HalfTexelX : 0.0f;
    const float hy = m_HalfTexelY > 0.0f ? m_HalfTexelY : 0.0f;
    if (insetAll)
    {
        u0 += hx;
        t0 += hy;
    }
    u1 -= hx;
    t1 -= hy;
    cell[0] = u0;
    cell[1] = u1;
    cell[2] = t0;
    cell[3] = t1;
}

// ---------------------------------------------------------------------------------------------
// LensFlare

LensFlare::LensFlare(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Color(1.0f, 1.0f, 1.0f, 0.0f)
    , m_Brightness(1.0f)
    , m_FadeSpeed(3.0f)
    , m_Handle(-1)
    , m_Directional(false)
{
    // Sets bits 1 and 2, so by default colliders on layers 1 and 2 do not hide the flare, and a
    // source on one of those layers is not processed.
    m_IgnoreLayers.m_Bits = 6;
}

void LensFlare::InitializeClass()
{
    // Without a message handler the transform callback is left out, but the hooks are filled all
    // the same.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_LensFlare, kOnTransformChanged, &LensFlare::OnTransformChanged, kMessageParameterNone);
    LightEffectsHooks& hooks = GetLightEffectsHooks();
    hooks.addFlare = &HookAddFlare;
    hooks.setFlareData = &HookSetFlareData;
    hooks.removeFlare = &HookRemoveFlare;
}

void LensFlare::OnTransformChanged(Object* receiver, int, MessageData*)
{
    // The cast needs no check because the callback is registered for the LensFlare class.
    LensFlare* flare = static_cast<LensFlare*>(receiver);
    if (flare->m_Handle != -1)
        flare->UpdateFlare();
}

void LensFlare::Reset()
{
    // Changes the component's fields alone. A registered entry keeps its former values until
    // something calls UpdateFlare.
    Super::Reset();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers.m_Bits = 6;
    m_Directional = false;
}

template<class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER_WITH_META(m_Flare, 2048);
    if (transfer.IsRemapPPtrTransfer())
        return;
    TRANSFER_WITH_META(m_Color, 2048);
    TRANSFER(m_Brightness);
    TRANSFER(m_FadeSpeed);
    TRANSFER(m_IgnoreLayers);
    TRANSFER(m_Directional);
}
DUROZ_IMPLEMENT_SERIALIZE(LensFlare)

void LensFlare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Pushes the loaded values to an entry that already exists. Without a handle there is none
    // yet, and AddToManager does the push later.
    if ((mode & 1) == 0 && m_Handle != -1)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    // The handle has to come first, since UpdateFlare writes through it. The push must follow at
    // once, because a reused slot still holds its former owner's data.
    m_Handle = GetFlareManager().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    GetFlareManager().RemoveFlare(m_Handle);
    // The slot may go to another source next. With the handle at -1, the setters and the transform
    // callback no longer write to it.
    m_Handle = -1;
}

Flare* LensFlare::GetFlare() const
{
    PPtr<Flare> copy = m_Flare;
    return copy.Resolve();
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare.SetInstanceID(flare != nullptr ? flare->GetInstanceID() : 0);
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    // Like the other setters that push, this stores the value in any case and forwards it only
    // while registered; AddToManager sends the stored values otherwise.
    m_Color = color;
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    if (m_Handle != -1)
        UpdateFlare();
}

// Copies the component's whole state into its manager entry. A directional flare sends its world
// forward axis in place of a position, and without a transform the vector stays zero. The flare
// travels as an instance ID that is resolved at draw time, and the layer is sampled at this call.
void LensFlare::UpdateFlare()
{
    Vector3f position(0.0f, 0.0f, 0.0f);
    Duroz::GameObject* gameObject = GetGameObject();
    if (Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : transform->GetPosition();
    Flare* flare = GetFlare();
    GetFlareManager().SetFlareData(m_Handle, flare != nullptr ? flare->GetInstanceID() : 0, position, m_Directional, m_Brightness, m_Color,
                                   m_FadeSpeed, FlareLayerMaskOf(*this), m_IgnoreLayers.m_Bits);
}

// ---------------------------------------------------------------------------------------------
// FlareLayer

FlareLayer::FlareLayer(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

void FlareLayer::AddToManager()
{
    // The camera must already be on the same game object; without one, nothing is registered and
    // this layer draws no flares.
    if (Camera* camera = CameraOfFlareLayer(*this))
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    if (Camera* camera = CameraOfFlareLayer(*this))
        GetFlareManager().RemoveCamera(*camera);
}

// ---------------------------------------------------------------------------------------------
// FlareManager

FlareManager& GetFlareManager()
{
    if (gFlareManager == nullptr)
        gFlareManager = new (NewWithLabel(sizeof(FlareManager), kMemRenderer, true, alignof(FlareManager), "", __LINE__)) FlareManager();
    // Checked on each call, so a shader that becomes available later is still picked up. The
    // material is held by instance ID, and once that ID no longer resolves a new material is made
    // here.
    if (gFlareManager->GetMaterial() == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        if (Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Flare") : nullptr)
        {
            Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 13);
            gFlareManager->m_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
        }
    }
    return *gFlareManager;
}

Duroz::Material* FlareManager::GetMaterial() const
{
    return PPtr<Duroz::Material>::FromInstanceID(m_MaterialID).Resolve();
}

// Returns the first unused slot, or appends one. With three entries and slot 1 freed, the next two
// calls return 1 and 3. Each camera's row is kept as long as the entry list, so the index fits
// both.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); i++)
    {
        if (!m_Entries[i].used)
        {
            m_Entries[i].used = true;
            // The former owner's fade level is still in the rows; without this reset the new
            // source would start part-way lit.
            for (auto& camera : m_Brightness)
                camera.second[i] = 0.0f;
            return (int)i;
        }
    }
    // Both masks start full, so layerMask & ~ignoreLayers is 0 and Update passes over the entry
    // until SetFlareData has filled it.
    m_Entries.push_back(Entry{ ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f, 3.0f, false, true });
    for (auto& camera : m_Brightness)
        camera.second.push_back(0.0f);
    return (int)m_Entries.size() - 1;
}

void FlareManager::SetFlareData(int handle, int flareInstanceID, const Vector3f& position, bool directional, float brightness,
                                const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers)
{
    // Out-of-range handles, including the -1 of an unregistered source, are ignored. The
    // brightness rows are left alone, so a source that moves or changes colour keeps its fade
    // level.
    if (handle < 0 || handle >= (int)m_Entries.size())
        return;
    Entry& entry = m_Entries[handle];
    entry.color = color;
    entry.position = position;
    entry.flare = flareInstanceID;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
    entry.directional = directional;
}

void FlareManager::RemoveFlare(int handle)
{
    // The slot is only marked free. Erasing it would shift the later entries and invalidate
    // handles that others hold.
    if (handle >= 0 && handle < (int)m_Entries.size())
        m_Entries[handle].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    // Gives the camera a row with a zero for each existing entry. Adding a camera again restarts
    // its fades.
    m_Brightness[&camera].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Brightness.erase(&camera);
}

// The pointer refers to the row inside the map and stays valid until RemoveCamera erases that row.
const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    auto found = m_Brightness.find(&camera);
    return found != m_Brightness.end() ? &found->second : nullptr;
}

void FlareManager::Update(Camera& camera)
{
    auto found = m_Brightness.find(&camera);
    if (found == m_Brightness.end() || m_Entries.empty())
        return;
    std::vector<float>& brightness = found->second;
    const TimeManager* time = GetTimeManagerPtr();
    // While the world is not playing a step counts as a full second, so a flare of speed 1 or more
    // appears in one render. Playing without a time manager gives 0, which freezes the fades.
    const float dt = IsWorldPlaying() ? (time != nullptr ? time->GetDeltaTime() : 0.0f) : 1.0f;
    const Vector3f cameraPosition = camera.GetPosition();
    IRaycast* raycast = GetIRaycast();

    for (size_t i = 0; i < m_Entries.size() && i < brightness.size(); i++)
    {
        const Entry& entry = m_Entries[i];
        // A source whose own layer is in its ignore mask keeps its brightness unchanged. Layer 2
        // with the default mask gives 4 & ~6 = 0.
        if (!entry.used || (entry.layerMask & ~entry.ignoreLayers) == 0)
            continue;
        // Fading out runs at half the speed of fading in: speed 2 and a step of 0.25 s give 0.5 up
        // and 0.25 down.
        const float up = entry.fadeSpeed * dt;
        const float down = up * 0.5f;

        bool candidate;
        Ray ray;
        float length;
        if (!entry.directional)
        {
            const Vector3f v = camera.WorldToViewportPoint(entry.position);
            candidate = v.z < camera.GetFar() && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
            const Vector3f delta = entry.position - cameraPosition;
            length = Magnitude(delta);
            // The ray stops at the source, so an object behind it does not hide it. A source
            // exactly at the camera has no direction; the fixed one avoids a division by zero.
            ray = Ray(cameraPosition, length > 0.0f ? delta / length : Vector3f(0.0f, 0.0f, 1.0f));
        }
        else
        {
            const Vector3f v = camera.WorldToViewportPoint(cameraPosition + entry.position);
            candidate = v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
            // The stored vector points away from the source, so the ray runs against it, to a
            // fixed 10000 units because a directional source has no distance.
            ray = Ray(cameraPosition, -entry.position);
            length = 10000.0f;
        }
        // Off screen the target stays 0 and no ray is cast. On screen the source is hidden by a
        // hit on a layer outside its ignore mask; with no ray cast interface it counts as visible.
        float target = 0.0f;
        if (candidate)
            target = raycast != nullptr && raycast->Raycast(ray, length, ~entry.ignoreLayers, nullptr) ? 0.0f : 1.0f;

        float& b = brightness[i];
        // The target is either 0 or 1, so clamping to that range also prevents overshoot: 0.9 with
        // a step of 0.5 ends at 1.
        if (target > b)
            b = std::min(b + up, 1.0f);
        else if (target < b)
            b = std::max(b - down, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    // Cleared before the early return, so a render that draws nothing reports 0 passes.
    m_LastPassCount = 0;
    Duroz::Material* material = GetMaterial();
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;
    // Each render advances this camera's fades by one time step, before the brightness is read
    // below.
    Update(*camera);

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // DrawFlare writes positions already in camera space, so the view matrix must not transform
    // them again.
    device.SetViewMatrix(Matrix4x4f::identity);

    auto found = m_Brightness.find(camera);
    if (found != m_Brightness.end())
    {
        const std::vector<float>& brightness = found->second;
        const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
        const float near = camera->GetNear();
        Texture* previous = nullptr;
        const VertexChannelBindings* channels = nullptr;
        for (size_t i = 0; i < m_Entries.size() && i < brightness.size(); i++)
        {
            const Entry& entry = m_Entries[i];
            if (!entry.used || !(brightness[i] > 0.0f))
                continue;
            // The ID may no longer resolve, or may name an object of another class, so the type is
            // checked before the cast.
            Object* object = PPtr<Object>::FromInstanceID(entry.flare).Resolve();
            if (object == nullptr || !object->IsDerivedFrom(kClassID_Flare))
                continue;
            Flare& flare = *static_cast<Flare*>(object);
            // A directional source is placed opposite its direction at twice the near distance:
            // with near 0.3, a unit direction ends 0.6 from the camera, beyond the near plane.
            const Vector3f p = entry.directional ? worldToCamera.MultiplyVector3(entry.position) * (-2.0f * near)
                                                 : worldToCamera.MultiplyPoint3(entry.position);
            Texture* texture = flare.GetTexture();
            if (texture == nullptr)
                continue;
            // The pass is applied only when the texture differs from the one before, and the
            // global texture must be set first for the pass to use it. Entries with textures A, A,
            // B need two passes; A, B, A needs three.
            if (texture != previous)
            {
                if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
                    globals->SetTexture(FlareTextureName(), texture);
                channels = material->SetPass(0);
                m_LastPassCount++;
                previous = texture;
            }
            if (channels != nullptr)
                DrawFlare(flare, p, brightness[i] * entry.brightness, entry, *channels);
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void FlareManager::DrawFlare(Flare& flare, const Vector3f& p, float intensity, const Entry& entry, const VertexChannelBindings& channels)
{
    // Fills the cache that GetCell reads, so it has to run before the element loop.
    if (flare.m_HalfTexelX == -1.0f || flare.m_HalfTexelY == -1.0f)
    {
        Texture* texture = flare.GetTexture();
        flare.m_HalfTexelX = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
        flare.m_HalfTexelY = texture != nullptr ? 0.5f * texture->GetTexelSizeY() : 0.0f;
    }
    const float lengthSq = p.x * p.x + p.y * p.y;
    // Unit direction from the screen centre to the source, used by rotating elements. Close to the
    // centre it falls back to the x axis, because the division would be unstable or by zero.
    float dx = 1.0f, dy = 0.0f;
    if (lengthSq > 0.00001f)
    {
        const float length = std::sqrt(lengthSq);
        dx = p.x / length;
        dy = p.y / length;
    }
    float B = intensity;
    if (flare.m_UseFog)
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        if (settings != nullptr && settings->GetFog())
        {
            const float f = p.z * settings->GetFogDensity();
            // Squared exponential fog. At z = -10 and density 0.05, f is -0.5 and the factor is
            // exp(-0.25), about 0.78; squaring removes the sign of z.
            B *= std::exp(-(f * f));
        }
    }

    const std::vector<FlareElement>& elements = flare.m_Elements;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    void* memory = nullptr;
    void* noIndices = nullptr;
    // Four vertices per element and no indices. If no chunk is available, nothing may be released
    // or drawn.
    if (!vbo.GetChunk(mask, (uint32_t)(elements.size() * 4), 0, kDrawQuads, &memory, &noIndices))
        return;
    FlareVertex* out = static_cast<FlareVertex*>(memory);
    for (const FlareElement& element : elements)
    {
        float cell[4];
        flare.GetCell(element.m_ImageIndex, cell);
        const float u0 = cell[0], u1 = cell[1], t0 = cell[2], t1 = cell[3];
        const float zoom = element.m_Zoom ? B * 0.01f : 0.01f;
        // Scaling by depth cancels the perspective division, so the size on screen does not depend
        // on distance. Since z is negative ahead of the camera, S is too: size 0.5, z = -10 and B
        // = 1 give -0.05.
        const float S = element.m_Size * p.z * zoom;
        float ax = S, ay = S;
        if (element.m_Rotate)
        {
            // Puts the first corner on the line through the centre and the source. The factor 1.4
            // is close to the square root of 2, the distance of an unrotated corner in units of S,
            // so turning hardly alters the size.
            ax = 1.4f * S * dx;
            ay = 1.4f * S * dy;
        }
        // Position 0 lies on the source, 1 at the screen centre and 2 mirrored beyond it: with p.x
        // = 4, x becomes 4, 0 and -4.
        const float k = 1.0f - element.m_Position;
        const Vector3f c(k * p.x, k * p.y, p.z);
        ColorRGBAf color = element.m_Color;
        // Without the light colour the element is always dimmed by B. With it, the element takes
        // the source's colour and is dimmed only if it asks to fade.
        if (!element.m_UseLightColor)
            color = ColorRGBAf(color.r * B, color.g * B, color.b * B, color.a * B);
        else
        {
            color = ColorRGBAf(color.r * entry.color.r, color.g * entry.color.g, color.b * entry.color.b, color.a * entry.color.a);
            if (element.m_Fade)
                color = ColorRGBAf(color.r * B, color.g * B, color.b * B, color.a * B);
        }
        const ColorRGBA32 c32(color);
        // With S negative, the first unrotated corner is the upper right one, hence u1. GetCell
        // measures t from the top of the texture, so v is 1 - t.
        out[0] = FlareVertex{ c.x - ax, c.y - ay, c.z, c32, u1, 1.0f - t0 };
        out[1] = FlareVertex{ c.x + ay, c.y - ax, c.z, c32, u0, 1.0f - t0 };
        out[2] = FlareVertex{ c.x + ax, c.y + ay, c.z, c32, u0, 1.0f - t1 };
        out[3] = FlareVertex{ c.x - ay, c.y + ax, c.z, c32, u1, 1.0f - t1 };
        out += 4;
    }
    // The chunk must be released with the number of vertices written before it can be drawn.
    vbo.ReleaseChunk((uint32_t)(elements.size() * 4), 0);
    vbo.DrawChunk(channels);
}
