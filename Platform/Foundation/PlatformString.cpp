#include "Platform/Foundation/PlatformString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"

#include <cstring>

struct PlatformString
{
    size_t length;
    uint16_t units[1];
};

namespace
{
    PlatformString* AllocateString(size_t length)
    {
        const size_t bytes = offsetof(PlatformString, units) + (length + 1) * sizeof(uint16_t);
        PlatformString* string = static_cast<PlatformString*>(DUROZ_MALLOC_NULL(kMemString, bytes));
        if (string != nullptr)
            string->length = length;
        return string;
    }
}

PlatformStringRef PlatformStringCreateWithUTF8(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t bytes = std::strlen(text);
    // UTF-16 never needs more units than UTF-8 has bytes.
    PlatformString* string = AllocateString(bytes);
    if (string == nullptr)
        return nullptr;
    const UTF8* source = reinterpret_cast<const UTF8*>(text);
    UTF16* target = string->units;
    if (ConvertUTF8toUTF16(&source, source + bytes, &target, string->units + bytes, false) != kConversionOK)
    {
        DUROZ_FREE(kMemString, string);
        return nullptr;
    }
    string->length = static_cast<size_t>(target - string->units);
    return string;
}

PlatformStringRef PlatformStringCreateWithUTF16(const uint16_t* units, size_t count)
{
    if (units == nullptr && count != 0)
        return nullptr;
    PlatformString* string = AllocateString(count);
    if (string != nullptr && count != 0)
        std::memcpy(string->units, units, count * sizeof(uint16_t));
    return string;
}

void PlatformStringRelease(PlatformStringRef string)
{
    if (string != nullptr)
        DUROZ_FREE(kMemString, const_cast<PlatformString*>(string));
}

size_t PlatformStringGetLength(PlatformStringRef string)
{
    return string != nullptr ? string->length : 0;
}

size_t PlatformStringGetMaximumSizeForUTF8(size_t length)
{
    return length * 3;
}

bool PlatformStringGetUTF8(PlatformStringRef string, char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return false;
    buffer[0] = '\0';
    if (string == nullptr)
        return false;
    size_t out = 0;
    for (size_t i = 0; i < string->length; ++i)
    {
        uint32_t c = string->units[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool pairs = high && i + 1 < string->length && string->units[i + 1] >= 0xDC00 && string->units[i + 1] <= 0xDFFF;
        if ((c >= 0xD800 && c <= 0xDFFF) && !pairs)
        {
            buffer[0] = '\0';
            return false;
        }
        if (pairs)
            c = 0x10000 + ((c - 0xD800) << 10) + (string->units[++i] - 0xDC00u);
        unsigned char bytes[4];
        size_t count;
        if (c < 0x80)
        {
            bytes[0] = static_cast<unsigned char>(c);
            count = 1;
        }
        else if (c < 0x800)
        {
            bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            count = 2;
        }
        else if (c < 0x10000)
        {
            bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            count = 3;
        }
        else
        {
            bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            count = 4;
        }
        if (out + count + 1 > bufferSize)
        {
            buffer[0] = '\0';
            return false;
        }
        std::memcpy(buffer + out, bytes, count);
        out += count;
    }
    buffer[out] = '\0';
    return true;
}
