// The engine's text types: byte strings whose buffers come from a memory label.
#pragma once

#include <string>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreStringFwd.h"
