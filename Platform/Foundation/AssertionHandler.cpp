/*
 * Sends failure descriptions to one process-wide atomic handler, or to the error log while that is
 * null.
 */
#include "Platform/Foundation/AssertionHandler.h"
#include <atomic>
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    std::atomic<AssertionHandler> gHandler(nullptr);
}

void HandleAssertionFailure(const char* description)
{
    // Loaded once, so the pointer tested is the pointer called.
    AssertionHandler handler = gHandler.load();
    if (handler != nullptr)
        handler(description);
    else
        ErrorString(description);
}

AssertionHandler SetAssertionHandler(AssertionHandler handler)
{
    return gHandler.exchange(handler);
}
