// Test helper: a value's fields through the engine's binary transfers, without an object or a
// file around them.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"

template<class T>
dynamic_array<uint8_t> WriteFields(T& value)
{
    dynamic_array<uint8_t> out(kMemTempAlloc);
    MemoryCacheWriter sink(out);
    BinaryWriteTransfer transfer(0);
    transfer.SetCachedWriter(sink);
    value.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return out;
}

// Returns how many bytes the read consumed.
template<class T>
size_t ReadFields(T& value, const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t> in(kMemTempAlloc);
    in.assign(bytes.begin(), bytes.end());
    MemoryCacheReader source(in);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, in.size());
    value.Transfer(transfer);
    return transfer.GetCachedReader().End();
}
