// The native buffer a managed ComputeBuffer owns through m_Ptr.
#pragma once

#include "Runtime/Mono/Host/ScriptingUtility.h"

class ComputeBuffer;

// Null for a null object or a released buffer.
inline ComputeBuffer* ScriptingComputeBufferOf(MonoObject* buffer)
{
    return buffer != nullptr ? static_cast<ComputeBuffer*>(GetScriptingPtrField(buffer)) : nullptr;
}
