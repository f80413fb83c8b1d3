// Reads or writes engine values on a kit bit stream in the direction chosen when made; with a
// previous state, each value goes out only when it changed, after one change bit, and every
// value seen is recorded into the new state. The state buffers hold the machine's own byte order;
// only the stream travels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include "Platform/NetKit/NetBitStream.h"

struct NetworkViewID;
struct Quaternionf;
struct Vector3f;

class ValueSerializer
{
public:
    ValueSerializer(netkit::BitStream& stream, bool reading);
    ValueSerializer(netkit::BitStream& stream, netkit::ByteBuffer& newState, const uint8_t* previousState,
                    size_t previousStateSize, bool reading);

    void Serialize(bool& value);
    void Serialize(char& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);
    // Byte arrays go without delta state and without a length on the stream.
    void Serialize(uint8_t* buffer, size_t length);

    bool IsReading() const { return m_Reading; }
    bool IsChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    // False once a float read was not finite.
    bool IsFinite() const { return m_Finite; }

    static const size_t kMaxStringLength = 4096;

private:
    bool HasDelta() const { return m_NewState != nullptr; }
    // The previous value's bytes: zero when fewer are left, the position advancing anyway.
    void ReadPrevious(void* value, size_t size)
    {
        if (m_PreviousPosition + size <= m_PreviousSize)
            std::memcpy(value, m_Previous + m_PreviousPosition, size);
        else
            std::memset(value, 0, size);
        m_PreviousPosition += size;
    }
    void Record(const void* value, size_t size)
    {
        const size_t at = m_NewState->size();
        m_NewState->resize(at + size);
        std::memcpy(m_NewState->data() + at, value, size);
    }
    template<class T, class WriteT, class ReadT>
    void SerializeNumber(T& value, WriteT write, ReadT read);
    void SerializeFloat(float& value, float maxDelta);

    netkit::BitStream& m_Stream;
    netkit::ByteBuffer* m_NewState = nullptr;
    const uint8_t* m_Previous = nullptr;
    size_t m_PreviousSize = 0;
    size_t m_PreviousPosition = 0;
    bool m_Reading;
    bool m_Changed = false;
    bool m_Ok = true;
    bool m_Finite = true;
};
