// The platform's immutable text object: a run of UTF-16 code units, created from UTF-8 or UTF-16
// and read back as UTF-8 into a caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlatformString;
using PlatformStringRef = const PlatformString*;

// Null when the UTF-8 text is not well formed.
PlatformStringRef PlatformStringCreateWithUTF8(const char* text);
PlatformStringRef PlatformStringCreateWithUTF16(const uint16_t* units, size_t count);
void PlatformStringRelease(PlatformStringRef string);

// Length in UTF-16 code units.
size_t PlatformStringGetLength(PlatformStringRef string);
// The most bytes a text of length code units can take as UTF-8 (without a terminator).
size_t PlatformStringGetMaximumSizeForUTF8(size_t length);
// Writes the text and a terminating zero. False, with an empty buffer, when the buffer is too
// small or the text holds an unpaired surrogate (it has no UTF-8 form).
bool PlatformStringGetUTF8(PlatformStringRef string, char* buffer, size_t bufferSize);
