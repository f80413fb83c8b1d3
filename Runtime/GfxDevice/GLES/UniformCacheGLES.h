// The last value sent to each uniform location of a program, so that a draw sends only what
// changed; and the cached glUseProgram of the GL ES devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Platform/Graphics/GLApi.h"

class GpuProgramParameterList;

struct UniformCache
{
    uint32_t* slots;
    int count;

    UniformCache()
        : slots(nullptr)
        , count(0) {}
};

// Slots for the highest location among the list's single vector uniforms, and at least the two
// minimum locations; every slot starts unknown.
void CreateUniformCache(UniformCache& cache, const GpuProgramParameterList& list, int minimumA, int minimumB);
void DestroyUniformCache(UniformCache& cache);
// Sends components (1 to 4) unless the slot holds them already.
void SetUniformCached(UniformCache& cache, bool integer, int location, const void* values, int components);

// Makes the program current unless it is already; the device resets the cache with
// InvalidateCurrentProgram when GL state becomes unknown.
void UseProgram(GLuint program);
void InvalidateCurrentProgram();
