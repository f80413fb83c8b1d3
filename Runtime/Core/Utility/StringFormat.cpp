/*
 * Formats printf-style text for both string types through one template, which the variadic and
 * va_list functions share.
 */
#include "Runtime/Core/Utility/StringFormat.h"
#include <cstdio>

namespace
{
    // The size includes the terminating NUL, which leaves 10239 characters of text.
    const int kFormatBufferSize = 10240;

    template<class String>
    void FormatIntoString(String& out, const char* format, va_list args)
    {
        // Formatted on the stack so that the string allocates once.
        char buffer[kFormatBufferSize];
        // vsnprintf ends cut output with a NUL, so only a negative result, an error, needs
        // handling; it yields an empty string. As out is written afterwards, its old text may be
        // among the arguments.
        int written = vsnprintf(buffer, sizeof(buffer), format, args);
        if (written < 0)
            buffer[0] = '\0';
        out.assign(buffer);
    }
}

// The call uses up args; a caller that needs the list again must va_copy it first.
void FormatStringV(core::string& out, const char* format, va_list args)
{
    FormatIntoString(out, format, args);
}

void FormatString(core::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatIntoString(out, format, args);
    va_end(args);
}

void FormatStringV(core::temp_string& out, const char* format, va_list args)
{
    FormatIntoString(out, format, args);
}

void FormatString(core::temp_string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatIntoString(out, format, args);
    va_end(args);
}

core::string FormatV(const char* format, va_list args)
{
    core::string s;
    FormatIntoString(s, format, args);
    return s;
}

core::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string s;
    FormatIntoString(s, format, args);
    va_end(args);
    return s;
}
