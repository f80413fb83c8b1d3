// Drawing with a replacement shader outside the rendering paths: each object draws every pass
// of the replacement sub-shader whose tag value matches its own shader's (the first sub-shader
// without a tag), unlit and unbatched. Camera depth textures are drawn this way.
#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Utility/CoreString.h"

// The visible renderers of a cull, seen from the registry's current camera.
void RenderNodesWithReplacement(dynamic_array<VisibleRenderer>& nodes, Shader* shader, const core::string& tag);
void RenderObjectsWithReplacement(const RenderObjectDataContainer& objects, Shader* shader, const core::string& tag);
