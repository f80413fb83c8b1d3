// Reading the registry of memory held outside the allocators (GPU buffers and textures).
#pragma once

#include <cstddef>

// Whether ptr is registered; its size in size when given.
bool QueryExternalAllocation(const void* ptr, size_t* size);
