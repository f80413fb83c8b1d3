// What the fuzz targets of the game's managed readers share: the runtime with the game's
// assemblies started once, a call of one reader entry per input, the runtime's coverage of the
// game's managed code handed to libFuzzer as counters of its own after each call (its own
// coverage is the native code's alone), and a mutator that knows MessagePack's tokens, so
// mutation reaches the readers' container and length handling.
#pragma once

#include <cstddef>
#include <cstdint>

// Starts the engine and the runtime with Game.dll and the readers' entry assembly, once; the
// entry "DurozFuzz.GameReaders::<name>(byte[])", or null when something is missing (the
// reason printed).
void* FuzzManagedEntry(const char* name);

// Calls the entry with the bytes as a new byte[]. An exception that leaves it is a finding:
// its class and message are printed and the process aborts.
void FuzzCallManaged(void* entry, const uint8_t* data, size_t size);

// A mutation of the input for libFuzzer's custom mutator: the first headerBytes bytes are the
// target's own (mutated as bytes); the rest is read as MessagePack tokens and one of them is
// changed: a container's count or a string's length set to a boundary value, a type byte
// swapped for another of the same family, a container wrapped in another or cut short, or a
// token repeated. Inputs that read as no tokens, and some others, get libFuzzer's own
// mutation. Answers the new size.
size_t FuzzMutateMessagePack(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, size_t headerBytes);

// The three libFuzzer functions of a managed reader's target: the engine and the entry at
// start-up, the MessagePack-aware mutator past the target's header bytes, and one call of the
// entry per input of at least the header's size.
#define DUROZ_MANAGED_FUZZ_TARGET(entryName, headerBytes)                                                   \
    namespace                                                                                               \
    {                                                                                                       \
        void* gManagedEntry = nullptr;                                                                      \
    }                                                                                                       \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                      \
    {                                                                                                       \
        FuzzInitializeEngine();                                                                             \
        gManagedEntry = FuzzManagedEntry(entryName);                                                        \
        return 0;                                                                                           \
    }                                                                                                       \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) \
    {                                                                                                       \
        return FuzzMutateMessagePack(data, size, maxSize, seed, headerBytes);                               \
    }                                                                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                 \
    {                                                                                                       \
        if (size >= (headerBytes))                                                                          \
            FuzzCallManaged(gManagedEntry, data, size);                                                     \
        return 0;                                                                                           \
    }
