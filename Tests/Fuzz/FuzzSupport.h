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

// The four bytes at p, little-endian.
uint32_t FuzzLittleEndian32(const uint8_t* p);

// The most memory a web-file container claims: the stored area's size, or the larger of the
// LZMA header's data size and dictionary size; 0 when the header does not parse from the
// first headerBytes bytes. The decoders allocate both whole up front, so the targets skip
// inputs that claim much.
uint32_t FuzzDeclaredContainerSize(const uint8_t* container, size_t length, size_t headerBytes);

// Writes the bytes to the named file in a folder of this process's own, removed at exit, and
// answers the file's path (valid until the next call). A file that cannot be written ends the
// run: it is no finding.
const char* FuzzWriteDiskFile(const uint8_t* data, size_t size, const char* fileName);

// Opens the bytes as a serialized file from the source with the given reader options. When
// the header and metadata read, every
// object of the table is created through the class registry, read, and deleted again; then
// its bytes are read once more into a probe object whose field walk uses every kind of field
// the read transfer knows (the engine classes' own walks may read little or nothing yet).
// Answers whether the header and metadata were accepted.
bool FuzzReadSerializedFile(const uint8_t* data, size_t size, FuzzFileSource source, int options);

// The build folder of this configuration (Tests/Fuzz/FuzzBuildFolder.cpp), where the managed
// targets find the game's assemblies.
const char* FuzzBuildFolder();
