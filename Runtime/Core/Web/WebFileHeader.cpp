/*
 * Parses a container header from the bytes that have arrived so far. ParseWebFileHeader moves one
 * cursor through the fields with two bounded readers, and a failed read means the data is still
 * short. Nothing is kept between calls, so the caller passes the data from its first byte each
 * time. Input is reported as invalid only when further bytes could not mend it.
 */
#include "Runtime/Core/Web/WebFileHeader.h"
#include <cstring>

namespace
{
    const char kCompressedSignature[] = "DurozWeb";
    const char kUncompressedSignature[] = "DurozRaw";
}

WebFileHeader::WebFileHeader()
    : version(0)
    , ignoredWord(0)
    , headerSize(0)
    , completeFileSize(0)
    , levelCount(0)
    , compressed(false)
    , complete(false)
{
}

bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& out)
{
    if (end - cursor < 4)
        return false;
    // The casts come before the shifts, as a byte of 0x80 or more shifted by 24 would overflow an
    // int. Bytes 12 34 56 78 give 0x12345678.
    out = (uint32_t(cursor[0]) << 24) | (uint32_t(cursor[1]) << 16) | (uint32_t(cursor[2]) << 8) | uint32_t(cursor[3]);
    cursor += 4;
    return true;
}

bool ReadNullTerminatedString(const uint8_t*& cursor, const uint8_t* end, core::string& out)
{
    if (cursor >= end)
        return false;
    const void* terminator = memchr(cursor, 0, end - cursor);
    if (terminator == nullptr)
        return false;
    const uint8_t* stop = static_cast<const uint8_t*>(terminator);
    out.assign(reinterpret_cast<const char*>(cursor), stop - cursor);
    // Steps over the NUL, which is not part of the string: 'a', 'b', 0 yields "ab" and advances by
    // 3.
    cursor = stop + 1;
    return true;
}

int ParseWebFileHeader(WebFileHeader& header, const uint8_t* begin, const uint8_t* end)
{
    const uint8_t* cursor = begin;
    header.complete = false;

    // Both signatures are 8 characters and a NUL. Data that is not (a prefix of) one of them
    // can never become a container, so it is refused at once rather than waited on.
    if (begin >= end)
        return kWebFileHeaderNeedsMoreData;
    // sizeof includes the NUL, giving 9. With only "Duroz" present both signatures match, so
    // compressed is provisional until all 9 bytes are there.
    const size_t signatureSize = sizeof(kCompressedSignature);
    const size_t have = size_t(end - begin) < signatureSize ? size_t(end - begin) : signatureSize;
    if (memcmp(begin, kCompressedSignature, have) == 0)
        header.compressed = true;
    else if (memcmp(begin, kUncompressedSignature, have) == 0)
        header.compressed = false;
    else
        return kWebFileHeaderInvalid;
    if (have < signatureSize)
        return kWebFileHeaderNeedsMoreData;
    cursor += signatureSize;

    if (!ReadBigEndianUInt32(cursor, end, header.version) ||
        !ReadNullTerminatedString(cursor, end, header.playerVersion) ||
        !ReadNullTerminatedString(cursor, end, header.engineVersion) ||
        !ReadBigEndianUInt32(cursor, end, header.ignoredWord) ||
        !ReadBigEndianUInt32(cursor, end, header.headerSize))
        return kWebFileHeaderNeedsMoreData;

    if (header.headerSize > uint64_t(end - begin))
        return kWebFileHeaderNeedsMoreData;

    uint32_t levelEntryCount = 0;
    if (!ReadBigEndianUInt32(cursor, end, header.levelCount) || !ReadBigEndianUInt32(cursor, end, levelEntryCount))
        return kWebFileHeaderNeedsMoreData;
    if (header.levelCount > levelEntryCount)
        return kWebFileHeaderInvalid;

    // The whole header is present by now (header size checked above), so a table that does not
    // fit into the bytes we have can never be completed: the count is a lie.
    if (uint64_t(levelEntryCount) * 8 > uint64_t(end - cursor))
        return kWebFileHeaderInvalid;
    // Allocated only after the 64-bit check above; in 32 bits, 0x20000000 entries times 8 would
    // wrap to 0 and pass.
    header.levels.assign(levelEntryCount, WebFileLevel());
    for (uint32_t i = 0; i < levelEntryCount; i++)
    {
        // The results need no check, because 8 bytes per entry are known to be present.
        ReadBigEndianUInt32(cursor, end, header.levels[i].compressedEnd);
        ReadBigEndianUInt32(cursor, end, header.levels[i].uncompressedEnd);
    }

    if (header.version < 2)
    {
        header.completeFileSize = 0;
    }
    else
    {
        if (!ReadBigEndianUInt32(cursor, end, header.completeFileSize))
            return kWebFileHeaderNeedsMoreData;
        // Read to make sure the word has arrived; its value is not kept.
        uint32_t directorySize;
        if (header.version >= 3 && !ReadBigEndianUInt32(cursor, end, directorySize))
            return kWebFileHeaderNeedsMoreData;
    }

    // Set nowhere else, so after any other result complete is false, even though some fields may
    // already be filled.
    header.complete = true;
    return kWebFileHeaderComplete;
}
