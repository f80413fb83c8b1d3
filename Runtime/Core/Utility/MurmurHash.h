// The engine's two hash functions: MurmurHash2A (32-bit) and MurmurHash64A (64-bit).
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);
// The 64-bit seed is given as its low and high halves.
uint64_t MurmurHash64A(const void* data, size_t length, uint32_t seedLow, uint32_t seedHigh);
