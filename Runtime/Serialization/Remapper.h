// The two-way map between instance IDs of file objects and their place in the files: the
// file index among the persistent manager's files and the local ID inside that file.
#pragma once

#include <cstdint>
#include <map>
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/SerializedFile.h"

struct SerializedObjectIdentifier
{
    SerializedObjectIdentifier()
        : serializedFileIndex(-1)
        , localIdentifierInFile(0) {}
    SerializedObjectIdentifier(int32_t file, LocalIdentifierInFileType local)
        : serializedFileIndex(file)
        , localIdentifierInFile(local) {}

    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && localIdentifierInFile == other.localIdentifierInFile;
    }

    int32_t serializedFileIndex;
    LocalIdentifierInFileType localIdentifierInFile;
};

// Serves single-node requests of node-based containers from a pool; larger requests (and nodes
// bigger than a block) go to the label's heap. Not locked: the owner of the pool locks.
template<class T>
class PoolNodeAllocator
{
public:
    using value_type = T;
    template<class U>
    struct rebind
    {
        typedef PoolNodeAllocator<U> other;
    };

    explicit PoolNodeAllocator(PoolAllocator* pool) noexcept
        : m_Pool(pool) {}
    template<class U>
    PoolNodeAllocator(const PoolNodeAllocator<U>& other) noexcept
        : m_Pool(other.GetPool()) {}

    T* allocate(size_t n)
    {
        void* p = UsesPool(n) ? m_Pool->Allocate(sizeof(T)) : AllocateWithLabel(n * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemSerialization, 0, "", __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (UsesPool(n))
            m_Pool->Deallocate(p);
        else
            FreeWithLabel(p, kMemSerialization);
    }

    PoolAllocator* GetPool() const { return m_Pool; }
    template<class U>
    bool operator==(const PoolNodeAllocator<U>& other) const noexcept { return m_Pool == other.GetPool(); }
    template<class U>
    bool operator!=(const PoolNodeAllocator<U>& other) const noexcept { return m_Pool != other.GetPool(); }

private:
    bool UsesPool(size_t n) const { return n == 1 && m_Pool != nullptr && sizeof(T) <= m_Pool->GetBlockSize() && alignof(T) <= 8; }

    PoolAllocator* m_Pool;
};

// Big enough for the tree and list nodes of the manager's maps; chunks of 16 KiB.
PoolAllocator* CreateNodePool(const char* name);
void DestroyNodePool(PoolAllocator* pool);

class Remapper
{
public:
    Remapper();
    ~Remapper();

    // 0 for file index -1; a new pair gets the next ID.
    int SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const;
    void Remove(int instanceID);
    // Appends the IDs of the file's pairs to removed.
    void RemoveCompleteSerializedFileIndex(int serializedFileIndex, dynamic_array<int>& removed);
    // The IDs of the file whose objects are in memory.
    void GetAllLoadedObjectsForSerializedFile(int serializedFileIndex, InstanceIDSet& objects) const;

    // Reserves the block for local IDs 1 to highestLocalID of the file; false, reserving nothing,
    // when the block would not fit below the largest instance ID.
    bool PreallocateIDs(int serializedFileIndex, LocalIdentifierInFileType highestLocalID);
    void ClearPreallocatedIDs();
    bool IsPreallocatedID(int instanceID) const;
    // The ID the file's object gets inside the active block; 0 outside it.
    int PreallocatedInstanceID(int serializedFileIndex, LocalIdentifierInFileType localID) const;

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    // The next ID will be above floor.
    void RaiseHighestInstanceID(int floor);

private:
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    using IdentifierPair = std::pair<const SerializedObjectIdentifier, int32_t>;
    using IdentifierToInstanceID = std::map<SerializedObjectIdentifier, int32_t, std::less<SerializedObjectIdentifier>, PoolNodeAllocator<IdentifierPair>>;
    using InstanceIDPair = std::pair<const int32_t, SerializedObjectIdentifier>;
    using InstanceIDToIdentifier = std::map<int32_t, SerializedObjectIdentifier, std::less<int32_t>, PoolNodeAllocator<InstanceIDPair>>;

    PoolAllocator* m_Pool;
    IdentifierToInstanceID m_SerializedObjectIdentifierToInstanceID;
    InstanceIDToIdentifier m_InstanceIDToSerializedObjectIdentifier;
    int32_t m_HighestInstanceID;
    int32_t m_ActivePreallocatedIDBase;
    int32_t m_ActivePreallocatedIDEnd;
    int32_t m_ActivePreallocatedSerializedFileIndex;
};
