#include "Plugins/Lum/Twitter/RQHttpRequest.h"

#include <cstring>

core::string RQHttpRequest::EscapeURLText(const core::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    core::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
    {
        if (c <= 0x20 || c >= 0x7F || strchr("\"%<>\\^`{|}", c) != nullptr)
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += char(c);
    }
    return out;
}
