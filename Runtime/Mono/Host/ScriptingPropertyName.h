// Managed property-name strings to the integer shader property IDs of the material and shader
// bindings.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

// FastPropertyName::Init of a property starting from -1: the ID of the name. Installed by the
// shaders subsystem; without it every name answers -1.
using PropertyNameInitFunction = int (*)(const char* name);
void SetPropertyNameInitializer(PropertyNameInitFunction init);

// -1 for a null string.
int ScriptingStringToPropertyName(MonoString** string);
// Names of at most 255 ASCII units are narrowed on the stack; the rest go through UTF-8 on the heap.
bool IsStackPropertyName(MonoString* string);
