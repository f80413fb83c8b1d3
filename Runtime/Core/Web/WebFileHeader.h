// The header of a web-file container ("DurozWeb": LZMA-compressed data area, "DurozRaw":
// stored data area) and the big-endian readers it is parsed with.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

struct WebFileLevel
{
    uint32_t compressedEnd;   // container bytes that must have arrived
    uint32_t uncompressedEnd; // decompressed data bytes that must exist
};

using WebFileLevelTable = std::vector<WebFileLevel, stl_allocator<WebFileLevel, kMemFile>>;

struct WebFileHeader
{
    WebFileHeader();

    uint32_t version;
    core::string playerVersion;
    core::string engineVersion;
    uint32_t ignoredWord;
    uint32_t headerSize;       // offset of the data area
    uint32_t completeFileSize; // 0 below version 2
    uint32_t levelCount;
    WebFileLevelTable levels;
    bool compressed;
    bool complete;
};

enum WebFileHeaderResult
{
    kWebFileHeaderComplete = 0,
    kWebFileHeaderNeedsMoreData = 1,
    kWebFileHeaderInvalid = 2
};

// Re-reads from the start on every call; call again once more data has arrived.
int ParseWebFileHeader(WebFileHeader& header, const uint8_t* begin, const uint8_t* end);

// Both advance the cursor only on success.
bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& out);
bool ReadNullTerminatedString(const uint8_t*& cursor, const uint8_t* end, core::string& out);
