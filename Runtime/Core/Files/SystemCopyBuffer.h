// The process-wide system copy buffer behind the GUI's copy and paste. Main thread only.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

const core::string& GetSystemCopyBuffer();
void SetSystemCopyBuffer(const core::string& text);
