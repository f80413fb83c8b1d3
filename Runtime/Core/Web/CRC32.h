// The reflected CRC-32 of zlib and PNG, fed in pieces: CRC32Finish(CRC32(CRC32Init(), ...)).
#pragma once

#include <cstddef>
#include <cstdint>

inline uint32_t CRC32Init() { return 0xFFFFFFFFu; }
uint32_t CRC32(uint32_t crc, const void* data, size_t length);
inline uint32_t CRC32Finish(uint32_t crc) { return ~crc; }
