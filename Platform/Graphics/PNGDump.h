// Writes RGBA8 pixels as a PNG file (frame dumps, failed image checks).
#pragma once

#include <cstdint>

// rows run bottom-up as GL reads them back; the file is written top-down.
bool WriteRGBA8AsPNG(const char* path, int width, int height, const uint8_t* bottomUpRows);
