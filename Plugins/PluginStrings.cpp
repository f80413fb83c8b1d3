#include "Plugins/PluginStrings.h"
#include <cstdlib>
#include <cstring>

namespace
{
    // Well-formed UTF-8 only: no overlong forms, surrogates or values above U+10FFFF.
    bool IsWellFormedUtf8(const unsigned char* s, size_t length)
    {
        size_t i = 0;
        while (i < length)
        {
            const unsigned char c = s[i];
            size_t extra = 0;
            unsigned char low = 0x80, high = 0xBF;
            if (c < 0x80)
                extra = 0;
            else if (c >= 0xC2 && c <= 0xDF)
                extra = 1;
            else if (c >= 0xE0 && c <= 0xEF)
            {
                extra = 2;
                low = c == 0xE0 ? 0xA0 : 0x80;
                high = c == 0xED ? 0x9F : 0xBF;
            }
            else if (c >= 0xF0 && c <= 0xF4)
            {
                extra = 3;
                low = c == 0xF0 ? 0x90 : 0x80;
                high = c == 0xF4 ? 0x8F : 0xBF;
            }
            else
                return false;
            if (extra > 0 && i + extra >= length)
                return false;
            for (size_t k = 1; k <= extra; k++)
            {
                const unsigned char next = s[i + k];
                const unsigned char from = k == 1 ? low : 0x80;
                const unsigned char to = k == 1 ? high : 0xBF;
                if (next < from || next > to)
                    return false;
            }
            i += extra + 1;
        }
        return true;
    }
}

char* CopyUtf8String(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy != nullptr)
        memcpy(copy, text, length + 1);
    return copy;
}

char* CopyUtf8String(const core::string& text)
{
    return CopyUtf8String(text.c_str());
}

bool ReadUtf8Argument(const char* text, core::string& out)
{
    out.clear();
    if (text == nullptr || !IsWellFormedUtf8(reinterpret_cast<const unsigned char*>(text), strlen(text)))
        return false;
    out = text;
    return true;
}

core::string TextArgument(const char* text)
{
    core::string value;
    ReadUtf8Argument(text, value);
    return value;
}
