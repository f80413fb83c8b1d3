// Two-dimensional gradient noise: the improved noise in the plane z = 0, mirrored at both axes,
// roughly in -1..1 and 0 at every lattice point. Pure function.
#pragma once

float PerlinNoise(float x, float y);
