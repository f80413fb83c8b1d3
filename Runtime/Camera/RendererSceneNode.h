// One cullable renderer as culling reads it: the renderer scene's nodes and the intermediate
// renderer lists share this record.
#pragma once

#include <cstdint>

class BaseRenderer;

struct RendererSceneNode
{
    // Null for an occlusion slot without renderer and for a node whose removal is pending.
    BaseRenderer* renderer;
    int layer;
    // The occlusion object the node stands for; -1 for dynamic nodes.
    int staticIndex;
    // 0 when not in a LOD group.
    uint32_t lodGroupIndex;
    // LODs of its group that list this renderer; 0 = not in a group.
    uint32_t lodIndexMask;
    // The game object handles "OnWillRenderObject".
    uint8_t needsCullCallback;
    uint8_t dirty;
    uint8_t pendingRemoval;
};
