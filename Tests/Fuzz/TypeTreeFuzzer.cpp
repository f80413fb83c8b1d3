// Stored type trees. Files of this system carry none and nothing parses them: the reader
// only notes a non-zero type-tree flag and reads on, so the bytes a file stores after the
// flag are what meets the reader. The harness lays a well-formed header and the metadata
// up to the flag around the input, so every run reaches that point.
//
// Input: control byte (bits 0-1: format version 9, 8, 7, 9; bit 2: big-endian; bit 3:
// built-in resources file), the type-tree flag (4 bytes, little-endian; 0 is taken as 1), the
// length of what follows the flag in the metadata (2 bytes, little-endian), those bytes, and
// the object data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Serialization/TransferBase.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
    const char kEngineVersion[] = "4.5.4p2";
    const uint32_t kTargetPlatform = 9;
    const size_t kHeaderSize = 20;

    void PutBigEndian(std::vector<uint8_t>& out, size_t at, uint32_t value)
    {
        out[at + 0] = uint8_t(value >> 24);
        out[at + 1] = uint8_t(value >> 16);
        out[at + 2] = uint8_t(value >> 8);
        out[at + 3] = uint8_t(value);
    }

    void Append(std::vector<uint8_t>& out, uint32_t value, bool bigEndian)
    {
        for (int i = 0; i < 4; i++)
            out.push_back(uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    static const uint32_t kVersions[4] = { 9, 8, 7, 9 };
    const uint32_t version = kVersions[data[0] & 3];
    const bool bigEndian = (data[0] & 4) != 0;
    const int options = (data[0] & 8) != 0 ? kIsBuiltinResourcesFile : 0;
    uint32_t typeTreeFlag = FuzzLittleEndian32(data + 1);
    if (typeTreeFlag == 0)
        typeTreeFlag = 1;
    size_t tailSize = size_t(data[5]) | size_t(data[6]) << 8;
    const uint8_t* tail = data + 7;
    if (tailSize > size - 7)
        tailSize = size - 7;
    const uint8_t* objectData = tail + tailSize;
    const size_t objectDataSize = size - 7 - tailSize;

    std::vector<uint8_t> metadata(kEngineVersion, kEngineVersion + sizeof(kEngineVersion));
    if (version >= 8)
        Append(metadata, kTargetPlatform, bigEndian);
    Append(metadata, typeTreeFlag, bigEndian);
    metadata.insert(metadata.end(), tail, tail + tailSize);

    std::vector<uint8_t> file(kHeaderSize, 0);
    if (version >= 9)
    {
        // Header, metadata, then the object data from the next 16-byte boundary.
        const size_t dataOffset = (kHeaderSize + metadata.size() + 15) & ~size_t(15);
        file.insert(file.end(), metadata.begin(), metadata.end());
        file.resize(dataOffset, 0);
        file.insert(file.end(), objectData, objectData + objectDataSize);
        PutBigEndian(file, 0, uint32_t(metadata.size()));
        PutBigEndian(file, 12, uint32_t(dataOffset));
        file[16] = bigEndian ? 1 : 0;
    }
    else
    {
        // Object data right after the header (offsets count from the file start), then the
        // endianness byte and the metadata at the end.
        file.insert(file.end(), objectData, objectData + objectDataSize);
        file.push_back(bigEndian ? 1 : 0);
        file.insert(file.end(), metadata.begin(), metadata.end());
        PutBigEndian(file, 0, uint32_t(metadata.size() + 1));
    }
    PutBigEndian(file, 4, uint32_t(file.size()));
    PutBigEndian(file, 8, version);

    FuzzReadSerializedFile(file.data(), file.size(), kFuzzFromMemoryBlocks, options);
    return 0;
}
