/*
 * Keeps the copied text in one process-wide string, empty until first set, and registers a cleanup
 * that swaps it out to free its memory.
 */
#include "Runtime/Core/Files/SystemCopyBuffer.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    core::string gSystemCopyBuffer;

    void CleanupSystemCopyBuffer()
    {
        core::string().swap(gSystemCopyBuffer);
    }
    RegisterRuntimeInitializeAndCleanup gSystemCopyBufferCleanup(nullptr, CleanupSystemCopyBuffer);
}

const core::string& GetSystemCopyBuffer()
{
    return gSystemCopyBuffer;
}

void SetSystemCopyBuffer(const core::string& text)
{
    gSystemCopyBuffer = text;
}
