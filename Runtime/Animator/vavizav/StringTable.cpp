/*
 * Hashes names with CRC-32 and keeps them in a map keyed by that hash; a second name with an equal
 * hash leaves the first one stored.
 */
#include "Runtime/Animator/vavizav/StringTable.h"

#include <string>
#include "Runtime/Core/Web/CRC32.h"

namespace vavizav
{
    uint32_t NameHash(const char* name, size_t length)
    {
        return CRC32Finish(CRC32(CRC32Init(), name, length));
    }

    uint32_t NameHash(const core::string& name)
    {
        return NameHash(name.data(), name.size());
    }

    uint32_t AddName(TOSMap& table, const core::string& name)
    {
        const uint32_t hash = NameHash(name);
        table.insert(std::make_pair(hash, name));
        return hash;
    }

    const core::string& FindName(const TOSMap& table, uint32_t hash)
    {
        // Static because the function returns a reference, which must outlive the call.
        static const core::string empty;
        TOSMap::const_iterator found = table.find(hash);
        return found != table.end() ? found->second : empty;
    }
}
