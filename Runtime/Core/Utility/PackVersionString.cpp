/*
 * Packs a version text into one integer in a single left-to-right pass. The pointer p moves over
 * the major, the dotted minor and fix, the release letter and the build digits, and each part
 * found fills its own bits; parts left out keep their defaults.
 */
#include "Runtime/Core/Utility/PackVersionString.h"
#include <cstddef>

namespace
{
    inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

    // The values rise in release order, d 2, a 4, b 6, f and r 8, p 10, and each fits in four
    // bits.
    uint32_t ReleaseTypeValue(char letter)
    {
        switch (letter)
        {
            case 'a':
            case 'A': return 4;
            case 'b':
            case 'B': return 6;
            case 'd':
            case 'D': return 2;
            case 'f':
            case 'F': return 8;
            case 'p':
            case 'P': return 10;
            case 'r':
            case 'R': return 8;
            default: return 0;
        }
    }

    const uint32_t kFinalReleaseType = 8;
}

uint32_t PackVersionString(const char* version)
{
    if (version == nullptr || version[0] == '\0')
        return 0;

    const char* p = version;
    uint32_t majorTens = 0;
    uint32_t majorUnits = 0;
    if (IsDecimalDigit(*p))
    {
        majorUnits = (uint32_t)(*p++ - '0');
        // Two-digit majors only with a second digit up to 8.
        if (*p >= '0' && *p <= '8')
        {
            // The first digit turns out to be the tens: "10.2" gives tens 1 and units 0.
            majorTens = majorUnits;
            majorUnits = (uint32_t)(*p++ - '0');
        }
    }

    uint32_t minor = 0;
    uint32_t fix = 0;
    uint32_t releaseType = kFinalReleaseType;
    uint32_t build = 0;
    bool ended = false;

    // Minor and fix take one digit each, which keeps them within four bits.
    uint32_t* dotted[2] = { &minor, &fix };
    for (uint32_t* field : dotted)
    {
        if (*p != '.')
            break;
        p++;
        if (*p == '\0')
        {
            ended = true;
            break;
        }
        if (IsDecimalDigit(*p))
            *field = (uint32_t)(*p++ - '0');
    }

    if (!ended && *p != '\0')
    {
        releaseType = ReleaseTypeValue(*p++);
        for (int digits = 0; digits < 3 && IsDecimalDigit(*p); digits++)
            build = build * 10 + (uint32_t)(*p++ - '0');
    }

    // Three digits at most give three BCD nibbles: 123 becomes 0x123, and 999 still fits in 12
    // bits.
    uint32_t buildBCD = ((build / 100) << 8) | (((build / 10) % 10) << 4) | (build % 10);
    return (majorTens << 28) | (majorUnits << 24) | (minor << 20) | (fix << 16) | (releaseType << 12) | buildBCD;
}
