/*
 * Draws a picture of each tree prototype, seen from the viewer's direction, into one shared
 * texture, and supplies numbers for drawing billboards from it. The constructor divides the
 * texture into strips and makes a disabled camera that targets it; UpdateImposters then redraws
 * the strips when the viewer has turned. Texture and camera are held by instance ID and looked up
 * at each use, so one destroyed elsewhere shows up as null. GetBillboardParams works from the
 * pitch stored by the last redraw.
 */
#include "Runtime/Terrain/TreeImposterRenderer.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/ImmediateDrawing.h"
#include "Runtime/Textures/RenderTexture.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    const int kImposterTextureHideFlags = 4;
    const int kImposterCameraHideFlags = 13;
    const float kImposterTwoPi = 6.28318530718f;
    const float kTurnThreshold = 0.0017453292f;

    // The angle between two headings, into -pi .. pi.
    float WrapAngle(float d)
    {
        // The floor brings d into 0 .. 2 pi, for negative input too. Headings 0.001 and 6.283
        // differ by 6.282, which becomes about -0.001, so passing through zero does not count as a
        // turn.
        d = d - std::floor(d / kImposterTwoPi) * kImposterTwoPi;
        return d > 0.5f * kImposterTwoPi ? d - kImposterTwoPi : d;
    }

    bool ActiveSpaceIsLinear() { return GetActiveColorSpace() == 1; }
}

// Returns the texture width and fills one rectangle per aspect, in order, in 0 .. 1 texture
// coordinates; a count of 0 gives width 0 and no rectangles. Aspects are capped at 1, so a wide
// tree gets no more than a square.
int TreeImposterRenderer::LayOut(const float* aspects, int count, dynamic_array<Rectf>& rectangles)
{
    rectangles.clear();
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += (float)kTextureHeight * std::min(aspects[i], 1.0f) + 1.0f;
    const int e = (int)(sum + 0.5f);
    if (e <= 0)
        return 0;
    int f = 1;
    while (f < e)
        f <<= 1;
    // Takes the nearer power of two, the larger on a tie: e = 300 is 44 above 256 and 212 below
    // 512, so 256; e = 400 gives 512.
    int width = (e - f / 2 < f - e) ? f / 2 : f;
    width = std::min(width, (int)kMaximumWidth);
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float fraction = (float)kTextureHeight * std::min(aspects[i], 1.0f) / sum;
        // Inset by one texel on both sides, to keep neighbouring trees apart when the texture is
        // filtered.
        rectangles.push_back(Rectf(total + 1.0f / (float)width, 0.0f, fraction - 2.0f / (float)width, 1.0f));
        total += fraction;
    }
    return width;
}

TreeImposterRenderer::TreeImposterRenderer(TreeDatabase& database)
    : m_Database(&database)
    , m_Rectangles(kMemTerrain)
    , m_LastPitch(INFINITY)
    , m_LastYaw(INFINITY)
    , m_CameraToWorld(Matrix4x4f::identity)
{
    if (!RenderTexture::IsEnabled())
        return;
    const std::vector<TreeDatabase::Prototype*>& prototypes = database.GetRuntimePrototypes();
    dynamic_array<float> aspects(kMemTempAlloc);
    for (const TreeDatabase::Prototype* prototype : prototypes)
        aspects.push_back(prototype->treeAspectRatio);
    const int width = LayOut(aspects.data(), (int)aspects.size(), m_Rectangles);
    // Without prototypes there is nothing to draw and no texture to make.
    if (width <= 0)
        return;
    RenderTexture* texture = CreateImposterTexture(width, m_TextureHeight);
    if (texture == nullptr)
        return;
    m_TextureID = texture->GetInstanceID();
    Duroz::GameObject& holder = CreateGameObjectWithComponents("Imposter Camera", true, kImposterCameraHideFlags, "Camera", nullptr);
    Camera* camera = holder.QueryComponentExact<Camera>();
    if (camera == nullptr)
        return;
    m_CameraID = camera->GetInstanceID();
    camera->SetTargetTexture(texture);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    camera->SetOrthographic(true);
    // With no layers and disabled, the camera draws nothing of the scene; StandaloneRender sets up
    // its view and RenderPrototype draws the meshes.
    camera->SetCullingMask(0);
    camera->SetEnabled(false);
    m_Supported = true;
}

TreeImposterRenderer::~TreeImposterRenderer()
{
    if (Camera* camera = GetCamera())
        DestroyObjectImmediate(camera->GetGameObject());
    DestroySingleObject(GetTexture());
}

RenderTexture* TreeImposterRenderer::GetTexture() const
{
    Object* object = m_TextureID != 0 ? PPtr<Object>::FromInstanceID(m_TextureID).Resolve() : nullptr;
    return object != nullptr && object->IsDerivedFrom(kClassID_RenderTexture) ? static_cast<RenderTexture*>(object) : nullptr;
}

Camera* TreeImposterRenderer::GetCamera() const
{
    Object* object = m_CameraID != 0 ? PPtr<Object>::FromInstanceID(m_CameraID).Resolve() : nullptr;
    return object != nullptr && object->IsDerivedFrom(kClassID_Camera) ? static_cast<Camera*>(object) : nullptr;
}

RenderTexture* TreeImposterRenderer::CreateImposterTexture(int width, int height)
{
    Object* object = ProduceObject<RenderTexture>(kMemTexture, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    AllocateNextLowestInstanceID(object);
    RenderTexture* texture = static_cast<RenderTexture*>(object);
    texture->Reset();
    texture->SetHideFlags(kImposterTextureHideFlags);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetSRGBReadWrite(ActiveSpaceIsLinear());
    texture->SetName("Tree Imposter Texture");
    texture->SetMipMap(true);
    texture->SetMipMapBias(-1.0f);
    texture->AwakeFromLoad(kAwakeCreatedByCode);
    return texture;
}

// Returns true when the texture object was replaced, so a pointer kept from before must be fetched
// again. A plain redraw returns false, as does a missing camera or texture.
bool TreeImposterRenderer::UpdateImposters(Camera& viewer)
{
    Camera* camera = GetCamera();
    RenderTexture* texture = GetTexture();
    if (!m_Supported || camera == nullptr || texture == nullptr)
        return false;
    bool replaced = false;
    // A change of colour space needs a new texture. The camera is moved to it before the old one
    // is destroyed; if creation fails, the old one stays in use.
    if (texture->GetSRGBReadWrite() != ActiveSpaceIsLinear())
    {
        RenderTexture* fresh = CreateImposterTexture(texture->GetWidth(), texture->GetHeight());
        if (fresh != nullptr)
        {
            camera->SetTargetTexture(fresh);
            DestroySingleObject(texture);
            texture = fresh;
            m_TextureID = fresh->GetInstanceID();
            replaced = true;
        }
    }
    Transform* viewerTransform = viewer.GetGameObject() != nullptr ? viewer.GetGameObject()->QueryComponentExact<Transform>() : nullptr;
    const Vector3f euler = viewerTransform != nullptr ? QuaternionToEuler(viewerTransform->GetRotation()) : Vector3f(0.0f, 0.0f, 0.0f);
    const float pitch = euler.x, yaw = euler.y;
    // Compares with the last drawn view, not the last call, so slow turns add up to a redraw. The
    // constructor's infinities fail isfinite and force the first drawing, and a texture that is
    // not created is redrawn whatever the angles.
    if (texture->IsCreated() && std::isfinite(m_LastPitch) && std::isfinite(m_LastYaw) && std::fabs(WrapAngle(pitch - m_LastPitch)) < kTurnThreshold &&
        std::fabs(WrapAngle(yaw - m_LastYaw)) < kTurnThreshold)
        return replaced;

    m_LastPitch = pitch;
    m_LastYaw = yaw;
    Transform* transform = camera->GetGameObject()->QueryComponentExact<Transform>();
    transform->SetLocalEulerAngles(Vector3f(pitch * 57.295776f, yaw * 57.295776f, 0.0f));
    camera->ResetWorldToCameraMatrix();
    m_CameraToWorld = camera->GetCameraToWorldMatrix();

    Camera* current = GetCameraRegistry().GetCurrentCamera();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera->SetClearFlags(Camera::kSolidColor);
    // Clears the whole texture once, before the viewport shrinks to single strips.
    camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestore, nullptr, core::string());
    const std::vector<TreeDatabase::Prototype*>& prototypes = m_Database->GetRuntimePrototypes();
    // The strips date from the constructor, so a prototype added since then has none and is
    // skipped.
    for (size_t i = 0; i < prototypes.size() && i < m_Rectangles.size(); ++i)
        RenderPrototype(m_Rectangles[i], *prototypes[i]);
    if (current != nullptr)
        current->SetupCurrent();
    return replaced;
}

void TreeImposterRenderer::RenderPrototype(const Rectf& rect, const TreeDatabase::Prototype& prototype)
{
    Mesh* mesh = prototype.mesh.Resolve();
    Camera* camera = GetCamera();
    if (prototype.imposterMaterials.empty() || mesh == nullptr || camera == nullptr)
        return;
    Transform* transform = camera->GetGameObject()->QueryComponentExact<Transform>();
    // Aims at the tree's middle and steps back by twice its height plus width: with both heights 4
    // and width 1.9, from y = 2 by 11.8.
    const Vector3f middle(0.0f, prototype.treeVisibleHeight - prototype.treeHeight * 0.5f, 0.0f);
    transform->SetPosition(middle + transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) * (-2.0f * (prototype.treeHeight + prototype.treeWidth)));
    camera->ResetWorldToCameraMatrix();
    camera->SetClearFlags(4);
    camera->SetNormalizedViewportRect(rect);
    camera->SetAspect(std::min(prototype.treeAspectRatio, 1.0f));
    // Half the height of the view. A tree 4 high and 1.9 wide gets size 2 and aspect 0.475, a view
    // 1.9 wide; one 4 high and 6 wide gets a 6 by 6 view.
    camera->SetOrthographicSize(std::max(prototype.treeHeight, prototype.treeWidth) * 0.5f);
    // Must come before the drawing below, which relies on this strip's viewport and matrices
    // staying set.
    camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestore, nullptr, core::string());

    static const FastPropertyName color("_Color");
    static const FastPropertyName halfOverCutoff("_HalfOverCutoff");
    static const FastPropertyName bend("_TerrainEngineBendTree");
    const int subMeshes = (int)mesh->GetSubMeshCount();
    // Material i draws submesh i, with the colour and cutoff of the same index; materials beyond
    // the last submesh are skipped.
    for (size_t i = 0; i < prototype.imposterMaterials.size(); ++i)
    {
        Material* material = prototype.imposterMaterials[i];
        if (material == nullptr || (int)i >= subMeshes)
            continue;
        material->SetColor(color, prototype.baseMaterialColors[i]);
        material->SetFloat(halfOverCutoff, prototype.halfOverCutoff[i]);
        material->SetMatrix(bend, Matrix4x4f::identity);
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (const VertexChannelBindings* channels = material->SetPass(pass))
                DrawMeshNow(*channels, *mesh, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity, (int)i);
        }
    }
}

// Needs a drawing by UpdateImposters first, since the stored pitch is infinite until then.
void TreeImposterRenderer::GetBillboardParams(float& a, float& b) const
{
    const float pi = 0.5f * kImposterTwoPi;
    // The pitch in degrees, with 350 turned into -10. From it, a is 1 - cos(pitch): 0 when level,
    // about 0.58 at 65 degrees, 1 straight up or down.
    float d = m_LastPitch * 0.5f / pi * 360.0f;
    if (d > 90.0f)
        d -= 360.0f;
    a = 1.0f - std::cos(pi * (d / 360.0f * 2.0f));
    float s = 0.0f;
    if (std::fabs(d) >= 40.0f)
    {
        // A smooth rise from 40 to 90 degrees: 65 gives t = 0.5 and s = 0.5. Below 40, b stays at
        // its floor of 0.1.
        const float t = std::min(std::max((std::fabs(d) - 40.0f) / 50.0f, 0.0f), 1.0f);
        s = 3.0f * t * t - 2.0f * t * t * t;
    }
    b = std::max(s, 0.1f);
}
