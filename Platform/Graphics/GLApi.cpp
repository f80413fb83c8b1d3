/*
 * Expands one function list into the names and the loading code, so an id, its name and its table
 * entry share one order.
 */
#include "Platform/Graphics/GLApi.h"

#include <EGL/egl.h>
#include <cstring>

GLApi gGL;

namespace
{
    const char* const kFunctionNames[kGLFunctionCount] = {
#define GL_FUNCTION(ret, name, params, args) #name,
#include "Platform/Graphics/GLApiFunctions.h"
#undef GL_FUNCTION
    };
}

// GetGLApiSlot steps through the struct as an array of pointers, which needs exactly this layout.
static_assert(sizeof(GLApi) == sizeof(void*) * kGLFunctionCount, "the table holds one pointer per function");

void LoadGLApi(GLApi& api)
{
#define GL_FUNCTION(ret, name, params, args) api.name = reinterpret_cast<ret(GL_APIENTRY*) params>(eglGetProcAddress(#name));
#include "Platform/Graphics/GLApiFunctions.h"
#undef GL_FUNCTION
}

const char* GetGLFunctionName(int id)
{
    return id >= 0 && id < kGLFunctionCount ? kFunctionNames[id] : "";
}

int FindGLFunction(const char* name)
{
    for (int i = 0; i < kGLFunctionCount; ++i)
    {
        if (std::strcmp(kFunctionNames[i], name) == 0)
            return i;
    }
    return -1;
}

void** GetGLApiSlot(GLApi& api, int id)
{
    // The id isn't checked and must lie between 0 and kGLFunctionCount - 1.
    return reinterpret_cast<void**>(&api) + id;
}
