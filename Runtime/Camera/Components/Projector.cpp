/*
 * Redraws the visible renderers inside a projector's frustum with the projector's own material.
 * AddToManager puts the object in the camera registry under a render queue, from which
 * RenderRenderable is called during drawing. That call builds one set of world-space matrices with
 * CalculateBlock, culls the camera's visible renderers against the frustum, and draws the
 * remaining ones once per pass and material slot. CheckConsistency keeps clip planes and sizes in
 * the range the matrix divisions need.
 */
#include "Runtime/Camera/Components/Projector.h"

#include <cmath>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Projector)

namespace
{
    Matrix4x4f ProjectorScale(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(x, y, z));
        return m;
    }

    Matrix4x4f ProjectorTranslate(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(x, y, z));
        return m;
    }

    // The identity with its first row reading the local depth.
    Matrix4x4f ProjectorDepthRow()
    {
        Matrix4x4f m;
        m.SetIdentity();
        m.SetRow(0, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        return m;
    }

    // Magnitudes below 1e-8 become 1e-8 with their sign; zero counts as positive.
    float ProjectorNonZero(float value)
    {
        // Keeps later divisions finite: -3e-9 becomes -1e-8 and 0 becomes 1e-8. NaN fails the
        // comparison and passes through unchanged.
        if (std::fabs(value) < 1e-8f)
            return value < 0.0f ? -1e-8f : 1e-8f;
        return value;
    }

    // A null shader, or one without a runtime shader, counts as not ignoring projectors, so its
    // renderer is still drawn over.
    bool ShaderIgnoresProjector(Shader* shader)
    {
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        return runtime != nullptr && runtime->GetIgnoreProjector();
    }
}

Projector::Projector(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_NearClipPlane(0.1f)
    , m_FarClipPlane(100.0f)
    , m_FieldOfView(60.0f)
    , m_AspectRatio(1.0f)
    , m_Orthographic(false)
    , m_OrthographicSize(10.0f)
{
    // No bit set means that no layer is ignored.
    m_IgnoreLayers.m_Bits = 0;
}

// The registry holds a plain pointer to this object, so the entry must go before the memory does.
// The registry itself may already be gone, hence the null check.
Projector::~Projector()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveRenderable(this);
}

// Lets data stored under the older field names load into the names that Transfer uses.
void Projector::InitializeClass()
{
    RegisterFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

// Restores the constructor's values but leaves m_Material as it is.
void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

// The order of these calls is the stored order, so moving or inserting a field changes the format.
// The Align after the bool pads the data, so that the following float starts on an aligned offset.
template<class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER_WITH_META(m_NearClipPlane, 2048);
    TRANSFER_WITH_META(m_FarClipPlane, 2048);
    TRANSFER_WITH_META(m_FieldOfView, 2048);
    TRANSFER(m_AspectRatio);
    TRANSFER(m_Orthographic);
    transfer.Align();
    TRANSFER(m_OrthographicSize);
    TRANSFER_WITH_META(m_Material, 2048);
    TRANSFER(m_IgnoreLayers);
}
DUROZ_IMPLEMENT_SERIALIZE(Projector)

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    // An orthographic projector may have negative planes, or far before near; only a gap under
    // 0.01 is widened, on the side where far already lies. Near 5 and far 4.995 give far 4.99, and
    // equal planes move far up.
    if (m_Orthographic)
    {
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        // A perspective needs near above zero. Near is settled first because far is measured from
        // it: near -3 and far 0 become 0.01 and 0.02.
        if (m_NearClipPlane < 0.01f)
            m_NearClipPlane = 0.01f;
        if (m_FarClipPlane < m_NearClipPlane + 0.01f)
            m_FarClipPlane = m_NearClipPlane + 0.01f;
    }
    m_FieldOfView = ProjectorNonZero(m_FieldOfView);
    m_AspectRatio = ProjectorNonZero(m_AspectRatio);
    m_OrthographicSize = ProjectorNonZero(m_OrthographicSize);
}

Duroz::Material* Projector::GetMaterial() const
{
    // Resolve runs on a copy, so this const method leaves m_Material itself untouched. The result
    // can be null, which callers check.
    PPtr<Duroz::Material> copy = m_Material;
    return copy.Resolve();
}

void Projector::SetMaterial(Duroz::Material* material)
{
    m_Material.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

int Projector::GetRegistrationQueue() const
{
    Duroz::Material* material = GetMaterial();
    if (material == nullptr)
        return 2501;
    const int queue = material->GetRenderQueue();
    // Only exactly 2000 is replaced; 1999 or 3000 would be kept.
    return queue == 2000 ? 2501 : queue;
}

void Projector::AddToManager()
{
    CameraRegistry& registry = GetCameraRegistry();
    // Removing first prevents a second entry when this is called twice, and lets a repeated call
    // take up a changed queue.
    registry.RemoveRenderable(this);
    registry.AddRenderable(this, GetRegistrationQueue());
}

void Projector::RemoveFromManager()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveRenderable(this);
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The size is half the height: size 10 with aspect 2 spans -20 to 20 across and -10 to 10
        // up.
        const float size = m_OrthographicSize;
        projection.SetOrtho(-size * m_AspectRatio, size * m_AspectRatio, -size, size, m_NearClipPlane, m_FarClipPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return projection;
}

Projector::Block Projector::CalculateBlock() const
{
    Matrix4x4f view;
    // Without a game object or transform the projector sits at the world origin, unrotated. The
    // transform's scale is left out, so it does not resize the frustum.
    view.SetIdentity();
    Duroz::GameObject* gameObject = GetGameObject();
    if (Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr)
        view = transform->GetWorldToLocalMatrixNoScale();
    const Matrix4x4f projection = GetProjectionMatrix();
    const float near = m_NearClipPlane, far = m_FarClipPlane;
    Block block;
    // The rightmost matrix applies first. The z flip turns the projector's forward +z into the -z
    // that the projection looks along. Halving x and y and then adding 0.5 times w moves -1..1 to
    // 0..1 after the divide, so the right edge gives 0.5 + 0.5 = 1.
    block.projector = ProjectorTranslate(0.5f, 0.5f, 0.0f) * projection * ProjectorScale(1.0f, 1.0f, -1.0f) * ProjectorScale(0.5f, 0.5f, 1.0f) * view;
    // Puts depth / far in x: with far 100, a point 50 ahead gives 0.5.
    block.distance = ProjectorDepthRow() * ProjectorScale(1.0f / far, 1.0f / far, 1.0f / far) * view;
    const float range = 1.0f / (far - near);
    // Puts (depth - near) / (far - near) in x, 0 at the near plane and 1 at the far one. With 0.1
    // and 100, depth 50.05 gives 49.95 / 99.9 = 0.5.
    block.clip = ProjectorDepthRow() * ProjectorScale(range, range, range) * ProjectorTranslate(-near, -near, -near) * view;
    block.frustum = projection * ProjectorScale(1.0f, 1.0f, -1.0f) * view;
    return block;
}

void Projector::RenderRenderable(const CameraCullingResults& cullResults)
{
    Duroz::Material* material = GetMaterial();
    if (material == nullptr || cullResults.replacementShader != nullptr)
        return;
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    Duroz::GameObject* gameObject = GetGameObject();
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
    // The range test must precede the shift, since shifting a 32-bit value by 32 or more is
    // undefined.
    if (camera == nullptr || layer >= 32 || (camera->GetCullingMask() & (1u << layer)) == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    ViewProjectionScope savedMatrices(device);
    const Block block = CalculateBlock();
    Plane planes[6];
    // The frustum matrix starts from world space, so the planes can be tested against world boxes
    // directly.
    ExtractProjectionPlanes(block.frustum, planes);
    Shader* shader = material->GetShader();
    const int passCount = material->GetPassCount();
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();

    for (const VisibleRenderer& visible : cullResults.visibleRenderers)
    {
        BaseRenderer* renderer = visible.renderer;
        if (renderer == nullptr)
            continue;
        const uint32_t rendererLayer = renderer->GetLayer();
        // A renderer on a layer of 32 or above has no bit in the mask and is never ignored.
        if (rendererLayer < 32 && (m_IgnoreLayers.m_Bits & (1u << rendererLayer)) != 0)
            continue;
        if (!IntersectAABBFrustum(visible.transformInfo.worldAABB, planes))
            continue;
        const BaseRenderer::TransformInfo& info = renderer->GetUpdatedTransformInfo();
        // The world matrix goes in on the right, so the shader can feed object-space vertices
        // straight in. These values differ per renderer and are set before its passes are applied.
        params.SetMatrixParam(kShaderMatProjector, block.projector * info.worldMatrix);
        params.SetMatrixParam(kShaderMatProjectorDistance, block.distance * info.worldMatrix);
        params.SetMatrixParam(kShaderMatProjectorClip, block.clip * info.worldMatrix);
        SetWorldTransform(device, info.worldMatrix, info.transformType);
        for (int pass = 0; pass < passCount; pass++)
        {
            const VertexChannelBindings* channels = material->ApplyPassOfShader(pass, shader, 0);
            if (channels == nullptr)
                continue;
            const int materialCount = renderer->GetMaterialCount();
            for (int m = 0; m < materialCount; m++)
            {
                // The renderer's own material only decides whether the slot is skipped; an empty
                // slot is still drawn. Two passes over three slots make up to six draws, all with
                // the projector's channels.
                Duroz::Material* own = renderer->GetMaterial(m).Resolve();
                if (own != nullptr && ShaderIgnoresProjector(own->GetShader()))
                    continue;
                renderer->Render(renderer->GetSubsetIndex(m), *channels);
            }
        }
    }
}
