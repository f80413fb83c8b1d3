// Patches fog into GLSL texts that do not compute it: the device builds one program variant per
// fog mode from the patched copies.
#pragma once

#include <cstddef>
#include "Runtime/Core/Utility/CoreString.h"

// Fog mode 1 linear, 2 exponential, 3 exponential squared. Edits both texts; on failure they
// may be partly edited and are to be discarded.
bool PatchShaderFog(core::string& vertexSource, core::string& fragmentSource, int fogMode, bool premultiplied);
// Whether the vertex text leaves room for the two varyings of premultiplied fog.
bool HasRoomForFogVaryings(const core::string& vertexSource);
int GetGLSLVersion(const core::string& source, size_t pos);
size_t SkipGLSLPreamble(const core::string& source, size_t pos);
bool FindGLSLStatementEnd(const core::string& source, size_t& pos);
void ReplaceAllFrom(core::string& text, const char* needle, const char* replacement, size_t pos);
bool IsGLSLArrayUniformName(const char* name, int nameLength, int arraySize, bool* outEndsWithIndex);
