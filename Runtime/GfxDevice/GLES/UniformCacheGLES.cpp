/*
 * Avoids redundant glUniform and glUseProgram calls by remembering what was last sent. Each cached
 * location has a slot of four 32-bit words, compared bit by bit before a send, and the current
 * program is kept in one file-wide variable. glUniform calls reach the program current in GL, so
 * the program that a cache belongs to must be current before SetUniformCached runs.
 */
#include "Runtime/GfxDevice/GLES/UniformCacheGLES.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"

namespace
{
    // Zero is a valid argument of glUseProgram, so -1 marks the unknown state instead.
    int g_CurrentProgram = -1;
}

void CreateUniformCache(UniformCache& cache, const GpuProgramParameterList& list, int minimumA, int minimumB)
{
    DestroyUniformCache(cache);
    int highest = -1;
    for (const GpuProgramParameterList::ValueParameter& p : list.GetValueParams())
    {
        if (p.rowCount == 1 && p.arraySize <= 1 && p.index > highest)
            highest = p.index;
    }
    // A highest index of 9 with 4 parameters and minimums 3 and 5 gives 10 slots, for locations 0
    // to 9.
    highest = std::max(highest, std::max((int)list.GetValueParams().size(), std::max(minimumA, minimumB)));
    cache.count = highest + 1;
    if (cache.count <= 0)
    {
        cache.count = 0;
        return;
    }
    cache.slots = (uint32_t*)DUROZ_MALLOC_ALIGNED(kMemGfxDevice, (size_t)cache.count * 16, 16);
    std::memset(cache.slots, 0xFF, (size_t)cache.count * 16);
}

void DestroyUniformCache(UniformCache& cache)
{
    if (cache.slots != nullptr)
        DUROZ_FREE(kMemGfxDevice, cache.slots);
    cache.slots = nullptr;
    cache.count = 0;
}

void SetUniformCached(UniformCache& cache, bool integer, int location, const void* values, int components)
{
    if (location < 0 || components < 1 || components > 4)
        return;
    // A location beyond the slots is still sent, just without a comparison, so it costs a GL call
    // each time.
    if (location < cache.count)
    {
        uint32_t* slot = cache.slots + location * 4;
        if (std::memcmp(slot, values, components * 4) == 0)
            return;
        std::memcpy(slot, values, components * 4);
    }
    if (integer)
    {
        const GLint* v = (const GLint*)values;
        switch (components)
        {
            case 1: gGL.glUniform1iv(location, 1, v); break;
            case 2: gGL.glUniform2iv(location, 1, v); break;
            case 3: gGL.glUniform3iv(location, 1, v); break;
            default: gGL.glUniform4iv(location, 1, v); break;
        }
        return;
    }
    const GLfloat* v = (const GLfloat*)values;
    switch (components)
    {
        case 1: gGL.glUniform1fv(location, 1, v); break;
        case 2: gGL.glUniform2fv(location, 1, v); break;
        case 3: gGL.glUniform3fv(location, 1, v); break;
        default: gGL.glUniform4fv(location, 1, v); break;
    }
}

void UseProgram(GLuint program)
{
    if (g_CurrentProgram == (int)program)
        return;
    gGL.glUseProgram(program);
    g_CurrentProgram = (int)program;
}

void InvalidateCurrentProgram() { g_CurrentProgram = -1; }
