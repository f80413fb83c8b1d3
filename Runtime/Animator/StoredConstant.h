// How the assets that own a constant read it: behind its stored byte size, into the asset's own
// chained allocator, and only kept when the reader accepts it.
#pragma once

#include <algorithm>
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"

// The allocator starts empty. The stored size only sizes the first block: a size beyond the
// object's bytes cannot be the constant's. A refused constant is not kept; when its bytes were
// in range the error names the owner ("The <what> '<name>' is corrupt; it is dropped.").
template<class T>
T* ReadStoredConstant(BinaryReadTransfer& transfer, vavizav::memory::ChainedAllocator& allocator, uint32_t storedSize,
                      T* (*read)(BinaryReadTransfer&, vavizav::memory::ChainedAllocator&), const char* what, const Object& owner)
{
    allocator.Release();
    const size_t reserved = std::min<size_t>(storedSize, transfer.GetCachedReader().GetBytesLeft());
    if (reserved != 0)
        allocator.Reserve(reserved);
    T* constant = read(transfer, allocator);
    if (constant == nullptr)
    {
        if (!transfer.GetCachedReader().IsOutOfBounds())
            ErrorStringObject(Format("The %s '%s' is corrupt; it is dropped.", what, owner.GetName()), owner.GetInstanceID());
        allocator.Release();
    }
    return constant;
}
