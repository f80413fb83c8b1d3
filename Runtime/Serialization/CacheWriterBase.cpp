/*
 * Default for sinks that expose no memory address: logs and returns null.
 */
#include "Runtime/Serialization/CacheWriterBase.h"
#include "Runtime/Core/Utility/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
