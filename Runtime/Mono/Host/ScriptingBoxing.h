// Boxed managed numbers for engine code that hands plain values to managed code as objects.
#pragma once

#include <cstdint>

typedef struct _MonoObject MonoObject;

// In the current domain; null when the runtime has no domain.
MonoObject* BoxScriptingInt32(int32_t value);
MonoObject* BoxScriptingSingle(float value);
