// A whole constant cloned into one contiguous, relocatable blob, and placed where it is used.
#pragma once

#include <cstdint>
#include <cstring>
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Serialization/BlobWriteTransfer.h"

namespace vavizav
{
    // targetPlatform -2: this player, whose blob has the in-memory layout. False when the
    // constant does not fit into 32-bit offsets.
    template<class T>
    bool WriteConstantBlob(T& root, dynamic_array<uint8_t>& blob, bool reduceCopy, int targetPlatform = -2)
    {
        blob.clear();
        BlobWriteTransfer transfer(blob, 0, targetPlatform);
        transfer.SetReduceCopy(reduceCopy);
        transfer.Transfer(root);
        return transfer.IsValid();
    }

    // A plain byte copy of a native blob into the allocator; null when it has no room.
    template<class T>
    T* PlaceConstantBlob(const dynamic_array<uint8_t>& blob, memory::Allocator& allocator)
    {
        if (blob.size() < sizeof(T))
            return nullptr;
        void* memory = allocator.Allocate(blob.size(), 16);
        if (memory == nullptr)
            return nullptr;
        memcpy(memory, blob.data(), blob.size());
        return static_cast<T*>(memory);
    }
}
