// Result arrays of the pixel calls whose sizes come from script arguments, shared by the
// texture, procedural-texture and web-camera groups.
#pragma once

#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"

// A side at that mip level: 1 for levels below 0 or of 32 and more.
int ScriptingMipSide(int side, int mipLevel);
// A new array of width x height elements of the class, or, for a negative side or a block
// larger than limitWidth x limitHeight, "Texture rectangle is out of bounds" logged and an
// empty array. Null when the class is missing.
MonoArray* CreateScriptingBlockArray(MonoClass* elementClass, int width, int height, int limitWidth, int limitHeight);
