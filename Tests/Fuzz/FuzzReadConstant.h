// What the animation targets share: the input read as a stored constant is read, through a
// binary read transfer over its bytes, into the constants' allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"

// What read answers for the bytes: the constant, or null where they were refused. The constant
// lives in the allocator, not in the bytes.
template <class Read>
auto FuzzReadConstant(const uint8_t* data, size_t size, vavizav::memory::ChainedAllocator& constants, Read read)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    return read(transfer, constants);
}
