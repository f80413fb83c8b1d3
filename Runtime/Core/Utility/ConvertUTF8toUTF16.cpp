/*
 * Decodes UTF-8 one character at a time into UTF-16 units and checks each sequence before its
 * value is computed. The basic converter moves the caller's two pointers past what was fully
 * converted and says why it stopped. The buffer form reduces that to success and a count; the
 * array form sizes its output for the buffer form and then shrinks it to the count.
 */
#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"

namespace
{
    // Trailing bytes after each lead byte; illegal leads are rejected by IsWellFormed.
    int TrailingBytes(UTF8 lead)
    {
        // A stray continuation byte also lands here and is then rejected as a one-byte sequence,
        // which must be below 0x80.
        if (lead < 0xC0)
            return 0;
        if (lead < 0xE0)
            return 1;
        if (lead < 0xF0)
            return 2;
        if (lead < 0xF8)
            return 3;
        if (lead < 0xFC)
            return 4;
        return 5;
    }

    // Marker bits of lead and trailing bytes added up, to be removed in one subtraction: C3 A9
    // gives (0xC3 << 6) + 0xA9 = 0x3169, less 0x3080 is 0xE9.
    const uint32_t kOffsetsFromUTF8[6] = { 0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                           0x03C82080UL, 0xFA082080UL, 0x82082080UL };

    // The well-formed byte sequences of the Unicode Standard.
    bool IsWellFormed(const UTF8* s, int length)
    {
        const UTF8 lead = s[0];
        if (length == 1)
            return lead < 0x80;
        if (lead < 0xC2 || lead > 0xF4)
            return false;
        // The second byte is left to the switch, as its range depends on the lead: narrower after
        // E0 and F0 against overlong forms, after ED against surrogates, after F4 against values
        // above 0x10FFFF.
        for (int i = 2; i < length; ++i)
        {
            if (s[i] < 0x80 || s[i] > 0xBF)
                return false;
        }
        const UTF8 second = s[1];
        switch (lead)
        {
            case 0xE0: return second >= 0xA0 && second <= 0xBF;
            case 0xED: return second >= 0x80 && second <= 0x9F;
            case 0xF0: return second >= 0x90 && second <= 0xBF;
            case 0xF4: return second >= 0x80 && second <= 0x8F;
            default: return second >= 0x80 && second <= 0xBF;
        }
    }
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart, UTF16* targetEnd,
                                    bool lenient)
{
    ConversionResult result = kConversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;

    while (source < sourceEnd)
    {
        const int trailing = TrailingBytes(*source);
        // Has to come before the trailing bytes are read. source stays on the lead byte, so a
        // caller can go on from there with more input.
        if (trailing >= sourceEnd - source)
        {
            result = kSourceExhausted;
            break;
        }
        if (!IsWellFormed(source, trailing + 1))
        {
            result = kSourceIllegal;
            break;
        }
        // A single unit still needs room: a short target must not be overrun.
        if (target >= targetEnd)
        {
            result = kTargetExhausted;
            break;
        }

        uint32_t c = 0;
        for (int i = 0; i <= trailing; ++i)
        {
            if (i > 0)
                c <<= 6;
            c += source[i];
        }
        c -= kOffsetsFromUTF8[trailing];

        if (c <= 0xFFFF)
        {
            if (c >= 0xD800 && c <= 0xDFFF)
            {
                if (!lenient)
                {
                    result = kSourceIllegal;
                    break;
                }
                *target++ = 0xFFFD;
            }
            else
            {
                *target++ = (UTF16)c;
            }
        }
        else if (c > 0x10FFFF)
        {
            if (!lenient)
            {
                result = kSourceIllegal;
                break;
            }
            *target++ = 0xFFFD;
        }
        else
        {
            // A pair is written whole or not at all.
            if (target + 1 >= targetEnd)
            {
                result = kTargetExhausted;
                break;
            }
            // 0x1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and lower bits 0x200 give
            // 0xDE00.
            c -= 0x10000;
            *target++ = (UTF16)(0xD800 + (c >> 10));
            *target++ = (UTF16)(0xDC00 + (c & 0x3FF));
        }
        source += trailing + 1;
    }

    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool ConvertUTF8ToUTF16Buffer(const char* text, int length, UTF16* target, int& outCount)
{
    outCount = 0;
    if (length <= 0)
        return true;
    const UTF8* source = reinterpret_cast<const UTF8*>(text);
    UTF16* cursor = target;
    // target must have room for length units, which is enough: one to three bytes make one unit,
    // four make two.
    const ConversionResult result = ConvertUTF8toUTF16(&source, source + length, &cursor, target + length, true);
    if (result == kSourceIllegal)
        return false;
    // A character cut off at the end is dropped without an error: the bytes 61 C3 give a count of
    // 1 and true.
    outCount = (int)(cursor - target);
    return true;
}

bool ConvertUTF8ToUTF16Array(const core::string& text, dynamic_array<UTF16>& out)
{
    out.resize_uninitialized((dynamic_array<UTF16>::size_type)text.size());
    int count = 0;
    const bool converted = ConvertUTF8ToUTF16Buffer(text.data(), (int)text.size(), out.data(), count);
    // After a failure count is 0, so no partly converted text is left in out.
    out.resize_uninitialized((dynamic_array<UTF16>::size_type)count);
    return converted;
}
