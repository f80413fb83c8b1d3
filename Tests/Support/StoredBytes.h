// Test helper: the little-endian stored form of fields written by hand, so that a misreading
// of a layout cannot pass both the writer and the reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/dynamic_array.h"

class StoredBytes
{
public:
    StoredBytes& Int(int32_t value) { return Raw(&value, 4); }
    StoredBytes& Float(float value) { return Raw(&value, 4); }
    StoredBytes& Bool(bool value)
    {
        m_Bytes.push_back(value ? 1 : 0);
        return *this;
    }
    StoredBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // Length, bytes, then aligned.
    StoredBytes& String(const std::string& text)
    {
        Int((int32_t)text.size());
        Raw(text.data(), text.size());
        return Align();
    }
    // Outside a serialized file a reference is (instance ID, 0).
    StoredBytes& Reference(int32_t instanceID) { return Int(instanceID).Int(0); }
    StoredBytes& Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + size);
        return *this;
    }

    dynamic_array<uint8_t> Array() const
    {
        dynamic_array<uint8_t> out(kMemTempAlloc);
        out.assign(m_Bytes.data(), m_Bytes.data() + m_Bytes.size());
        return out;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    bool Equals(const dynamic_array<uint8_t>& other) const
    {
        return other.size() == m_Bytes.size() && (m_Bytes.empty() || memcmp(other.data(), m_Bytes.data(), m_Bytes.size()) == 0);
    }

private:
    std::vector<uint8_t> m_Bytes;
};

// The bytes a writer produced, in a form the test macros print and compare.
inline std::vector<uint8_t> ToBytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
