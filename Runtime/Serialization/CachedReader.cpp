/*
 * Serves reads from a window onto one locked block, with m_Cache as the cursor between
 * m_CacheStart and m_CacheEnd. A request that fits the window is copied inline; otherwise ReadSlow
 * checks the range, finishes the current block, passes whole blocks to DirectRead and takes the
 * remainder through UpdateReadCache. The stream position is derived from m_Block and the cursor,
 * so these must change together. InitRead opens an object's range, and End must close it to
 * release the block. A range violation ends in Silence, after which reads yield zeros until the
 * next InitRead.
 */
#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    // Window of a reader that has no bytes at hand: every access takes the slow path, and
    // the pointers stay valid for the position arithmetic.
    uint8_t s_EmptyWindow[4];

    const char* const kCorruptedFileText =
        "The file '%s' is corrupted! Remove it and launch duroz again!\n[Position out of bounds! %zu %s %zu]";
}

CachedReader::CachedReader()
    : m_Cache(s_EmptyWindow)
    , m_CacheStart(s_EmptyWindow)
    , m_CacheEnd(s_EmptyWindow)
    , m_Cacher(nullptr)
    , m_Block(0)
    , m_LockedBlock(-1)
    , m_CacheSize(0)
    , m_MinimumPosition(0)
    , m_MaximumPosition(0)
    , m_OutOfBoundsRead(false)
    , m_ActiveResourceImage(nullptr)
{
}

// Overwrites m_LockedBlock without releasing it, so a block still held must go through UnlockBlock
// first. A source that has no bytes for the block still counts as locked, but gets the empty
// window.
void CachedReader::LockBlock(size_t block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    m_Cacher->LockCacheBlock(static_cast<int>(block), &begin, &end);
    m_LockedBlock = static_cast<int>(block);
    m_Block = block;
    if (begin == nullptr || end < begin)
        begin = end = s_EmptyWindow;
    m_CacheStart = begin;
    m_CacheEnd = end;
    m_Cache = begin;
}

void CachedReader::UnlockBlock()
{
    if (m_LockedBlock >= 0)
        m_Cacher->UnlockCacheBlock(m_LockedBlock);
    m_LockedBlock = -1;
}

// Expects End to have been called for the previous object, because the lock taken here replaces
// the recorded one.
void CachedReader::InitRead(CacheReaderBase& cacher, size_t position, size_t readSize)
{
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    m_MinimumPosition = position;
    m_MaximumPosition = position + readSize;
    m_OutOfBoundsRead = false;

    LockBlock(position / m_CacheSize);
    const size_t blockStart = m_Block * m_CacheSize;
    // Trims the first window to the object's end: position 10 and size 6 in block 0 leave a window
    // ending at 16, so a 4-byte read at 14 takes the checked path.
    if (m_CacheStart != s_EmptyWindow && m_MaximumPosition - blockStart < static_cast<size_t>(m_CacheEnd - m_CacheStart))
        m_CacheEnd = m_CacheStart + (m_MaximumPosition - blockStart);
    SetPosition(position);
}

size_t CachedReader::End()
{
    if (m_Cacher == nullptr)
        return 0;
    // Taken before the window is reset, since the position is computed from it. Inline reads move
    // the cursor without a range check, so the final position is checked here.
    const size_t position = GetPosition();
    OutOfBoundsError(position, 0);
    UnlockBlock();
    m_Block = position / m_CacheSize;
    m_Cache = m_CacheStart = m_CacheEnd = s_EmptyWindow;
    return position;
}

void CachedReader::Silence()
{
    m_OutOfBoundsRead = true;
    // An empty window sends every later access to the slow path, which yields zeros.
    m_CacheEnd = m_Cache;
}

// The checks are independent, so one call can log both the stream limit and the object limit. Once
// Silence has set the flag, later calls return at once. With force, a message is logged even if no
// check failed.
void CachedReader::OutOfBoundsError(size_t position, size_t size, bool force)
{
    if (m_OutOfBoundsRead)
        return;
    // Saturates so that a huge size still compares as past the end instead of wrapping to a small
    // value.
    const size_t end = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    const size_t fileLength = m_Cacher->GetFileLength();
    bool failed = false;
    if (end > fileLength)
    {
        LogMessage(Format(kCorruptedFileText, m_Cacher->GetPathName().c_str(), end, ">", fileLength).c_str(), 0, "", __LINE__, 17, 0, 0);
        failed = true;
    }
    if (end > m_MaximumPosition)
    {
        LogMessage(Format(kCorruptedFileText, m_Cacher->GetPathName().c_str(), end, ">", m_MaximumPosition).c_str(), 0, "", __LINE__, 17, 0, 0);
        failed = true;
    }
    if (position < m_MinimumPosition)
    {
        LogMessage(Format(kCorruptedFileText, m_Cacher->GetPathName().c_str(), end, "<", m_MinimumPosition).c_str(), 0, "", __LINE__, 17, 0, 0);
        failed = true;
    }
    if (force && !failed)
    {
        LogMessage(Format(kCorruptedFileText, m_Cacher->GetPathName().c_str(), end, ">", m_MaximumPosition).c_str(), 0, "", __LINE__, 17, 0, 0);
        failed = true;
    }
    if (failed)
        Silence();
}

// A rejected position leaves the cursor where it was. Otherwise the block is switched only if the
// target lies in another one or none is locked.
void CachedReader::SetPosition(size_t position)
{
    OutOfBoundsError(position, 0);
    if (m_OutOfBoundsRead)
        return;
    const size_t block = position / m_CacheSize;
    if (m_LockedBlock < 0 || block != static_cast<size_t>(m_LockedBlock))
    {
        UnlockBlock();
        LockBlock(block);
    }
    const size_t offset = position - block * m_CacheSize;
    // An offset equal to the window length is allowed. Position 512 in a 512-byte stream of
    // 256-byte blocks selects block 2, which has no bytes, and offset 0 fits the empty window.
    if (offset > static_cast<size_t>(m_CacheEnd - m_CacheStart))
    {
        // The source delivered less than its length promised.
        OutOfBoundsError(position, 0, true);
        return;
    }
    m_Cache = m_CacheStart + offset;
}

void CachedReader::Skip(size_t size)
{
    if (size <= static_cast<size_t>(m_CacheEnd - m_Cache))
        m_Cache += size;
    else
    {
        const size_t position = GetPosition();
        SetPosition(size > SIZE_MAX - position ? SIZE_MAX : position + size);
    }
}

void CachedReader::Align4()
{
    const size_t offset = static_cast<size_t>(m_Cache - m_CacheStart);
    // Rounds the offset within the block, 9 to (9 + 3) & ~3 = 12, which also aligns the stream
    // position as long as the block size is a multiple of 4.
    const size_t aligned = (offset + 3) & ~static_cast<size_t>(3);
    if (aligned <= static_cast<size_t>(m_CacheEnd - m_CacheStart))
        m_Cache = m_CacheStart + aligned;
    else
        SetPosition(m_Block * m_CacheSize + aligned);
}

size_t CachedReader::GetBytesLeft() const
{
    const size_t position = GetPosition();
    if (m_OutOfBoundsRead || position >= m_MaximumPosition)
        return 0;
    return m_MaximumPosition - position;
}

// Expects size to be at most one block, so the bytes come from the current block and at most the
// one after it.
void CachedReader::UpdateReadCache(uint8_t* data, size_t size)
{
    const size_t position = GetPosition();
    OutOfBoundsError(position, size);
    if (m_OutOfBoundsRead)
    {
        memset(data, 0, size);
        return;
    }
    // Locks a block if a direct read left none, and moves on to the next block if the cursor
    // stands at the end of this one.
    SetPosition(position);
    const size_t inBlock = static_cast<size_t>(m_CacheEnd - m_Cache);
    const size_t first = size < inBlock ? size : inBlock;
    memcpy(data, m_Cache, first);
    m_Cache += first;
    if (first == size)
        return;

    SetPosition(position + first);
    const size_t rest = size - first;
    // If the next block is short, the whole destination is zeroed, including the part already
    // copied, so the caller gets no half-valid value.
    if (m_OutOfBoundsRead || rest > static_cast<size_t>(m_CacheEnd - m_Cache))
    {
        OutOfBoundsError(position, size, true);
        memset(data, 0, size);
        return;
    }
    memcpy(data + first, m_Cache, rest);
    m_Cache += rest;
}

void CachedReader::ReadSlow(void* destination, size_t size)
{
    size_t position = GetPosition();
    OutOfBoundsError(position, size);
    if (m_OutOfBoundsRead)
    {
        memset(destination, 0, size);
        return;
    }

    uint8_t* out = static_cast<uint8_t*>(destination);
    // With 256-byte blocks, 1000 bytes from position 3 split into 253 up to the boundary, 512 read
    // directly and 235 through the window.
    const size_t intoBlock = position % m_CacheSize;
    if (intoBlock != 0)
    {
        const size_t head = size < m_CacheSize - intoBlock ? size : m_CacheSize - intoBlock;
        UpdateReadCache(out, head);
        out += head;
        size -= head;
        position += head;
    }

    // Whole blocks go straight from the source: a big array neither evicts cached blocks
    // nor is copied twice.
    const size_t fileLength = m_Cacher->GetFileLength();
    size_t wholeBlocks = size / m_CacheSize;
    if (wholeBlocks > 0 && position + wholeBlocks * m_CacheSize > fileLength)
        wholeBlocks = fileLength > position ? (fileLength - position) / m_CacheSize : 0;
    // If the head read silenced the reader, the direct read is skipped and the loop below fills
    // the rest with zeros.
    if (wholeBlocks > 0 && !m_OutOfBoundsRead)
    {
        const size_t direct = wholeBlocks * m_CacheSize;
        m_Cacher->DirectRead(out, position, direct);
        out += direct;
        size -= direct;
        position += direct;
        // The position now lies on a block boundary; lock lazily on the next access.
        UnlockBlock();
        m_Block = position / m_CacheSize;
        m_Cache = m_CacheStart = m_CacheEnd = s_EmptyWindow;
    }

    while (size > 0)
    {
        const size_t piece = size < m_CacheSize ? size : m_CacheSize;
        UpdateReadCache(out, piece);
        out += piece;
        size -= piece;
    }
}

const uint8_t* CachedReader::FetchResourceImageData(size_t offset, size_t size)
{
    const ResourceImage* image = m_ActiveResourceImage;
    // Testing offset first keeps the subtraction from wrapping, and avoiding offset + size keeps
    // huge values from wrapping into range.
    if (image == nullptr || offset > image->GetSize() || size > image->GetSize() - offset)
    {
        core::string message = "Resource image for '";
        message += m_Cacher != nullptr ? m_Cacher->GetPathName() : core::string();
        message += "' couldn't be loaded!";
        ErrorString(message);
        return nullptr;
    }
    // A streamed image holds no bytes: only an empty span fits it.
    if (image->GetData() == nullptr)
        return nullptr;
    return image->GetData() + offset;
}

// Records the span as given, without checking it against the image; path is filled in only while
// an image is active.
StreamedResource CachedReader::GetStreamedResourceInfo(size_t offset, size_t size) const
{
    StreamedResource info;
    info.offset = offset;
    info.size = size;
    if (m_ActiveResourceImage != nullptr)
        info.path = m_ActiveResourceImage->GetPath();
    return info;
}
