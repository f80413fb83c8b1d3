/*
 * Compares, parses and joins C strings and converts bytes to and from hexadecimal. Apart from the
 * integer conversions, which use the C library, numbers are parsed by hand, so the locale has no
 * part in it. Text arguments are read without a null check.
 */
#include "Runtime/Core/Utility/Word.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // Maps "A" to "Z" onto lower case and leaves every other byte as it is.
    inline unsigned char FoldASCIIUpper(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + ('a' - 'A')) : c;
    }

    inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

    inline int HexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return 0;
    }

    const char kHexDigits[] = "0123456789abcdef";
}

// An empty prefix matches every text, and a text shorter than the prefix fails at its NUL.
bool BeginsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int StrICmp(const char* a, const char* b)
{
    for (;; a++, b++)
    {
        unsigned char ca = FoldASCIIUpper((unsigned char)*a);
        unsigned char cb = FoldASCIIUpper((unsigned char)*b);
        // Read as signed chars, bytes from 0x80 up are negative and sort before ASCII: 0xE9
        // against "a" gives -23 - 97 = -120.
        if (ca != cb)
            return (signed char)ca - (signed char)cb;
        if (ca == 0)
            return 0;
    }
}

int StrCmp(const char* a, const char* b)
{
    for (;; a++, b++)
    {
        if (*a != *b)
            return (signed char)*a - (signed char)*b;
        if (*a == 0)
            return 0;
    }
}

// atol skips leading white space, stops at the first character that is no digit, and gives 0 when
// there is no number.
int StringToInt(const char* text)
{
    return (int)atol(text);
}

void IntToString(core::string& out, int value)
{
    // The longest value, "-2147483648", takes 11 characters and a NUL.
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%i", value);
    out.assign(buffer);
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        p++;
    }
    // The sum is kept in double and rounded to float only at the end. "-2.5x" gives 2, then 2 + 5
    // * 0.1 = 2.5, is negated, and sets consumed to 4.
    double value = 0.0;
    while (IsDecimalDigit(*p))
    {
        value = value * 10.0 + (*p - '0');
        p++;
    }
    if (*p == '.')
    {
        p++;
        double weight = 0.1;
        while (IsDecimalDigit(*p))
        {
            value += (*p - '0') * weight;
            weight *= 0.1;
            p++;
        }
    }
    if (negative)
        value = -value;
    if (consumed != nullptr)
        *consumed = (int)(p - text);
    return (float)value;
}

void HexStringToBytes(const char* hex, size_t byteCount, void* outBytes)
{
    unsigned char* out = static_cast<unsigned char*>(outBytes);
    const char* p = hex;
    for (size_t i = 0; i < byteCount; i++)
    {
        // An odd last digit is the high half: "a" alone gives 0xA0.
        int high = 0;
        int low = 0;
        if (*p != '\0')
            high = HexDigitValue(*p++);
        if (*p != '\0')
            low = HexDigitValue(*p++);
        out[i] = (unsigned char)((high << 4) | low);
    }
}

void BytesToHexChars(const void* bytes, size_t byteCount, char* outChars)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < byteCount; i++)
    {
        outChars[2 * i] = kHexDigits[in[i] >> 4];
        outChars[2 * i + 1] = kHexDigits[in[i] & 0xF];
    }
}

void BytesToHexString(core::string& out, const void* bytes, size_t byteCount)
{
    out.resize(byteCount * 2);
    // An empty result has no first character to write to.
    if (byteCount != 0)
        BytesToHexChars(bytes, byteCount, &out[0]);
}

// Neither text may lie inside out, which is cleared before they are appended.
void ConcatCStrings(core::string& out, const char* a, const char* b)
{
    size_t lengthA = strlen(a);
    size_t lengthB = strlen(b);
    out.clear();
    out.reserve(lengthA + lengthB);
    out.append(a, lengthA);
    out.append(b, lengthB);
}

void ConcatCStrings(core::string& out, const core::string& a, const char* b)
{
    size_t lengthB = strlen(b);
    // When out is also the first text, clearing it would lose that text, so b is simply appended.
    if (&out == &a)
    {
        out.append(b, lengthB);
        return;
    }
    out.clear();
    out.reserve(a.size() + lengthB);
    out.append(a);
    out.append(b, lengthB);
}
