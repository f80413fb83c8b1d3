/*
 * Turns a managed string into a null-terminated narrow name and asks the installed function for
 * its ID, by way of a stack buffer for short ASCII names and a heap string for the rest.
 */
#include "Runtime/Mono/Host/ScriptingPropertyName.h"

#include "Runtime/Mono/Host/MonoIncludes.h"

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"

namespace
{
    const int kStackNameSize = 256;
    PropertyNameInitFunction gPropertyNameInit = nullptr;

    int InitPropertyName(const char* name)
    {
        return gPropertyNameInit != nullptr ? gPropertyNameInit(name) : -1;
    }
}

void SetPropertyNameInitializer(PropertyNameInitFunction init)
{
    gPropertyNameInit = init;
}

bool IsStackPropertyName(MonoString* string)
{
    if (string == nullptr)
        return false;
    const int length = mono_string_length(string);
    // Strictly less, because the terminator needs a place too: 255 units and the zero fill the 256
    // bytes exactly. The length is tested first, so a long string is not scanned.
    return length < kStackNameSize && IsASCII(mono_string_chars(string), length);
}

int ScriptingStringToPropertyName(MonoString** string)
{
    if (string == nullptr || *string == nullptr)
        return -1;
    MonoString* name = *string;
    if (IsStackPropertyName(name))
    {
        char buffer[kStackNameSize];
        const int length = mono_string_length(name);
        UTF16ToASCII(buffer, mono_string_chars(name), length);
        buffer[length] = '\0';
        return InitPropertyName(buffer);
    }
    core::string utf8;
    ConvertScriptingStringToUTF8(utf8, name);
    return InitPropertyName(utf8.c_str());
}
