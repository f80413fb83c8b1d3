// Names in vavizav data are CRC-32 hashes of their bytes; assets that hold constants keep the
// names themselves in a table from hash to name, stored as "m_TOS" in ascending hash order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreStringFwd.h"

namespace vavizav
{
    using TOSMap = std::map<uint32_t, core::string, std::less<uint32_t>, stl_allocator<std::pair<const uint32_t, core::string>, kMemAnimation>>;

    uint32_t NameHash(const char* name, size_t length);
    uint32_t NameHash(const core::string& name);
    // Adds the name under its hash unless the hash is already there; returns the hash.
    uint32_t AddName(TOSMap& table, const core::string& name);
    // The stored name, or the empty string for an unknown hash.
    const core::string& FindName(const TOSMap& table, uint32_t hash);
}
