// A byte array field: int32 count, then the bytes, with no alignment of its own (callers align).
// Read from a stream with an active resource image, the count and an offset into the image are
// stored instead. The reader's checks hold: a negative count, or one past the stream or the
// image, reads as empty.
#pragma once

#include <cstdint>
#include <type_traits>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"

template<class TransferFunction>
void TransferByteArrayWrite(TransferFunction& transfer, dynamic_array<uint8_t>& bytes, const char* name)
{
    transfer.Transfer(bytes, name);
}

template<class TransferFunction>
void TransferByteArrayRead(TransferFunction& transfer, dynamic_array<uint8_t>& bytes, const char* name)
{
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
        transfer.TransferResourceImageArray(bytes);
    else
        transfer.Transfer(bytes, name);
}
