/*
 * Finds an old ID by binary search, which works only while the table is in ascending order of old
 * ID.
 */
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include <algorithm>

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t oldInstanceID, int)
{
    RemapTable::const_iterator found = std::lower_bound(m_Table->begin(), m_Table->end(), oldInstanceID,
                                                        [](const std::pair<int32_t, int32_t>& entry, int32_t id) { return entry.first < id; });
    // The search stops at the first entry not below the ID: looking up 5 among 3 and 7 lands on 7,
    // so equality must be checked as well.
    if (found != m_Table->end() && found->first == oldInstanceID)
        return found->second;
    return oldInstanceID;
}
