// The main screen's bounds in points (portrait), from the device's screen size and scale.
#pragma once

#include "Platform/Views/View.h"

Rect GetMainScreenBounds();
