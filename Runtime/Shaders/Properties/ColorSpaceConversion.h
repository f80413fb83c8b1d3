// sRGB to linear and back, for colours stored in linear form when the player renders in
// linear space.
#pragma once

float GammaToLinearSpace(float value);
// Uses the exponent 0.41666 rather than 1/2.4, so 0.5 round-trips to 0.500006.
float LinearToGammaSpace(float value);
