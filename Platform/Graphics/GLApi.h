// The one table of GL ES functions. Every GL call of the engine goes through gGL, filled from
// eglGetProcAddress; nothing links the GL library itself, so no call can bypass the table.
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

struct GLApi
{
#define GL_FUNCTION(ret, name, params, args) ret(GL_APIENTRY* name) params;
#include "Platform/Graphics/GLApiFunctions.h"
#undef GL_FUNCTION
};

enum GLFunctionID
{
#define GL_FUNCTION(ret, name, params, args) kGLFunction_##name,
#include "Platform/Graphics/GLApiFunctions.h"
#undef GL_FUNCTION
    kGLFunctionCount
};

extern GLApi gGL;

// Fills the table for the current context's library. A null answer leaves the entry null; an
// answer says nothing about whether the function works: that comes from the version and the
// extension string.
void LoadGLApi(GLApi& api);
const char* GetGLFunctionName(int id);
int FindGLFunction(const char* name);
// The table entry of function id, as an untyped slot (for call recorders).
void** GetGLApiSlot(GLApi& api, int id);
