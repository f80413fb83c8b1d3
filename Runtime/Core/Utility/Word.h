// C-string comparison and conversion helpers, and hexadecimal conversion.
#pragma once

#include <cstddef>
#include "Runtime/Core/Utility/CoreString.h"

// The first strlen(prefix) bytes of text match exactly.
bool BeginsWith(const char* text, const char* prefix);
// Byte-wise; only "A" to "Z" are folded. The difference of the first differing (folded)
// bytes as signed chars, 0 when equal.
int StrICmp(const char* a, const char* b);
int StrCmp(const char* a, const char* b);

int StringToInt(const char* text);
void IntToString(core::string& out, int value);
// [+|-]digits[.digits], no exponent, no spaces. consumed (if given) receives the length read.
float SimpleStringToFloat(const char* text, int* consumed);

// Two hexadecimal digits per byte, high digit first. Reading stops at the end of the text:
// bytes it does not cover become 0, as do digits that are not hexadecimal.
void HexStringToBytes(const char* hex, size_t byteCount, void* outBytes);
// Two lower-case digits per byte, no terminator.
void BytesToHexChars(const void* bytes, size_t byteCount, char* outChars);
void BytesToHexString(core::string& out, const void* bytes, size_t byteCount);

void ConcatCStrings(core::string& out, const char* a, const char* b);
void ConcatCStrings(core::string& out, const core::string& a, const char* b);
