// Merges vertices whose positions are equal and rewrites the triangle indices to the merged
// ones; collision geometry uses it.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

// True when vertices were merged (positions shortened, indices rewritten); false when every
// position was distinct (nothing changed, remap the identity). At most 65536 positions.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
