/*
 * Runs a camera's image filters and provides the blits they draw with. Prepare takes temporary
 * targets from the pool, RenderImageFilters optionally grabs the back buffer and then calls
 * DoRender, once for the after-opaque stage and once for the final one, and the final stage gives
 * the targets back. Within a stage each filter reads the previous one's output, and the last in
 * the list writes to the stage's destination. The blit functions share GetBlitSurfaces, which
 * consults a global record set by DoRender to decide whose depth surface goes with a destination.
 * Scripts register their filters through the hooks at the end.
 */
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoBehaviourHooks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    const char* const kNoImageFiltersMessage = "can't use image filters (npot-RT are not supported or RT are disabled completely)";

    // While a filter runs, a blit into its stage destination keeps the stage source's depth.
    struct BlitBorrowRecord
    {
        bool on;
        RenderTexture* source;
        RenderTexture* destination;
    };
    // Global because blits are called from inside filter callbacks, which have no way to pass the
    // stage along. DoRender saves and restores it, so a nested render inside a filter does not
    // disturb the outer stage.
    BlitBorrowRecord gBlitBorrow = { false, nullptr, nullptr };

    bool ImageFiltersUsable() { return GetGraphicsCaps().npotRT != 0 && RenderTexture::IsEnabled(); }

    // Gives -1 for a null behaviour or one without a game object, which sorts it ahead of every
    // real component.
    int FilterComponentPosition(const Behaviour* behaviour)
    {
        const Duroz::GameObject* gameObject = behaviour != nullptr ? behaviour->GetGameObject() : nullptr;
        return gameObject != nullptr ? gameObject->GetComponentIndex(behaviour) : -1;
    }

    // Searches from the back for the last filter at or before the new one's position and inserts
    // after it, so equal positions keep the order in which they were added. With positions 0, 2, 2
    // in the list, a new 2 goes to the end, a new 1 to index 1.
    void InsertFilterInComponentOrder(dynamic_array<ImageFilter>& filters, const ImageFilter& filter)
    {
        const int position = FilterComponentPosition(filter.behaviour);
        size_t at = 0;
        for (size_t i = filters.size(); i > 0; i--)
        {
            if (FilterComponentPosition(filters[i - 1].behaviour) <= position)
            {
                at = i;
                break;
            }
        }
        filters.insert(filters.begin() + at, filter);
    }

    // Both behaviour and callback must match, so one behaviour can have several callbacks
    // registered; duplicates of the same pair all go at once.
    void RemoveMatchingFilters(dynamic_array<ImageFilter>& filters, Behaviour* behaviour, ImageFilterCallback callback)
    {
        filters.erase(std::remove_if(filters.begin(), filters.end(),
                                     [&](const ImageFilter& f) { return f.behaviour == behaviour && f.callback == callback; }),
                      filters.end());
    }

    bool FilterStillListed(const dynamic_array<ImageFilter>& filters, const ImageFilter& filter)
    {
        for (const ImageFilter& f : filters)
        {
            if (f.behaviour == filter.behaviour && f.callback == filter.callback)
                return true;
        }
        return false;
    }

    ShaderLab::FastPropertyName BlitMainTexName()
    {
        static const ShaderLab::FastPropertyName name("_MainTex");
        return name;
    }

    // Made once; a failed lookup is tried again at the next blit.
    Duroz::Material* GetBlitCopyMaterial()
    {
        // Keeps an instance ID rather than a pointer: if the material has been destroyed since,
        // Resolve gives null and a new one is made instead of a dangling pointer being used.
        static int materialID = 0;
        if (materialID != 0)
        {
            if (Duroz::Material* made = PPtr<Duroz::Material>::FromInstanceID(materialID).Resolve())
                return made;
            materialID = 0;
        }
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
        if (shader == nullptr)
            return nullptr;
        Duroz::Material* material = Duroz::Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
        if (material != nullptr)
            materialID = material->GetInstanceID();
        return material;
    }

    // Begins a device frame when there is none; ends it when it goes.
    class BlitFrameScope
    {
    public:
        // Remembers whether this scope began the frame. Nested inside another frame it does
        // nothing, so a blit called in the middle of rendering does not end the caller's frame.
        explicit BlitFrameScope(GfxDevice& device)
            : m_Device(device)
            , m_Began(!device.IsInsideFrame())
        {
            if (m_Began)
                m_Device.BeginFrame();
        }
        ~BlitFrameScope()
        {
            if (m_Began)
                m_Device.EndFrame();
        }
        BlitFrameScope(const BlitFrameScope&) = delete;
        BlitFrameScope& operator=(const BlitFrameScope&) = delete;

    private:
        GfxDevice& m_Device;
        bool m_Began;
    };

    // Looks at the target that is active now, so it must be asked before a new target is set.
    bool BlitTargetIsMultisampled(GfxDevice& device)
    {
        RenderTexture* active = device.GetActiveRenderTexture();
        return active != nullptr && active->GetAntiAliasing() > 1;
    }

    // With a null source, or a material without this property, the material keeps the texture it
    // has.
    void SetBlitMainTexture(Duroz::Material& material, Texture* source)
    {
        if (source != nullptr && material.HasProperty(BlitMainTexName()))
            material.SetTexture(BlitMainTexName(), source);
    }

    int ImageFilterQualityAntiAliasing()
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    }

    void FilterThroughBehaviour(Behaviour* behaviour, RenderTexture* source, RenderTexture* destination)
    {
        static_cast<MonoBehaviour*>(behaviour)->RenderImageFilter(source, destination);
    }

    Camera* ImageFilterCameraOf(Duroz::Component& component)
    {
        return component.GetClassID() == kClassID_Camera ? static_cast<Camera*>(&component) : nullptr;
    }

    // Components that are not cameras are ignored. Adding and removing use the same callback
    // pointer, which is what lets the removal find the entry again.
    void HookAddImageFilter(Duroz::Component& camera, MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque)
    {
        if (Camera* c = ImageFilterCameraOf(camera))
            c->AddImageFilter(ImageFilter{ &behaviour, &FilterThroughBehaviour, transformsToLDR, afterOpaque });
    }

    void HookRemoveImageFilter(Duroz::Component& camera, MonoBehaviour& behaviour)
    {
        if (Camera* c = ImageFilterCameraOf(camera))
            c->RemoveImageFilter(&behaviour, &FilterThroughBehaviour);
    }
}

ImageFilters::ImageFilters()
    : m_AfterOpaque(kMemDynamicArray)
    , m_Final(kMemDynamicArray)
    , m_FirstTarget(nullptr)
    , m_SecondTarget(nullptr)
    , m_ResultTarget(nullptr)
{
}

ImageFilters::~ImageFilters()
{
    ReleaseTargets();
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    InsertFilterInComponentOrder(filter.afterOpaque ? m_AfterOpaque : m_Final, filter);
}

void ImageFilters::RemoveImageFilter(Behaviour* behaviour, ImageFilterCallback callback)
{
    RemoveMatchingFilters(m_AfterOpaque, behaviour, callback);
    RemoveMatchingFilters(m_Final, behaviour, callback);
}

// Takes the targets for the coming frame, or does nothing if no filter is listed and the camera
// needs no target. Where image filters cannot run, the error is logged once per process rather
// than every frame.
void ImageFilters::Prepare(bool useTarget, bool hdr, int antiAliasing)
{
    if (!HasFilters() && !useTarget)
        return;
    if (!ImageFiltersUsable())
    {
        static bool logged = false;
        if (!logged)
        {
            logged = true;
            ErrorString(kNoImageFiltersMessage);
        }
        return;
    }
    // If an after-opaque filter brings the picture down to LDR, the second target, which receives
    // that stage's result, need not be HDR.
    bool opaqueToLDR = false;
    for (const ImageFilter& filter : m_AfterOpaque)
        opaqueToLDR = opaqueToLDR || filter.transformsToLDR;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // A camera rendering twice in a frame (cube faces, nested renders) reuses nothing stale.
    ReleaseTargets();
    // This is the target with a depth buffer, as the scene is drawn into it; the second one is
    // made without.
    m_FirstTarget = GetImageFilterTexture(true, hdr, linear, antiAliasing);
    m_SecondTarget = GetImageFilterTexture(false, hdr && !opaqueToLDR, linear, antiAliasing);
}

// Tells the final stage where its input is. The condition matches the one by which DoRender picks
// the after-opaque stage's destination, (final filters and no grab) or useTarget; the two must
// change together, or the final stage would read a target nobody wrote.
RenderTexture* ImageFilters::GetTargetAfterOpaque(bool useTarget, bool grab) const
{
    // Only an after-opaque stage that ran writes the second target.
    if (!m_AfterOpaque.empty() && (!m_Final.empty() || useTarget) && (useTarget || !grab))
        return m_SecondTarget;
    return m_FirstTarget;
}

// Swaps a texture for an LDR one without depth and keeps the member that pointed at it up to date,
// so that ReleaseTargets later releases the replacement and not the old texture. Null stays null.
RenderTexture* ImageFilters::SwitchToLDRTarget(RenderTexture* texture, bool linear)
{
    if (texture == nullptr)
        return nullptr;
    RenderTexture* replacement = GetImageFilterTexture(false, false, linear, 1);
    GetTemporaryRenderTexturePool().ReleaseTemporary(texture);
    if (texture == m_FirstTarget)
        m_FirstTarget = replacement;
    else if (texture == m_SecondTarget)
        m_SecondTarget = replacement;
    return replacement;
}

// Takes the pointer by reference and clears it along with every member that names the same
// texture, so that it cannot be released twice.
void ImageFilters::ReleaseTarget(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    GetTemporaryRenderTexturePool().ReleaseTemporary(texture);
    if (texture == m_FirstTarget)
        m_FirstTarget = nullptr;
    if (texture == m_SecondTarget)
        m_SecondTarget = nullptr;
    if (texture == m_ResultTarget)
        m_ResultTarget = nullptr;
    texture = nullptr;
}

void ImageFilters::ReleaseTargets()
{
    // Cameras outlive the pool at shut-down; by then they hold no targets.
    if (m_FirstTarget == nullptr && m_SecondTarget == nullptr)
        return;
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    // The result may be one of the two targets about to go back to the pool, where another user
    // can get it, so the pointer is dropped first.
    if (m_ResultTarget != nullptr && (m_ResultTarget == m_FirstTarget || m_ResultTarget == m_SecondTarget))
        m_ResultTarget = nullptr;
    pool.ReleaseTemporary(m_FirstTarget);
    pool.ReleaseTemporary(m_SecondTarget);
    m_FirstTarget = m_SecondTarget = nullptr;
}

// The two member targets are left alone because ReleaseTargets takes care of them.
void ImageFilters::ReleaseUnlessHeld(RenderTexture* texture, RenderTexture* destination)
{
    // The destination is the caller's (a camera's target, maybe a behaviour's temporary).
    if (texture == nullptr || texture == m_FirstTarget || texture == m_SecondTarget || texture == destination)
        return;
    GetTemporaryRenderTexturePool().ReleaseTemporary(texture);
}

// Runs one stage as a chain. With two filters in the final stage and no LDR step, the first reads
// the stage's source and writes a temporary T, the second reads T and writes the destination, and
// T is returned after the loop. Prepare has to have run before, since the sources are the targets
// it made.
void ImageFilters::DoRender(RenderTexture* destination, bool useTarget, bool afterOpaque, bool grab, bool hdr)
{
    if (!ImageFiltersUsable())
        return;
    GfxDevice& device = GetGfxDevice();
    // Stands as the result if no filter runs and nothing is copied.
    m_ResultTarget = device.GetActiveRenderTexture();

    RenderTexture* source;
    RenderTexture* stageDestination = destination;
    if (afterOpaque)
    {
        source = m_FirstTarget;
        // The after-opaque result goes to the second target when a final stage will read it from
        // there or the camera renders into targets. With a grab it goes straight to the caller's
        // destination, from which the final stage grabs again.
        if ((!m_Final.empty() && !grab) || useTarget)
            stageDestination = m_SecondTarget;
    }
    else
        source = GetTargetAfterOpaque(useTarget, grab);

    const BlitBorrowRecord savedBorrow = gBlitBorrow;
    gBlitBorrow = BlitBorrowRecord{ false, source, stageDestination };
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    // Filters may add or remove filters (or destroy behaviours) while they run: the stage runs
    // what was listed when it began, skipping what has left meanwhile.
    const dynamic_array<ImageFilter>& live = afterOpaque ? m_AfterOpaque : m_Final;
    dynamic_array<ImageFilter> filters(kMemTempAlloc);
    filters.assign(live.begin(), live.end());
    RenderTexture* spare = nullptr;
    bool chainHDR = hdr;
    bool ranFilters = false;
    const size_t count = filters.size();
    for (size_t i = 0; i < count; i++)
    {
        const ImageFilter& filter = filters[i];
        if (!FilterStillListed(afterOpaque ? m_AfterOpaque : m_Final, filter))
            continue;
        RenderTexture* target;
        // Goes by the position in the copied list, so the last filter writes to the destination
        // directly and needs no extra copy.
        if (i + 1 == count)
            target = stageDestination;
        else
        {
            // From this filter on the chain needs LDR targets. A spare left by an earlier filter
            // is exchanged; for the first filter there is no spare yet, and the LDR texture is
            // made just below.
            if (filter.transformsToLDR && chainHDR)
            {
                spare = SwitchToLDRTarget(spare, linear);
                chainHDR = false;
            }
            if (spare == nullptr)
                spare = GetImageFilterTexture(false, chainHDR, linear, 1);
            target = spare;
        }

        // Switched on just around the surface lookup and the callback, so that blits outside a
        // filter get a texture's own depth.
        gBlitBorrow.on = true;
        RenderSurfaceHandle color, depth;
        GetBlitSurfaces(target, color, depth);
        if (target != nullptr)
        {
            // The filter is expected to overwrite its target, so the old contents need not be
            // kept, which spares tile-based GPUs from loading them. The back buffer, a null
            // target, is left as it is.
            if (color.IsValid())
                device.DiscardContents(color);
            // A depth surface that also belongs to the filter's source still holds data the filter
            // may need, so it is not discarded.
            const bool sourceDepth = source != nullptr && depth.object == source->GetDepthSurfaceHandle().object;
            if (depth.IsValid() && !sourceDepth)
                device.DiscardContents(depth);
        }
        filter.callback(filter.behaviour, source, target);
        gBlitBorrow.on = false;
        ranFilters = true;

        // Source was the last HDR texture in use. It is released rather than kept as a spare, or a
        // later filter would write its LDR result into it.
        if (filter.transformsToLDR && hdr && !chainHDR)
        {
            if (source != target)
                ReleaseTarget(source);
            spare = nullptr;
        }
        else
        {
            // The texture just read becomes the next filter's target. Its vertical texel sign is
            // set again first, because blits take their flip from that sign.
            spare = source;
            if (spare != nullptr)
                spare->CorrectVerticalTexelSize(true);
        }
        source = target;
    }

    // A camera that draws into a filter target has its picture there and not in the destination,
    // so with no filter run it still has to be copied across.
    if (!afterOpaque && useTarget && !ranFilters)
    {
        BlitTexture(source, stageDestination);
        m_ResultTarget = stageDestination;
    }
    if (ranFilters)
        m_ResultTarget = stageDestination;

    if (spare != source)
        ReleaseUnlessHeld(spare, stageDestination);
    ReleaseUnlessHeld(source, stageDestination);

    // After the after-opaque stage the targets stay, as the final stage still reads them.
    if (!afterOpaque)
        ReleaseTargets();

    // Blits set sRGB writing to suit their destination; it is switched off so that later drawing
    // does not inherit it.
    device.SetSRGBWrite(false);
    gBlitBorrow = savedBorrow;
}

// In linear colour space an LDR texture is stored as sRGB, which spends its 8 bits where the eye
// needs them; an HDR one holds linear values. The result is null if the pool has none to give.
RenderTexture* GetImageFilterTexture(bool withDepth, bool hdr, bool linear, int antiAliasing)
{
    const int readWrite = linear && !hdr ? kRTReadWriteSRGB : kRTReadWriteLinear;
    RenderTexture* texture = GetTemporaryRenderTexturePool().GetTemporary(-1, -1, withDepth ? kDepthFormat24 : 0,
                                                                          hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0, readWrite, antiAliasing);
    if (texture != nullptr)
        texture->CorrectVerticalTexelSize(true);
    return texture;
}

// Null means the back buffer. Textures are created on demand, since an uncreated one has no
// surfaces to hand out. While a filter runs, the stage's destination is paired with the depth of
// the stage's source, provided both have the same size, as colour and depth bound together must
// match.
void GetBlitSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return;
    }
    if (!texture->IsCreated())
        texture->Create();
    RenderTexture* source = gBlitBorrow.source;
    if (gBlitBorrow.on && texture == gBlitBorrow.destination && source != nullptr && source != texture && source->GetWidth() == texture->GetWidth() &&
        source->GetHeight() == texture->GetHeight())
    {
        if (!source->IsCreated())
            source->Create();
        color = texture->GetColorSurfaceHandle();
        depth = source->GetDepthSurfaceHandle();
        return;
    }
    color = texture->GetColorSurfaceHandle();
    depth = texture->GetDepthSurfaceHandle();
}

void SetBlitTarget(RenderTexture* texture, uint32_t setActiveFlags)
{
    RenderSurfaceHandle color, depth;
    GetBlitSurfaces(texture, color, depth);
    SetRenderTargets(1, &color, depth, texture, 0, kCubeFaceUnknown, setActiveFlags);
    RenderTexture::UpdateSRGBWrite(texture);
}

// Binds the destination in either case; with a null source the fixed-function path stops there and
// draws nothing.
void BlitTexture(Texture* source, RenderTexture* destination)
{
    Duroz::Material* material = GetBlitCopyMaterial();
    if (material == nullptr)
    {
        // Without the built-in copy shader the copy still happens, with fixed-function state.
        SetBlitTarget(destination, 0);
        if (source != nullptr)
            BlitTextureFixedFunction(source->GetTextureID(), source->GetTexelSizeY() < 0.0f);
        return;
    }
    BlitMaterial(source, destination, material, -1, true);
}

// Pass -1 draws every pass in turn, any other value just that one; a pass number out of range logs
// an error and draws nothing, though the target may already have changed. A null material returns
// before anything is touched.
void BlitMaterial(Texture* source, RenderTexture* destination, Duroz::Material* material, int pass, bool activateDestination)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    BlitFrameScope frame(device);
    // Must be read before SetBlitTarget replaces the active target. A multisampled one has to be
    // resolved on the way out, so the destination is then set even if the caller did not ask for
    // it.
    const bool antiAliased = BlitTargetIsMultisampled(device);
    if (antiAliased || activateDestination)
        SetBlitTarget(destination, antiAliased ? kSetActiveResolvePrevious : 0);
    bool flip = false;
    if (source != nullptr)
    {
        SetBlitMainTexture(*material, source);
        // A negative vertical texel size marks a texture stored upside down.
        flip = source->GetTexelSizeY() < 0.0f;
    }
    DeviceMatricesScope matrices(device);
    LoadOrtho(-1.0f, 100.0f, false, device);
    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; i++)
        {
            if (material->SetPass(i) != nullptr)
                DrawBlitQuad(flip);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        if (material->SetPass(pass) != nullptr)
            DrawBlitQuad(flip);
    }
    else
        ErrorString("Invalid pass number for Graphics.Blit");
}

// Draws one quad per pass with a texture coordinate set for each tap, shifted by its offset in
// source texels. On a source 256 wide, an offset of 2 moves u by 2 / 256. Null offsets or a
// negative count mean no taps.
void BlitMultiTap(Texture* source, RenderTexture* destination, Duroz::Material* material, int tapCount, const Vector2f* offsets)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    BlitFrameScope frame(device);
    SetBlitTarget(destination, BlitTargetIsMultisampled(device) ? kSetActiveResolvePrevious : 0);
    Vector2f texel(0.0f, 0.0f);
    bool flip = false;
    if (source != nullptr)
    {
        SetBlitMainTexture(*material, source);
        texel = Vector2f(1.0f / (float)source->GetDataWidth(), 1.0f / (float)source->GetDataHeight());
        flip = source->GetTexelSizeY() < 0.0f;
    }
    const int taps = offsets != nullptr ? std::max(tapCount, 0) : 0;
    const float f = flip ? 1.0f : 0.0f;
    // For a flipped source v runs the other way, so vertical offsets change sign with it and still
    // point the same way on screen.
    const float s = flip ? -1.0f : 1.0f;
    DeviceMatricesScope matrices(device);
    LoadOrtho(-1.0f, 100.0f, false, device);
    static const ShaderLab::FastPropertyName blurOffsets("_BlurOffsets");
    const float corners[4][2] = { { 0.0f, f }, { 0.0f, 1.0f - f }, { 1.0f, 1.0f - f }, { 1.0f, f } };
    const float positions[4][2] = { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f } };
    const int passCount = material->GetPassCount();
    for (int p = 0; p < passCount; p++)
    {
        const Vector2f first = taps > 0 ? offsets[0] : Vector2f(0.0f, 0.0f);
        // Set before SetPass so that the pass sees it: the first tap's offset in x and y, and in
        // the last component 1 for a flipped source.
        material->SetColor(blurOffsets, ColorRGBAf(first.x, first.y, 0.0f, flip ? 1.0f : 0.0f));
        if (material->SetPass(p) == nullptr)
            continue;
        device.ImmediateBegin(kPrimitiveQuads);
        for (int c = 0; c < 4; c++)
        {
            for (int i = 0; i < taps; i++)
                device.ImmediateTexCoord(i, corners[c][0] + offsets[i].x * texel.x, corners[c][1] + s * offsets[i].y * texel.y, 0.0f);
            device.ImmediateVertex(positions[c][0], positions[c][1], 0.1f);
        }
        device.ImmediateEnd();
    }
}

void DrawBlitQuad(bool flip)
{
    GfxDevice& device = GetGfxDevice();
    // Flipped, v is 1 at the bottom edge and 0 at the top; u is the same either way. Texture
    // coordinates come before each vertex because the vertex call takes the current ones.
    const float f = flip ? 1.0f : 0.0f;
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, f, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, 1.0f - f, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(1.0f, 1.0f - f, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(1.0f, f, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

namespace
{
    // The fixed-function combiner word "texture": operation replace, source A the texture.
    const int kBlitCombineTextureReplace = (1 << 16) | (1 << 24);
}

// Copies a texture without any shader, for when the copy material cannot be had. It sets all the
// state it depends on itself, and the target must already be bound.
void BlitTextureFixedFunction(TextureID source, bool flip)
{
    GfxDevice& device = GetGfxDevice();
    BlitFrameScope frame(device);
    DeviceMatricesScope matrices(device);
    LoadOrtho(-1.0f, 100.0f, false, device);

    // What the copy material's one pass sets: no blending, no culling, no depth.
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(device.CreateDepthState(GfxDepthState(false, 0)));

    TextureCombinerStage stage = {};
    stage.textureProperty = -1;
    stage.colorCombiner = stage.alphaCombiner = kBlitCombineTextureReplace;
    stage.colorProperty = -1;
    for (float& c : stage.constantColor)
        c = 1.0f;
    TextureCombinersHandle combiners = device.CreateTextureCombiners(1, &stage, nullptr, false, false);
    // The cast below is valid just for a threadable device; on another one, or without combiners,
    // nothing is drawn.
    if (combiners.IsValid() && device.IsThreadable())
    {
        GfxThreadableDevice& threadable = static_cast<GfxThreadableDevice&>(device);
        // All null: no program is bound at any stage, so the combiners alone decide the colour.
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        threadable.SetShadersThreadable(programs, params, buffers);
        ShaderLab::TextureBinding binding = {};
        binding.textureID = source;
        binding.flags = kTexDim2D | 0x100; // identity texture matrix
        binding.matrix = Matrix4x4f::identity;
        const Vector4f constant(1.0f, 1.0f, 1.0f, 1.0f);
        threadable.SetTextureCombinersThreadable(combiners, &binding, &constant);
        DrawBlitQuad(flip);
    }
    if (combiners.IsValid())
        device.DeleteTextureCombiners(combiners);
}

// The pre-pass path needs a target even without filters. Otherwise, when multisampling is on and
// can be rendered to textures, the answer is no, and the filters get their input by a grab
// instead.
bool CameraNeedsImageFilterTarget(const Camera& camera)
{
    if (camera.CalculateRenderingPath() == Camera::kRenderPathPrePass)
        return true;
    if (GetGraphicsCaps().hasMultiSampleRenderToTexture && ImageFilterQualityAntiAliasing() > 1)
        return false;
    return const_cast<Camera&>(camera).GetRenderLoop().imageFilters.HasFilters();
}

// Follows the camera's own target texture where multisampled textures are supported. The result is
// at least 1, so a stored value of 0 also means a single sample.
int CameraImageFilterAntiAliasing(const Camera& camera)
{
    RenderTexture* target = camera.GetTargetTexture();
    if (target != nullptr && GetGraphicsCaps().hasMultiSampleRenderToTexture && camera.CalculateRenderingPath() != Camera::kRenderPathPrePass)
        return std::max(target->GetAntiAliasing(), 1);
    return 1;
}

// True for a camera that draws straight to the back buffer, so that its picture has to be copied
// into a texture before filters can read it. Since it is false whenever a filter target is needed,
// grab and target never occur together.
bool CameraUsesImageFilterGrab(const Camera& camera)
{
    if (CameraNeedsImageFilterTarget(camera) || camera.GetTargetTexture() != nullptr || GetGfxDevice().GetActiveRenderTexture() != nullptr)
        return false;
    const int clear = camera.GetClearFlags();
    return (ImageFilterQualityAntiAliasing() >= 2 && GetGraphicsCaps().hasMultiSampleRenderToTexture) || (clear != Camera::kSkybox && clear != Camera::kSolidColor);
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque)
{
    Camera& camera = *loop.camera;
    ImageFilters& filters = loop.imageFilters;
    const bool needsTarget = CameraNeedsImageFilterTarget(camera);
    const bool grab = filters.HasFilters() && CameraUsesImageFilterGrab(camera);
    if (grab)
    {
        // The grab goes into the texture that DoRender, given the same useTarget and grab values,
        // will then read as its source.
        RenderTexture* texture = afterOpaque ? filters.GetTargetBeforeOpaque() : filters.GetTargetAfterOpaque(needsTarget, true);
        if (texture != nullptr)
        {
            const RectInt rect = RoundRectToPixels(camera.GetPixelRect());
            const int x = std::max(rect.x, 0);
            const int y = std::max(rect.y, 0);
            // Keeps the copied size within the texture, which can be smaller than the camera's
            // rectangle.
            const int width = std::min(rect.width, texture->GetWidth());
            const int height = std::min(rect.height, texture->GetHeight());
            texture->GrabPixels(x, y, width, height);
            texture->CorrectVerticalTexelSize(true);
        }
    }
    filters.DoRender(targetTexture, needsTarget, afterOpaque, grab, camera.IsHDRActive());
    // The camera goes on drawing after this stage, so it is told which target now holds the
    // picture. With a grab it keeps drawing to the back buffer.
    if (afterOpaque && !grab)
        camera.SetCurrentTargetTexture(filters.GetTargetFinal());
}

void InstallImageFilterHooks()
{
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.addImageFilter = &HookAddImageFilter;
    hooks.removeImageFilter = &HookRemoveImageFilter;
}

// Clears the pointers so that script behaviours no longer reach into this code.
void RemoveImageFilterHooks()
{
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.addImageFilter = nullptr;
    hooks.removeImageFilter = nullptr;
}
