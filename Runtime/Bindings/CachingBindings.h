// The native mirror of "RivizAdudiv.CacheIndex", which Caching.index fills.
#pragma once

#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"

struct CacheIndexNative
{
    MonoString* name;
    int32_t bytesUsed;
    int32_t expires;
};
