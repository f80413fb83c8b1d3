// The deferred lighting path for the opaque list: a base pass writes normals and a stencil byte
// per object, each visible light adds itself into a light buffer through a stencil-culled
// volume (or a screen quad), and a final pass draws the objects again reading that buffer.
// Objects whose shader has no pre-pass come back as leftovers for the forward path.
#pragma once

#include <cstdint>
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLight;
struct ActiveLights;
namespace Duroz
{
    class Material;
}

// Layers some light leaves out of its culling mask; the first four of them get stencil bits 3
// down to 0, later ones none.
struct LayerStencilBits
{
    uint32_t mask;
    int32_t bits[32];
    int32_t count;
};
void BuildLayerStencilBits(LayerStencilBits& out);
// What the light's volume is drawn with.
enum LightVolumeKind
{
    kLightVolumeQuad = 0,
    kLightVolumeIcosphere,
    kLightVolumeIcosahedron,
    kLightVolumePyramid
};
LightVolumeKind ChooseLightVolume(const ActiveLight& light, bool asQuad);

// depthTexture: the normals buffer, or a separate or copied depth texture (depthResolved then
// true). mainShadow: the main directional light's screen-space shadows, or null. All three are
// on the loop's temporary list.
void RenderPrePassObjects(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers, RenderTexture*& depthTexture,
                          RenderTexture*& depthNormalsTexture, RenderTexture*& mainShadow, const ActiveLights& lights, bool linear,
                          bool& depthResolved);
// The objects drawn after the lighting into the deferred depth textures (skipDepth: not into
// the depth texture; rebind: the camera target is bound again without re-preparing it).
void RenderDepthTexturesAfterPrePass(Camera& camera, RenderTexture* depth, RenderTexture* depthNormals, const RenderObjectDataContainer& objects,
                                     bool depthResolved, bool skipDepth, bool rebind);

// The built-in lighting material, null until the first light pass found its shader.
Duroz::Material* GetPrePassLightingMaterial();
