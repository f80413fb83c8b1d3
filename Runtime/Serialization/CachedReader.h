// Buffered reader over the blocks of a CacheReaderBase, bounded to one object's byte range.
// A read outside the range or the stream is reported once; from then on it yields zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/ResourceImage.h"

struct StreamedResource
{
    size_t offset;
    size_t size;
    core::string path;
};

class CachedReader
{
public:
    CachedReader();

    void InitRead(CacheReaderBase& cacher, size_t position, size_t readSize);
    // Unlocks the block and gives the final position.
    size_t End();

    void Read(void* data, size_t size)
    {
        if (size <= static_cast<size_t>(m_CacheEnd - m_Cache))
        {
            memcpy(data, m_Cache, size);
            m_Cache += size;
        }
        else
            ReadSlow(data, size);
    }
    template<class T>
    void Read(T& value) { Read(&value, sizeof(T)); }

    void Skip(size_t size);
    void SetPosition(size_t position);
    size_t GetPosition() const { return static_cast<size_t>(m_Cache - m_CacheStart) + m_Block * m_CacheSize; }
    void Align4();

    // Bytes left in the object's range; 0 once the reader has reported corruption.
    size_t GetBytesLeft() const;
    bool IsOutOfBounds() const { return m_OutOfBoundsRead; }
    // Reports a corrupted object (as an out-of-range read would) and silences the reader.
    void ReportCorruption(size_t size) { OutOfBoundsError(GetPosition(), size, true); }
    CacheReaderBase* GetCacher() const { return m_Cacher; }

    void SetResourceImageGroup(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
    void SetActiveResourceImage(ResourceImageType type) { m_ActiveResourceImage = m_ResourceImageGroup.resourceImages[type]; }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    // Pointer to size bytes at offset of the active image, or null (logged) when there is no
    // active image or the span lies outside it.
    const uint8_t* FetchResourceImageData(size_t offset, size_t size);
    StreamedResource GetStreamedResourceInfo(size_t offset, size_t size) const;

private:
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    void ReadSlow(void* data, size_t size);
    void UpdateReadCache(uint8_t* data, size_t size);
    // force: report even when the range checks pass (corruption found by a field walk).
    void OutOfBoundsError(size_t position, size_t size, bool force = false);
    void LockBlock(size_t block);
    void UnlockBlock();
    void Silence();

    uint8_t* m_Cache;
    uint8_t* m_CacheStart;
    uint8_t* m_CacheEnd;
    CacheReaderBase* m_Cacher;
    // The block the position lies in; m_LockedBlock is -1 while no block is locked (after a
    // direct read that ended on a block boundary, and after End).
    size_t m_Block;
    int m_LockedBlock;
    size_t m_CacheSize;
    size_t m_MinimumPosition;
    size_t m_MaximumPosition;
    bool m_OutOfBoundsRead;
    ResourceImage* m_ActiveResourceImage;
    ResourceImageGroup m_ResourceImageGroup;
};
