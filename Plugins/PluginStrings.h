// Texts across the plugins' flat entry points.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

// A malloc'd NUL-terminated copy of the UTF-8 text, which the receiver frees; null for no text.
char* CopyUtf8String(const char* text);
char* CopyUtf8String(const core::string& text);

// A text argument as the platform takes it: false, and no text, when it is null or not valid
// UTF-8.
bool ReadUtf8Argument(const char* text, core::string& out);
// The same, for an entry point that takes no text as an empty one.
core::string TextArgument(const char* text);
