// Text between engine strings (UTF-8) and managed strings (UTF-16).
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"

// Null gives an empty text. Short ASCII strings are narrowed here, any other string converted
// whole (embedded NULs kept, unpaired surrogates U+FFFD).
void ConvertScriptingStringToUTF8(core::string& out, MonoString* string);
core::string ScriptingStringToUTF8(MonoString* string);
bool IsASCII(const uint16_t* text, int count);
// False at the first unit of 128 or more; the bytes before it are written.
bool UTF16ToASCII(char* out, const uint16_t* text, int count);
// The string as NUL-terminated ASCII in out when it is ASCII and fits with its terminator;
// false otherwise (null included), out then undefined.
bool ScriptingStringToShortASCII(char* out, size_t capacity, MonoString* string);

// The managed string of UTF-8 text in the current domain; the empty managed string, never null,
// for text that is not valid UTF-8. The others go through it.
MonoString* CreateScriptingStringOrEmpty(const char* text, size_t byteCount);
MonoString* CreateScriptingStringFromCString(const char* text);
MonoString* CreateScriptingString(const core::string& text);
MonoString* CreateScriptingStringWithLength(const char* text, int byteCount);
MonoString* CreateScriptingStringFromUTF16(const uint16_t* text, int count);
// The string's own UTF-16 units, for use within the internal call that was given the string;
// null and 0 for a null string.
const uint16_t* GetScriptingStringChars(MonoString* string, int& length);
// A new string array of the same length, element i the managed string of entry i.
MonoArray* StringVectorToScriptingArray(const core::string* strings, size_t count);
template<class Vector>
MonoArray* StringVectorToScriptingArray(const Vector& strings)
{
    return StringVectorToScriptingArray(strings.data(), strings.size());
}

// The reverse: the elements of a managed string array, in order, as UTF-8 appended to out; a
// null array adds none and a null element gives "".
size_t GetScriptingStringArrayLength(MonoArray* array);
core::string ScriptingStringArrayElementToUTF8(MonoArray* array, size_t index);
template<class Vector>
void ScriptingArrayToStringVector(MonoArray* array, Vector& out)
{
    const size_t count = GetScriptingStringArrayLength(array);
    for (size_t i = 0; i < count; i++)
        out.push_back(ScriptingStringArrayElementToUTF8(array, i));
}

// Every backslash becomes '/', in place (paths in managed stack traces and assembly folders).
void ReplaceBackslashes(core::string& text);
