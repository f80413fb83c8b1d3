// The shadow steps of the forward path: the collection of a directional shadow map into a
// screen-space texture, and the forward path's shadow hooks.
#pragma once

#include "Runtime/Camera/RenderLoops/ForwardShadowHooks.h"

class Camera;
class Light;
class RenderTexture;
struct ActiveLight;

// Takes the shadow map; hands back the screen-space texture (blurred for soft shadows).
RenderTexture* CollectScreenSpaceShadows(RenderLoop& loop, RenderObjectDataContainer& objects, const int* shadowRangeObjects, int shadowRangeCount,
                                         RenderTexture* shadowMap, const ActiveLight& light, const ShadowCascades& cascades, bool soft,
                                         bool dualLightmaps, bool clear);
// Filled at start-up by the camera class, emptied at its clean-up.
void InstallForwardShadowHooks();
void RemoveForwardShadowHooks();
