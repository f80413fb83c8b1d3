/*
 * Owns one device buffer through an ID: the constructor takes the ID and creates the buffer under
 * it, and Release undoes both. A zero handle marks the released state, in which transfers and
 * CopyCount return without reaching the device. Both transfers limit their byte count through
 * TransferSize.
 */
#include "Runtime/Shaders/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"

ComputeBuffer::ComputeBuffer(int count, int stride, uint32_t type)
    : m_Count(count)
    , m_Stride(stride)
    , m_Type(type)
    , m_Handle(0)
{
    GfxDevice& device = GetGfxDevice();
    m_Handle = device.CreateComputeBufferID();
    device.CreateComputeBuffer(m_Handle, count > 0 ? (size_t)count : 0, stride > 0 ? (size_t)stride : 0, type);
}

ComputeBuffer::~ComputeBuffer()
{
    Release();
}

void ComputeBuffer::Release()
{
    if (m_Handle == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.DestroyComputeBuffer(m_Handle);
    device.FreeComputeBufferID(m_Handle);
    // Zeroing the handle makes a second Release, such as the destructor's, do nothing.
    m_Handle = 0;
}

uint64_t ComputeBuffer::GetByteSize() const
{
    if (m_Count <= 0 || m_Stride <= 0)
        return 0;
    // Widened before multiplying, since 0x40000000 x 16 does not fit in 32 bits.
    return (uint64_t)m_Count * (uint64_t)m_Stride;
}

size_t ComputeBuffer::TransferSize(size_t byteCount) const
{
    if (m_Stride <= 0)
        return 0;
    uint64_t size = GetByteSize();
    if ((uint64_t)byteCount < size)
        size = byteCount;
    // Rounds down to whole elements: for 4 elements of 4 bytes, a request of 10 gives 8 and one of
    // 3 gives 0.
    return (size_t)(size - size % (uint64_t)m_Stride);
}

void ComputeBuffer::SetData(const void* source, size_t byteCount)
{
    if (source == nullptr || byteCount == 0 || m_Handle == 0)
        return;
    GetGfxDevice().SetComputeBufferData(m_Handle, source, TransferSize(byteCount));
}

void ComputeBuffer::GetData(void* destination, size_t byteCount)
{
    if (destination == nullptr || byteCount == 0 || m_Handle == 0)
        return;
    GetGfxDevice().GetComputeBufferData(m_Handle, destination, TransferSize(byteCount));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->m_Handle == 0 || destination->m_Handle == 0)
        return;
    if ((source->m_Type & 6u) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_Handle, destination->m_Handle, destinationOffset);
}
