// The name of the shader being loaded, for messages of the code that builds its programs.
#pragma once

const char* CurrentShaderName();
// The loader sets it around building a shader's programs; null restores the empty name.
void SetCurrentShaderName(const char* name);
