// The MD5 digest (RFC 1321) of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

// Always true: any bytes (also none) have a digest.
bool ComputeMD5(const void* data, size_t length, uint8_t digest[16]);
// The digest as 32 lowercase hexadecimal digits.
core::string ComputeMD5Hex(const void* data, size_t length);
