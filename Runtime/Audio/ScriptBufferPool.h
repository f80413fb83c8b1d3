// The managed float arrays that kit callbacks hand to behaviour code, owned by the audio manager
// for one open system and made on first use. The runtime's collector moves and sizes arrays by
// their own length word, so an array is never given another length in place: the pool keeps one
// pinned array per length it was asked for.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class ScriptBufferPool
{
public:
    enum
    {
        // The most floats one reader call gets; larger requests are served in pieces.
        kReaderArrayLength = 4096
    };

    ScriptBufferPool() = default;
    // Frees the pinned handles; on a thread attached to the runtime, or when it is gone.
    ~ScriptBufferPool();

    // The reader array of exactly `length` floats (1 to kReaderArrayLength), made on first use
    // for that length; null for another length, without the runtime or on an unattached thread.
    MonoArray* TakeReaderArray(int length);
    // The filter array of exactly `length` floats (1 to the limit the system was given), made on
    // first use for that length, as the reader array is.
    MonoArray* TakeFilterArray(int length);
    // DSP-buffer length × the most channels a block carries: the longest filter array.
    void SetFilterArrayLimit(int length) { m_FilterLimit = length; }
    int GetFilterArrayLimit() const { return m_FilterLimit; }
    // Arrays made so far.
    int GetArrayCount() const { return (int)(m_Arrays.size() + m_FilterArrays.size()); }

private:
    ScriptBufferPool(const ScriptBufferPool&) = delete;
    ScriptBufferPool& operator=(const ScriptBufferPool&) = delete;

    struct PinnedArray
    {
        int length;
        uint32_t handle;
        MonoArray* array;
    };
    using PinnedArrays = std::vector<PinnedArray, stl_allocator<PinnedArray, kMemAudio>>;
    static MonoArray* Take(PinnedArrays& arrays, int length, int limit);

    PinnedArrays m_Arrays;
    PinnedArrays m_FilterArrays;
    int m_FilterLimit = 0;
};
