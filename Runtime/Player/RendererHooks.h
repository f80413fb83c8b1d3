// What the player loop asks of renderers, meshes and fonts: hooks that subsystem fills (empty
// ones are skipped) and the font frame counter.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"

class Object;
class SkinnedMeshRenderer;
namespace Duroz
{
    class Component;
}

struct RendererHooks
{
    // Renderer::UpdatePendingSceneNodes: queued renderers update their scene nodes.
    void (*updatePendingSceneNodes)();
    // SkinAllSkinnedMeshes: skins the visible skinned meshes; the player loop asks for rendering
    // without a list, the physics step for its cloth with the list that receives them.
    void (*skinAllSkinnedMeshes)(bool forRendering, dynamic_array<SkinnedMeshRenderer*>* renderers);
    // MeshFilter::SetSharedMesh (mesh filter, mesh or null).
    void (*setSharedMesh)(Duroz::Component& meshFilter, Object* mesh);
    // Renderer::SetMaterial (renderer, material or null, index).
    void (*setMaterial)(Duroz::Component& renderer, Object* material, int index);
};

// Filled by the renderers subsystem.
RendererHooks& GetRendererHooks();

// What the level loader asks of a renderer when a level is added; filled by the Renderer class.
struct RendererLightmapHooks
{
    // The stored lightmap index byte: 254 and 255 mean none.
    int (*getLightmapIndexInt)(Duroz::Component& renderer);
    // Renderer::SetLightmapIndex.
    void (*setLightmapIndex)(Duroz::Component& renderer, int index);
};
RendererLightmapHooks& GetRendererLightmapHooks();

// FontFrameCounter: advanced once per frame by the player loop; fonts stamp glyph uses with it.
int& GetFontFrameCounter();
