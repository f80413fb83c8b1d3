// Files the device plugins take from behaviour code by path.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

// Appends the whole file; false when it cannot be opened or read.
bool ReadDeviceFile(const core::string& path, core::string& bytes);
