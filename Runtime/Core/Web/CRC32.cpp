/*
 * Advances a CRC register over a buffer with one table lookup per byte, returning it unfinished so
 * that the next piece can continue from it.
 */
#include "Runtime/Core/Web/CRC32.h"

namespace
{
    struct CRC32Table
    {
        uint32_t entries[256];

        CRC32Table()
        {
            for (uint32_t i = 0; i < 256; i++)
            {
                // Eight shift steps on one byte value: 0x80 reaches 1 after seven, and the eighth
                // yields 0xEDB88320.
                uint32_t value = i;
                for (int bit = 0; bit < 8; bit++)
                    value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
                entries[i] = value;
            }
        }
    };

    // Built on first use; the first user is usually a stream worker thread.
    const CRC32Table& GetCRC32Table()
    {
        static const CRC32Table table;
        return table;
    }
}

uint32_t CRC32(uint32_t crc, const void* data, size_t length)
{
    const uint32_t* table = GetCRC32Table().entries;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; i++)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
