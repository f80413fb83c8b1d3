#include "Runtime/Serialization/BinaryReadTransfer.h"

bool BinaryReadTransfer::ValidateArraySize(int32_t count, size_t minimumElementSize)
{
    // Sizes in 64 bits: a count near 2^31 must not wrap into something that fits.
    const uint64_t needed = static_cast<uint64_t>(static_cast<uint32_t>(count)) * minimumElementSize;
    if (count >= 0 && needed <= m_Cache.GetBytesLeft())
        return true;
    m_Cache.ReportCorruption(static_cast<size_t>(needed));
    return false;
}

void BinaryReadTransfer::TransferTypeless(unsigned* byteSize, const char*, int)
{
    int32_t count = 0;
    ReadArraySize(count);
    if (!ValidateArraySize(count, 1))
        count = 0;
    *byteSize = static_cast<unsigned>(count);
}

void BinaryReadTransfer::TransferTypelessData(unsigned byteSize, void* data, int)
{
    // The writer aligns after an empty block as well; skipping that would put the two out of step.
    if (byteSize == 0)
    {
        Align();
        return;
    }
    if (data != nullptr)
        m_Cache.Read(data, byteSize);
    else
        m_Cache.Skip(byteSize);
    Align();
}
