/*
 * Maps objects in serialized files to instance IDs and back. Two trees hold the pairs, one for
 * each direction, and must change together; their nodes come from a pool the class owns. An ID is
 * given on the first request for an object, two above the highest so far. A block of IDs can also
 * be reserved for one file at a time: while it is active its IDs are computed from the local ID,
 * in both directions, without entries in the trees. The trees have no lock of their own here, so
 * callers must keep threads apart.
 */
#include "Runtime/Serialization/Remapper.h"
#include <climits>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
    // Every node of the manager's trees, lists and sets fits.
    const uint32_t kNodeBlockSize = 64;
    // Room for at most 256 blocks of 64 bytes.
    const uint32_t kNodeChunkBytes = 16 * 1024;
}

PoolAllocator* CreateNodePool(const char* name)
{
    return DUROZ_NEW(PoolAllocator, kMemSerialization)(0, name, kNodeBlockSize, kNodeChunkBytes, kMemPoolAlloc);
}

void DestroyNodePool(PoolAllocator* pool)
{
    DUROZ_DELETE(pool, kMemSerialization);
}

// The pool has to exist before the trees, whose allocators are given the pointer, so m_Pool must
// stay declared ahead of them in the class.
Remapper::Remapper()
    : m_Pool(CreateNodePool("Remapper pool"))
    , m_SerializedObjectIdentifierToInstanceID(std::less<SerializedObjectIdentifier>(), PoolNodeAllocator<IdentifierPair>(m_Pool))
    , m_InstanceIDToSerializedObjectIdentifier(std::less<int32_t>(), PoolNodeAllocator<InstanceIDPair>(m_Pool))
    , m_HighestInstanceID(0)
    , m_ActivePreallocatedIDBase(0)
    , m_ActivePreallocatedIDEnd(0)
    , m_ActivePreallocatedSerializedFileIndex(-1)
{
}

Remapper::~Remapper()
{
    // The nodes go back to the pool before the pool goes.
    m_SerializedObjectIdentifierToInstanceID.clear();
    m_InstanceIDToSerializedObjectIdentifier.clear();
    // The trees' own destructors run after this body, with the pool already deleted, which is why
    // they are emptied by hand first.
    DestroyNodePool(m_Pool);
}

// Computes the ID without a lookup, or returns 0 when the block doesn't cover the object. With
// base 12 and end 18, local IDs 1, 2 and 3 give 14, 16 and 18; local ID 4 would give 20 and is
// refused. The sum is made in 64 bits, so a large local ID can't wrap into the block.
int Remapper::PreallocatedInstanceID(int serializedFileIndex, LocalIdentifierInFileType localID) const
{
    if (m_ActivePreallocatedSerializedFileIndex == -1 || serializedFileIndex != m_ActivePreallocatedSerializedFileIndex)
        return 0;
    // Only local IDs inside the block: others would land on IDs given to other objects.
    const int64_t id = int64_t(m_ActivePreallocatedIDBase) + 2 * int64_t(localID);
    if (localID <= 0 || id > m_ActivePreallocatedIDEnd)
        return 0;
    return (int)id;
}

// Gives the object an ID if it has none, so asking is enough to register it. The active block is
// tried before the trees. A result of 0 means no ID: the file index was -1 or the numbers have run
// out.
int Remapper::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    const int preallocated = PreallocatedInstanceID(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (preallocated != 0)
        return preallocated;

    IdentifierToInstanceID::iterator found = m_SerializedObjectIdentifierToInstanceID.find(identifier);
    if (found != m_SerializedObjectIdentifierToInstanceID.end())
        return found->second;

    // Positive IDs run out only after a billion file objects; then no more are given.
    if (m_HighestInstanceID > INT_MAX - 2)
        return 0;
    // Can't overflow after the check above. The first ID given by a new Remapper is 2, so 0 never
    // belongs to an object.
    m_HighestInstanceID += 2;
    const int instanceID = m_HighestInstanceID;
    m_SerializedObjectIdentifierToInstanceID.insert(std::make_pair(identifier, instanceID));
    m_InstanceIDToSerializedObjectIdentifier.insert(std::make_pair(instanceID, identifier));
    return instanceID;
}

// The base itself is not part of the block, as local IDs start at 1. With base 12 and end 18, 14
// passes, while 12 and the odd 15 don't.
bool Remapper::IsPreallocatedID(int instanceID) const
{
    return m_ActivePreallocatedSerializedFileIndex != -1 && instanceID > m_ActivePreallocatedIDBase &&
        instanceID <= m_ActivePreallocatedIDEnd && ((instanceID - m_ActivePreallocatedIDBase) & 1) == 0;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (IsPreallocatedID(instanceID))
    {
        identifier.serializedFileIndex = m_ActivePreallocatedSerializedFileIndex;
        // Reverses PreallocatedInstanceID: with base 12, ID 18 gives (18 - 12) / 2 = 3.
        identifier.localIdentifierInFile = (instanceID - m_ActivePreallocatedIDBase) / 2;
        return true;
    }
    InstanceIDToIdentifier::const_iterator found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (found == m_InstanceIDToSerializedObjectIdentifier.end())
    {
        // On failure the output is overwritten too, with file index -1, so no earlier value is
        // left in it.
        identifier = SerializedObjectIdentifier(-1, 0);
        return false;
    }
    identifier = found->second;
    return true;
}

void Remapper::Remove(int instanceID)
{
    InstanceIDToIdentifier::iterator found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (found == m_InstanceIDToSerializedObjectIdentifier.end())
        return;
    // Must come before the next erase, which destroys the node that holds this identifier.
    m_SerializedObjectIdentifierToInstanceID.erase(found->second);
    m_InstanceIDToSerializedObjectIdentifier.erase(found);
}

// Adds the dropped IDs to the list without clearing it. The bounds cover one file's entries only
// because identifiers sort by file index first and local ID second.
void Remapper::RemoveCompleteSerializedFileIndex(int serializedFileIndex, dynamic_array<int>& removed)
{
    IdentifierToInstanceID::iterator begin = m_SerializedObjectIdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(serializedFileIndex, INT_MIN));
    IdentifierToInstanceID::iterator end = m_SerializedObjectIdentifierToInstanceID.upper_bound(SerializedObjectIdentifier(serializedFileIndex, INT_MAX));
    for (IdentifierToInstanceID::iterator i = begin; i != end; ++i)
    {
        if (i->first.serializedFileIndex != serializedFileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        m_InstanceIDToSerializedObjectIdentifier.erase(i->second);
        removed.push_back(i->second);
    }
    // Done after the loop, since erasing entries inside it would invalidate the iterator being
    // advanced.
    m_SerializedObjectIdentifierToInstanceID.erase(begin, end);
}

void Remapper::GetAllLoadedObjectsForSerializedFile(int serializedFileIndex, InstanceIDSet& objects) const
{
    IdentifierToInstanceID::const_iterator begin = m_SerializedObjectIdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(serializedFileIndex, INT_MIN));
    IdentifierToInstanceID::const_iterator end = m_SerializedObjectIdentifierToInstanceID.upper_bound(SerializedObjectIdentifier(serializedFileIndex, INT_MAX));
    // Held over the whole walk rather than taken for each lookup. IDs whose object isn't in memory
    // are skipped, and the set is added to, not cleared.
    AutoLockObjectCreation lock;
    for (IdentifierToInstanceID::const_iterator i = begin; i != end; ++i)
    {
        if (FindObjectByInstanceID(i->second) != nullptr)
            objects.insert(i->second);
    }
}

// Reserves IDs for local IDs 1 up to the highest. With 10 as the highest ID so far and 3 local
// IDs, base is 12 and end is 18. A new call replaces the previous block; a refused one changes
// nothing. Negative file indexes are refused, so -1 can mean that no block is active.
bool Remapper::PreallocateIDs(int serializedFileIndex, LocalIdentifierInFileType highestLocalID)
{
    if (serializedFileIndex < 0 || highestLocalID <= 0)
        return false;
    // Worked out in 64 bits so that a block too large for an int is detected below instead of
    // wrapping.
    const int64_t base = int64_t(m_HighestInstanceID) + 2;
    const int64_t end = base + 2 * int64_t(highestLocalID);
    if (end >= INT_MAX)
        return false;
    m_ActivePreallocatedIDBase = (int32_t)base;
    m_ActivePreallocatedIDEnd = (int32_t)end;
    m_ActivePreallocatedSerializedFileIndex = serializedFileIndex;
    // Later IDs from the trees start above the block, at 20 in the example.
    m_HighestInstanceID = (int32_t)end;
    return true;
}

// Leaves the highest ID where it is, so the block's numbers are not handed out again.
void Remapper::ClearPreallocatedIDs()
{
    m_ActivePreallocatedIDBase = 0;
    m_ActivePreallocatedIDEnd = 0;
    m_ActivePreallocatedSerializedFileIndex = -1;
}

// Can only raise the mark: with 18 as the highest, a floor of 10 changes nothing, while 100 makes
// 102 the next ID.
void Remapper::RaiseHighestInstanceID(int floor)
{
    if (m_HighestInstanceID < floor)
        m_HighestInstanceID = floor;
}
