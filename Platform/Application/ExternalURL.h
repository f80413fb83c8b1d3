// Handing a URL to the system to open in another application. Nothing is launched here: the
// URL goes to the installed opener, and tests read what was opened.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

using ExternalURLOpener = bool (*)(const char* url);

// False for an empty or invalid URL, or when the opener refuses it.
bool OpenExternalURL(const char* url);
// Null: URLs are only recorded.
void SetExternalURLOpener(ExternalURLOpener opener);
// Whether an installed application takes the URL's scheme; none does unless a test registers
// it. False for an empty or invalid URL.
bool CanOpenExternalURL(const char* url);

// Test control: the URLs opened since the last reset, as absolute texts.
const std::vector<core::string, stl_allocator<core::string, kMemString>>& GetOpenedExternalURLsForTesting();
void ResetExternalURLsForTesting();
// Schemes compare without case; the reset also forgets every registered scheme.
void RegisterOpenableURLSchemeForTesting(const char* scheme);
