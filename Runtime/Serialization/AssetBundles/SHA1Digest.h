// SHA-1 digests as the bundle cache names its entries.
#pragma once

#include <cstddef>
#include "Runtime/Core/Utility/CoreString.h"

// 40 lower-case hexadecimal characters; empty when the digest cannot be computed.
core::string ComputeSHA1Hex(const void* data, size_t length);
