// The serialized-file reader on arbitrary bytes: header, metadata, object table, externals,
// then every listed object read through the read transfer, from memory and from disk. The
// input is the file itself.
#include <cstddef>
#include <cstdint>
#include "Runtime/Serialization/TransferBase.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // From memory as a file inside a container is read, and from disk as a built-in
    // resources file, which skips the engine-version check.
    FuzzReadSerializedFile(data, size, kFuzzFromMemoryBlocks, 0);
    FuzzReadSerializedFile(data, size, kFuzzFromDisk, kIsBuiltinResourcesFile);
    return 0;
}
