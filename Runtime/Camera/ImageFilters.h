// A camera's image effects (behaviours with "OnRenderImage") and the blits they and the engine
// draw with. Effects run in two stages, after the opaque objects and after everything, each a
// chain that ping-pongs between temporary render textures. Main thread only.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Behaviour;
class Camera;
class RenderTexture;
struct RenderLoop;
class Texture;
namespace Duroz
{
    class Material;
}

using ImageFilterCallback = void (*)(Behaviour* behaviour, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Behaviour* behaviour;
    ImageFilterCallback callback;
    bool transformsToLDR;
    bool afterOpaque;
};

class ImageFilters
{
public:
    ImageFilters();
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // In the order of the behaviours on their game object; equal positions keep the order added.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(Behaviour* behaviour, ImageFilterCallback callback);
    const dynamic_array<ImageFilter>& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const dynamic_array<ImageFilter>& GetFinalFilters() const { return m_Final; }
    bool HasFilters() const { return !m_AfterOpaque.empty() || !m_Final.empty(); }

    // useTarget: the camera draws through an intermediate texture whatever the filters.
    void Prepare(bool useTarget, bool hdr, int antiAliasing);
    RenderTexture* GetTargetBeforeOpaque() const { return m_FirstTarget; }
    RenderTexture* GetTargetAfterOpaque(bool useTarget, bool grab) const;
    RenderTexture* GetTargetFinal() const { return m_ResultTarget; }
    RenderTexture* GetSecondTarget() const { return m_SecondTarget; }
    // One stage into destination (the final stage's; the after-opaque stage picks its own).
    void DoRender(RenderTexture* destination, bool useTarget, bool afterOpaque, bool grab, bool hdr);
    RenderTexture* SwitchToLDRTarget(RenderTexture* texture, bool linear);
    void ReleaseTarget(RenderTexture*& texture);
    // What a camera render left: back to the pool.
    void ReleaseTargets();

private:
    void ReleaseUnlessHeld(RenderTexture* texture, RenderTexture* destination);

    dynamic_array<ImageFilter> m_AfterOpaque;
    dynamic_array<ImageFilter> m_Final;
    RenderTexture* m_FirstTarget;
    RenderTexture* m_SecondTarget;
    RenderTexture* m_ResultTarget;
};

// A temporary of the current camera's size for the chain.
RenderTexture* GetImageFilterTexture(bool withDepth, bool hdr, bool linear, int antiAliasing);
// The surfaces a blit into texture (null: the back buffer) binds; while a filter runs, its stage
// destination borrows the stage source's depth when the sizes match.
void GetBlitSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth);
void SetBlitTarget(RenderTexture* texture, uint32_t setActiveFlags);
// A copy through "Hidden/BlitCopy"; a null destination is the back buffer.
void BlitTexture(Texture* source, RenderTexture* destination);
// Pass -1 draws every pass in order; another pass outside the material logs an error.
void BlitMaterial(Texture* source, RenderTexture* destination, Duroz::Material* material, int pass, bool activateDestination);
void BlitMultiTap(Texture* source, RenderTexture* destination, Duroz::Material* material, int tapCount, const Vector2f* offsets);
void DrawBlitQuad(bool flip);

// The shell's copy of a raw texture over the whole bound target (flip: upside down), without a
// material: it runs before and after the engine's resources exist.
void BlitTextureFixedFunction(TextureID source, bool flip = false);

// The camera's own tests, shared by its set-up and the render loop.
bool CameraNeedsImageFilterTarget(const Camera& camera);
int CameraImageFilterAntiAliasing(const Camera& camera);
// The image effects copy the back buffer instead of the camera drawing into their texture.
bool CameraUsesImageFilterGrab(const Camera& camera);
// One stage of the loop's camera's filters: after the opaque objects, or the rest into the
// target texture.
void RenderImageFilters(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque);
// The camera's image-effect list of the behaviour's game object, filled by the scripting bridge.
void InstallImageFilterHooks();
void RemoveImageFilterHooks();
