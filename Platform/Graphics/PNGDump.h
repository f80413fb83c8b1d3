// Writes RGBA8 pixels as a PNG file (frame dumps, failed image checks).
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

// rows run bottom-up as GL reads them back; the file is written top-down.
bool WriteRGBA8AsPNG(const char* path, int width, int height, const uint8_t* bottomUpRows);

// Reads a PNG file of any colour type as RGBA8, rows top-down as the file stores them. False,
// with the outputs unchanged, for a missing, unreadable or corrupt file, or one whose pixels
// would exceed maxPixels. The pixels keep the label of topDownRows.
bool ReadPNGAsRGBA8(const char* path, int& width, int& height, dynamic_array<uint8_t>& topDownRows, uint32_t maxPixels = 1u << 26);
