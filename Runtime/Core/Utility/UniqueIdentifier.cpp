/*
 * Draws random identifiers and turns them into text; raw bytes are first packed into words, so
 * both text functions share one digit order.
 */
#include "Runtime/Core/Utility/UniqueIdentifier.h"

#include <uuid/uuid.h>

UniqueIdentifier CreateUniqueIdentifier()
{
    uuid_t uuid;
    uuid_generate_random(uuid);
    UniqueIdentifier identifier;
    // Shifting builds the same words on hosts of either byte order, and the casts keep the top
    // byte out of a signed int's sign bit.
    for (int i = 0; i < 4; i++)
        identifier.words[i] = (uint32_t)uuid[4 * i] | ((uint32_t)uuid[4 * i + 1] << 8) | ((uint32_t)uuid[4 * i + 2] << 16) | ((uint32_t)uuid[4 * i + 3] << 24);
    return identifier;
}

core::string UniqueIdentifierToString(const UniqueIdentifier& identifier)
{
    static const char kDigits[] = "0123456789abcdef";
    core::string text;
    text.resize(32);
    for (int i = 0; i < 4; i++)
    {
        // j = 0 takes the lowest four bits, so the digits come out reversed within a word while
        // the words keep their order.
        for (int j = 0; j < 8; j++)
            text[8 * i + j] = kDigits[(identifier.words[i] >> (4 * j)) & 0xF];
    }
    return text;
}

core::string UniqueIdentifierToString(const uint8_t bytes[16])
{
    UniqueIdentifier identifier;
    for (int i = 0; i < 4; i++)
        identifier.words[i] = (uint32_t)bytes[4 * i] | ((uint32_t)bytes[4 * i + 1] << 8) | ((uint32_t)bytes[4 * i + 2] << 16) | ((uint32_t)bytes[4 * i + 3] << 24);
    return UniqueIdentifierToString(identifier);
}
