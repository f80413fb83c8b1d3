// What the fuzz targets share: the engine set up once with a quiet console, and a serialized
// file opened from bytes in memory with every object it lists read through the read transfer.
#pragma once

#include <cstddef>
#include <cstdint>

// Once per process, from LLVMFuzzerInitialize: the process and the engine's start-up without
// graphics, as the player has them when it reads its first files. Engine messages stay off
// the console (they would drown the fuzzer's own output) unless DUROZ_FUZZ_VERBOSE is set.
void FuzzInitializeEngine();

// Where the reader takes the file's bytes from: the memory blocks a file inside a downloaded
// container lies in, or a file on disk read through the block cache the player uses (7168-byte
// blocks, two kept), whose small blocks make reads cross block boundaries.
enum FuzzFileSource
{
    kFuzzFromMemoryBlocks,
    kFuzzFromDisk
};

// Opens the bytes as a serialized file from the source with the given reader options. When
// the header and metadata read, every
// object of the table is created through the class registry, read, and deleted again; then
// its bytes are read once more into a probe object whose field walk uses every kind of field
// the read transfer knows (the engine classes' own walks may read little or nothing yet).
// Answers whether the header and metadata were accepted.
bool FuzzReadSerializedFile(const uint8_t* data, size_t size, FuzzFileSource source, int options);
