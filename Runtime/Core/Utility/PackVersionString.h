// Engine version texts (major.minor.fix, release letter, build) packed into integers whose numeric order is the version order.
#pragma once

#include <cstdint>

// Bits 28-31 and 24-27 the major's tens and units, 20-23 minor, 16-19 fix, 12-15 the release
// type, 0-11 the build number in BCD. Version 4.5.4p2 gives 0x0454A002; no release letter counts as "r".
uint32_t PackVersionString(const char* version);
