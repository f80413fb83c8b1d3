// The native side of the script's compute buffer: a device buffer of count elements of stride
// bytes. The GL ES devices create nothing, but every buffer still gets its ID.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ComputeBuffer
{
public:
    ComputeBuffer(int count, int stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    // Destroys the device buffer and frees its ID; the handle is 0 after.
    void Release();

    // At most count x stride bytes, in whole elements.
    void SetData(const void* source, size_t byteCount);
    void GetData(void* destination, size_t byteCount);
    // The device copies the source's counter only for buffers typed with 2 or 4.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset);

    int GetCount() const { return m_Count; }
    int GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    ComputeBufferID GetBufferHandle() const { return m_Handle; }
    // count x stride in 64 bits; 0 for a negative count or stride.
    uint64_t GetByteSize() const;

private:
    size_t TransferSize(size_t byteCount) const;

    int m_Count;
    int m_Stride;
    uint32_t m_Type;
    ComputeBufferID m_Handle;
};
