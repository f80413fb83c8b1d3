// The five kinds of the multiplayer layer's messages: informational (log level 1 and up),
// detailed (2 and up), errors (while the level is not negative), hard errors and log messages
// (always). A file defines NETWORK_LOG_LEVEL, the level it reads, before using them; the _OBJ
// forms name an object as the entry's context.
#pragma once

#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

#define NETWORK_LOG_IF(condition, mode, context, ...)                                           \
    do                                                                                          \
    {                                                                                           \
        if (condition)                                                                          \
            LogMessage(Format(__VA_ARGS__).c_str(), 0, "", __LINE__, mode, context, 0);         \
    } while (0)

#define NET_INFO(...) NETWORK_LOG_IF(NETWORK_LOG_LEVEL >= 1, kLogModeLog, 0, __VA_ARGS__)
#define NET_DETAIL(...) NETWORK_LOG_IF(NETWORK_LOG_LEVEL >= 2, kLogModeLog, 0, __VA_ARGS__)
#define NET_ERROR(...) NETWORK_LOG_IF(NETWORK_LOG_LEVEL >= 0, kLogModeError, 0, __VA_ARGS__)
#define NET_HARD_ERROR(...) NETWORK_LOG_IF(true, kLogModeError, 0, __VA_ARGS__)
#define NET_LOG(...) NETWORK_LOG_IF(true, kLogModeLog, 0, __VA_ARGS__)
#define NET_INFO_OBJ(object, ...) NETWORK_LOG_IF(NETWORK_LOG_LEVEL >= 1, kLogModeLog, (object)->GetInstanceID(), __VA_ARGS__)
#define NET_ERROR_OBJ(object, ...) NETWORK_LOG_IF(NETWORK_LOG_LEVEL >= 0, kLogModeError, (object)->GetInstanceID(), __VA_ARGS__)
#define NET_HARD_ERROR_OBJ(object, ...) NETWORK_LOG_IF(true, kLogModeError, (object)->GetInstanceID(), __VA_ARGS__)
#define NET_LOG_OBJ(object, ...) NETWORK_LOG_IF(true, kLogModeLog, (object)->GetInstanceID(), __VA_ARGS__)
