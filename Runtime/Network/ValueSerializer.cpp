#include "Runtime/Network/ValueSerializer.h"
#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

ValueSerializer::ValueSerializer(netkit::BitStream& stream, bool reading)
    : m_Stream(stream)
    , m_Reading(reading)
{
}

ValueSerializer::ValueSerializer(netkit::BitStream& stream, netkit::ByteBuffer& newState, const uint8_t* previousState,
                                 size_t previousStateSize, bool reading)
    : m_Stream(stream)
    , m_NewState(&newState)
    , m_Previous(previousState)
    , m_PreviousSize(previousState != nullptr ? previousStateSize : 0)
    , m_Reading(reading)
{
}

template<class T, class WriteT, class ReadT>
void ValueSerializer::SerializeNumber(T& value, WriteT write, ReadT read)
{
    if (!HasDelta())
    {
        if (m_Reading)
        {
            if (!read(value))
                m_Ok = false;
        }
        else
        {
            write(value);
            m_Changed = true;
        }
        return;
    }
    T previous;
    ReadPrevious(&previous, sizeof(T));
    if (m_Reading)
    {
        bool changedBit = false;
        if (!m_Stream.ReadBit(changedBit))
        {
            m_Ok = false;
            value = previous;
        }
        else if (changedBit)
        {
            if (!read(value))
                m_Ok = false;
        }
        else
            value = previous;
        Record(&value, sizeof(T));
        return;
    }
    if (std::memcmp(&previous, &value, sizeof(T)) == 0)
    {
        m_Stream.WriteBit(false);
        Record(&previous, sizeof(T));
        return;
    }
    m_Stream.WriteBit(true);
    write(value);
    Record(&value, sizeof(T));
    m_Changed = true;
}

void ValueSerializer::Serialize(bool& value)
{
    if (m_Reading)
    {
        if (HasDelta())
            m_PreviousPosition += 1;
        bool bit = false;
        if (!m_Stream.ReadBit(bit))
            m_Ok = false;
        else
            value = bit;
        if (HasDelta())
        {
            const uint8_t byte = value ? 1 : 0;
            Record(&byte, 1);
        }
        return;
    }
    m_Stream.WriteBit(value);
    if (!HasDelta())
    {
        m_Changed = true;
        return;
    }
    uint8_t previous = 0;
    ReadPrevious(&previous, 1);
    const uint8_t byte = value ? 1 : 0;
    if (byte != previous)
        m_Changed = true;
    Record(&byte, 1);
}

void ValueSerializer::Serialize(char& value)
{
    SerializeNumber(value, [this](char v) { m_Stream.WriteUInt8(uint8_t(v)); },
        [this](char& v) { uint8_t b; if (!m_Stream.ReadUInt8(b)) return false; v = char(b); return true; });
}

void ValueSerializer::Serialize(int16_t& value)
{
    SerializeNumber(value, [this](int16_t v) { m_Stream.WriteInt16(v); },
        [this](int16_t& v) { return m_Stream.ReadInt16(v); });
}

void ValueSerializer::Serialize(int32_t& value)
{
    SerializeNumber(value, [this](int32_t v) { m_Stream.WriteInt32(v); },
        [this](int32_t& v) { return m_Stream.ReadInt32(v); });
}

// Small changes count as none and add up until they reach maxDelta against the last value sent;
// a maxDelta of 0 or less sends every value, an equal one included.
void ValueSerializer::SerializeFloat(float& value, float maxDelta)
{
    if (!HasDelta() || m_Reading)
    {
        SerializeNumber(value, [this](float v) { m_Stream.WriteFloat(v); },
            [this](float& v) {
                if (!m_Stream.ReadFloat(v))
                    return false;
                m_Finite = m_Finite && std::isfinite(v);
                return true;
            });
        return;
    }
    float previous;
    ReadPrevious(&previous, sizeof(float));
    const bool unchanged = maxDelta > 0.0f && std::fabs(value - previous) < maxDelta;
    if (unchanged)
    {
        m_Stream.WriteBit(false);
        Record(&previous, sizeof(float));
        return;
    }
    m_Stream.WriteBit(true);
    m_Stream.WriteFloat(value);
    Record(&value, sizeof(float));
    m_Changed = true;
}

void ValueSerializer::Serialize(float& value, float maxDelta)
{
    if (!HasDelta() && !m_Reading)
    {
        m_Stream.WriteFloat(value);
        m_Changed = true;
        return;
    }
    SerializeFloat(value, maxDelta);
}

void ValueSerializer::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void ValueSerializer::Serialize(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void ValueSerializer::Serialize(NetworkViewID& value)
{
    SerializeNumber(value, [this](const NetworkViewID& v) { WriteViewID(v, m_Stream); },
        [this](NetworkViewID& v) { return ReadViewID(m_Stream, v); });
}

void ValueSerializer::Serialize(std::string& value)
{
    if (!HasDelta())
    {
        if (m_Reading)
        {
            std::string read;
            value = m_Stream.ReadCompressedString(read, kMaxStringLength) ? read : std::string();
        }
        else
        {
            m_Stream.WriteCompressedString(value, kMaxStringLength);
            m_Changed = true;
        }
        return;
    }
    // The previous string: a length that does not fit in what is left is the short-state case.
    std::string previous;
    int32_t length = 0;
    if (m_PreviousPosition + sizeof(length) <= m_PreviousSize)
    {
        std::memcpy(&length, m_Previous + m_PreviousPosition, sizeof(length));
        const size_t left = m_PreviousSize - m_PreviousPosition - sizeof(length);
        if (length >= 0 && size_t(length) <= left)
        {
            previous.assign(reinterpret_cast<const char*>(m_Previous + m_PreviousPosition + sizeof(length)), size_t(length));
            m_PreviousPosition += sizeof(length) + size_t(length);
        }
        else
            m_PreviousPosition = m_PreviousSize;
    }
    if (m_Reading)
    {
        bool changedBit = false;
        std::string read;
        if (m_Stream.ReadBit(changedBit) && changedBit && m_Stream.ReadCompressedString(read, kMaxStringLength))
            value = read;
        else
            value = previous;
    }
    else if (value != previous)
    {
        m_Stream.WriteBit(true);
        m_Stream.WriteCompressedString(value, kMaxStringLength);
        m_Changed = true;
    }
    else
        m_Stream.WriteBit(false);
    const int32_t recorded = int32_t(value.size());
    Record(&recorded, sizeof(recorded));
    Record(value.data(), value.size());
}

void ValueSerializer::Serialize(uint8_t* buffer, size_t length)
{
    if (m_Reading)
    {
        if (!m_Stream.ReadBytes(buffer, length))
            m_Ok = false;
        return;
    }
    m_Stream.WriteBytes(buffer, length);
    m_Changed = true;
}
