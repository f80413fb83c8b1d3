// The main screen as the views see it: its bounds in points (portrait) and its scale.
#pragma once

#include "Platform/Views/View.h"

ViewRect GetMainScreenBounds();
float GetMainScreenScaleFactor();
