#include "Runtime/Serialization/SettingsQueryHooks.h"

namespace
{
    SupportedClassHashQuery gSupportedClassHashQuery = nullptr;
    BundleIdentifierQuery gBundleIdentifierQuery = nullptr;
}

void SetSupportedClassHashQuery(SupportedClassHashQuery query)
{
    gSupportedClassHashQuery = query;
}

uint32_t GetSupportedClassHash(int classID)
{
    return gSupportedClassHashQuery != nullptr ? gSupportedClassHashQuery(classID) : 0u;
}

void SetBundleIdentifierQuery(BundleIdentifierQuery query)
{
    gBundleIdentifierQuery = query;
}

bool GetPlayerBundleIdentifier(core::string& identifier)
{
    return gBundleIdentifierQuery != nullptr && gBundleIdentifierQuery(identifier);
}
