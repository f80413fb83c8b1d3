// The platform's text objects as engine strings.
#pragma once

#include "Platform/Foundation/PlatformString.h"
#include "Runtime/Core/Utility/CoreString.h"

// UTF-8 of the platform string; none, or a text that cannot be converted, gives an empty string.
void CFStringToString(core::string& out, PlatformStringRef string);
