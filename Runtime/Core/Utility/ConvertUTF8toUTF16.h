// UTF-8 to UTF-16 conversion; code points above U+FFFF become surrogate pairs.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

using UTF8 = uint8_t;
using UTF16 = uint16_t;

enum ConversionResult
{
    kConversionOK = 0,
    kSourceExhausted = 1, // a sequence is cut off by the end of the input
    kTargetExhausted = 2,
    kSourceIllegal = 3
};

// Advances both cursors past what was converted; on an error they stay at the start of the sequence
// that stopped the conversion. Lenient mode writes U+FFFD for surrogate or out-of-range code points;
// ill-formed byte sequences are illegal in both modes.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart, UTF16* targetEnd,
                                    bool lenient);

// target holds at least length units. False with count 0 on illegal input; a sequence cut off at the
// end is dropped and the rest counts as converted.
bool ConvertUTF8ToUTF16Buffer(const char* text, int length, UTF16* target, int& outCount);
bool ConvertUTF8ToUTF16Array(const core::string& text, dynamic_array<UTF16>& out);
