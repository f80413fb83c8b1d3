#include "Runtime/Mono/Host/ScriptingStrings.h"
#include <algorithm>

#include <cstring>
#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"
#include "Runtime/Mono/Host/MonoIncludes.h"

namespace
{
    enum
    {
        kDirectNarrowLimit = 256
    };

    void AppendCodePoint(core::string& out, uint32_t codePoint)
    {
        if (codePoint < 0x80)
        {
            out += (char)codePoint;
        }
        else if (codePoint < 0x800)
        {
            out += (char)(0xC0 | (codePoint >> 6));
            out += (char)(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            out += (char)(0xE0 | (codePoint >> 12));
            out += (char)(0x80 | ((codePoint >> 6) & 0x3F));
            out += (char)(0x80 | (codePoint & 0x3F));
        }
        else
        {
            out += (char)(0xF0 | (codePoint >> 18));
            out += (char)(0x80 | ((codePoint >> 12) & 0x3F));
            out += (char)(0x80 | ((codePoint >> 6) & 0x3F));
            out += (char)(0x80 | (codePoint & 0x3F));
        }
    }

    // For the texts the runtime will not convert: an unpaired surrogate becomes U+FFFD.
    void ConvertUTF16ToUTF8Lenient(core::string& out, const uint16_t* text, int count)
    {
        out.clear();
        out.reserve(count);
        for (int i = 0; i < count; i++)
        {
            uint32_t unit = text[i];
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
                i++;
            }
            else if (unit >= 0xD800 && unit <= 0xDFFF)
            {
                AppendCodePoint(out, 0xFFFD);
            }
            else
            {
                AppendCodePoint(out, unit);
            }
        }
    }

    MonoString* OrEmpty(MonoString* string)
    {
        return string != nullptr ? string : mono_string_empty(mono_domain_get());
    }
}

bool IsASCII(const uint16_t* text, int count)
{
    for (int i = 0; i < count; i++)
    {
        if (text[i] >= 128)
            return false;
    }
    return true;
}

bool UTF16ToASCII(char* out, const uint16_t* text, int count)
{
    for (int i = 0; i < count; i++)
    {
        if (text[i] >= 128)
            return false;
        out[i] = (char)text[i];
    }
    return true;
}

bool ScriptingStringToShortASCII(char* out, size_t capacity, MonoString* string)
{
    if (string == nullptr)
        return false;
    const int count = mono_string_length(string);
    if (count < 0 || (size_t)count >= capacity || !UTF16ToASCII(out, (const uint16_t*)mono_string_chars(string), count))
        return false;
    out[count] = '\0';
    return true;
}

void ConvertScriptingStringToUTF8(core::string& out, MonoString* string)
{
    if (string == nullptr)
    {
        out.clear();
        return;
    }
    const uint16_t* units = (const uint16_t*)mono_string_chars(string);
    int count = mono_string_length(string);
    if (count <= kDirectNarrowLimit)
    {
        char narrow[kDirectNarrowLimit];
        if (UTF16ToASCII(narrow, units, count))
        {
            out.assign(narrow, count);
            return;
        }
    }
    // Ours, not the runtime's: its result ends at the first NUL, and it refuses lone halves.
    ConvertUTF16ToUTF8Lenient(out, units, count);
}

core::string ScriptingStringToUTF8(MonoString* string)
{
    core::string out;
    ConvertScriptingStringToUTF8(out, string);
    return out;
}

// Our own strict conversion: the runtime's accepts some ill-formed sequences (C3 28 gives one
// unit). A text never needs more UTF-16 units than it has bytes.
MonoString* CreateScriptingStringOrEmpty(const char* text, size_t byteCount)
{
    if (text == nullptr || byteCount == 0 || byteCount > (size_t)INT32_MAX)
        return OrEmpty(nullptr);
    // ASCII, the common case, is written straight into the new string: each byte is its unit.
    size_t asciiCount = 0;
    while (asciiCount < byteCount && (unsigned char)text[asciiCount] < 0x80)
        asciiCount++;
    if (asciiCount == byteCount)
    {
        MonoString* string = mono_string_new_size(mono_domain_get(), (int32_t)byteCount);
        if (string == nullptr)
            return OrEmpty(nullptr);
        mono_unichar2* units = mono_string_chars(string);
        for (size_t i = 0; i < byteCount; i++)
            units[i] = (unsigned char)text[i];
        return string;
    }
    UTF16 shortUnits[kDirectNarrowLimit];
    dynamic_array<UTF16> longUnits(kMemTempAlloc);
    UTF16* units = shortUnits;
    if (byteCount > kDirectNarrowLimit)
    {
        longUnits.resize_uninitialized(byteCount);
        units = longUnits.data();
    }
    const UTF8* source = (const UTF8*)text;
    UTF16* target = units;
    if (ConvertUTF8toUTF16(&source, source + byteCount, &target, units + byteCount, false) != kConversionOK)
        return OrEmpty(nullptr);
    return OrEmpty(mono_string_new_utf16(mono_domain_get(), (const mono_unichar2*)units, (int32_t)(target - units)));
}

MonoString* CreateScriptingStringFromCString(const char* text)
{
    return CreateScriptingStringOrEmpty(text, text != nullptr ? strlen(text) : 0);
}

MonoString* CreateScriptingString(const core::string& text)
{
    return CreateScriptingStringOrEmpty(text.data(), text.size());
}

MonoString* CreateScriptingStringWithLength(const char* text, int byteCount)
{
    return CreateScriptingStringOrEmpty(text, byteCount > 0 ? (size_t)byteCount : 0);
}

MonoString* CreateScriptingStringFromUTF16(const uint16_t* text, int count)
{
    if (text == nullptr || count <= 0)
        return OrEmpty(nullptr);
    return OrEmpty(mono_string_new_utf16(mono_domain_get(), (const mono_unichar2*)text, count));
}

const uint16_t* GetScriptingStringChars(MonoString* string, int& length)
{
    length = string != nullptr ? mono_string_length(string) : 0;
    return string != nullptr ? (const uint16_t*)mono_string_chars(string) : nullptr;
}

MonoArray* StringVectorToScriptingArray(const core::string* strings, size_t count)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), count);
    for (size_t i = 0; i < count; i++)
        mono_array_setref(array, i, CreateScriptingString(strings[i]));
    return array;
}

size_t GetScriptingStringArrayLength(MonoArray* array)
{
    return array != nullptr ? (size_t)mono_array_length(array) : 0;
}

core::string ScriptingStringArrayElementToUTF8(MonoArray* array, size_t index)
{
    return ScriptingStringToUTF8(mono_array_get(array, MonoString*, index));
}

void ReplaceBackslashes(core::string& text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
}
