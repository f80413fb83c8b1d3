// The stream the kit cooks meshes into and reads them back from: over the caller's memory
// (read only, never freed), or in a buffer of its own that grows as it is written.
#pragma once

#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"

class MemoryStream : public PhysicsKit::Stream
{
public:
    // With data: reads the caller's size bytes. Without: an owned buffer of size bytes, empty.
    MemoryStream(const void* data, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t ReadByte() override { return Read<uint8_t>(); }
    uint16_t ReadWord() override { return Read<uint16_t>(); }
    uint32_t ReadDword() override { return Read<uint32_t>(); }
    float ReadFloat() override { return Read<float>(); }
    double ReadDouble() override { return Read<double>(); }
    // Never past what was written: nothing is read, and the position stays, when fewer bytes
    // are left.
    bool ReadBuffer(void* buffer, uint32_t size) override;
    void StoreByte(uint8_t value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreWord(uint16_t value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreDword(uint32_t value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreFloat(float value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreDouble(double value) override { StoreBuffer(&value, sizeof(value)); }
    // Grows by 4096 bytes, or by twice a larger write, into a buffer it then owns.
    void StoreBuffer(const void* buffer, uint32_t size) override;

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetPosition() const { return m_Position; }
    const uint8_t* GetData() const { return m_Buffer; }
    bool OwnsBuffer() const { return m_Owned; }

private:
    template<class T>
    T Read()
    {
        T value = T();
        return ReadBuffer(&value, sizeof(value)) ? value : T();
    }

    bool m_Owned;
    uint32_t m_Position;
    uint32_t m_Size;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
