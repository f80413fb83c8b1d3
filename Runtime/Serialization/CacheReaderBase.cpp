/*
 * Copies a byte range out of a block source by locking each overlapped block in turn, and supplies
 * the logging default for sources that expose no memory address.
 */
#include "Runtime/Serialization/CacheReaderBase.h"
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void ReadFileCache(CacheReaderBase& cacher, void* destination, size_t position, size_t size)
{
    // With size 0 the computation of last would wrap at position 0.
    if (size == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t blockSize = cacher.GetCacheSize();
    const size_t first = position / blockSize;
    const size_t last = (position + size - 1) / blockSize;
    for (size_t block = first; block <= last; block++)
    {
        // from and to are offsets inside this block: position 250, size 10 and 256-byte blocks
        // give 250 to 256 in block 0, then 0 to 4 in block 1.
        const size_t blockStart = block * blockSize;
        const size_t from = position > blockStart ? position - blockStart : 0;
        const size_t to = (position + size - blockStart) < blockSize ? position + size - blockStart : blockSize;
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        cacher.LockCacheBlock(static_cast<int>(block), &begin, &end);
        const size_t available = begin != nullptr ? static_cast<size_t>(end - begin) : 0;
        uint8_t* target = out + (blockStart + from - position);
        const size_t copyEnd = to < available ? to : available;
        if (copyEnd > from)
            memcpy(target, begin + from, copyEnd - from);
        if (to > copyEnd)
        {
            // Starting no earlier than from keeps the fill inside the destination when the first
            // block ends before the requested position.
            const size_t zeroFrom = copyEnd > from ? copyEnd : from;
            memset(out + (blockStart + zeroFrom - position), 0, to - zeroFrom);
        }
        cacher.UnlockCacheBlock(static_cast<int>(block));
    }
}
