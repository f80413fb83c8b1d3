#include "Runtime/Core/Utility/StringFormat.h"
#include <cstdio>

void FormatStringV(core::string& out, const char* format, va_list args)
{
    char buffer[10240];
    vsnprintf(buffer, sizeof(buffer), format, args);
    out.assign(buffer);
}

void FormatString(core::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatStringV(out, format, args);
    va_end(args);
}

core::string FormatV(const char* format, va_list args)
{
    core::string s;
    FormatStringV(s, format, args);
    return s;
}

core::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string s = FormatV(format, args);
    va_end(args);
    return s;
}
