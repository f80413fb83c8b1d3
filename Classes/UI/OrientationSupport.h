// Engine screen orientations and the interface orientations of the views: 1 portrait,
// 2 portrait upside down, 3 landscape left, 4 landscape right (5 auto rotation, requests only)
// are the same integers; orientation o has mask bit 1 << (o - 1).
#pragma once

#include "Platform/Views/AffineTransform.h"

class View;
class ViewController;

// 1..4 give o and its bit; anything else gives portrait and bit 1. The bit is written only
// when bit is given.
int EngineOrientationFromInterface(int orientation, int* bit = nullptr);
// 1..4 give o; anything else portrait.
int InterfaceOrientationFromEngine(int orientation);
// 2: pi; 3: pi/2; 4: -pi/2; anything else the identity.
AffineTransform RotationTransformForOrientation(int orientation);
// inverse(rotation(from)) concatenated with rotation(to).
AffineTransform RelativeRotationTransform(int from, int to);
// Turns the view to show the engine orientation: from system version 8.0 relative to the
// controller's interface orientation, before it absolute; a quarter turn swaps the bounds.
void OrientView(ViewController* controller, View* view, int orientation);
// The platform re-evaluates the allowed orientations (from system version 5.0).
void AttemptRotationToDeviceOrientation();
