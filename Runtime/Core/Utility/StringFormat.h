// printf-style formatting into engine strings. Output longer than 10239 characters is cut.
#pragma once

#include <cstdarg>
#include "Runtime/Core/Utility/CoreString.h"

void FormatString(core::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatStringV(core::string& out, const char* format, va_list args);
// The same into a TempAlloc string, for short-lived texts.
void FormatString(core::temp_string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatStringV(core::temp_string& out, const char* format, va_list args);
core::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string FormatV(const char* format, va_list args);
