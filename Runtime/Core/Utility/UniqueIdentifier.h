// Random unique identifiers and their 32-digit text, from which temporary files are named.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

struct UniqueIdentifier
{
    // The 16 bytes as four little-endian words.
    uint32_t words[4];
};

UniqueIdentifier CreateUniqueIdentifier();
// Each word as eight lower-case hexadecimal digits, least significant nibble first: the word
// 0x12345678 gives "87654321".
core::string UniqueIdentifierToString(const UniqueIdentifier& identifier);
// The same for 16 raw bytes.
core::string UniqueIdentifierToString(const uint8_t bytes[16]);
