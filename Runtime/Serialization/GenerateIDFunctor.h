// What a reference remap does with each instance ID it visits.
#pragma once

#include <cstdint>
#include <set>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"

class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};

// Maps old instance IDs to new ones through a caller-owned table sorted by old ID; IDs that
// are not in the table stay as they are.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    using RemapTable = std::vector<std::pair<int32_t, int32_t>, stl_allocator<std::pair<int32_t, int32_t>, kMemTempAlloc>>;

    explicit RemapFunctorTempRemapTable(const RemapTable& table)
        : m_Table(&table) {}
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags);

private:
    const RemapTable* m_Table;
};

using InstanceIDSet = std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemSTL>>;

// Collects every object reachable through references marked kStrongPPtrMask, depth first;
// each object is walked once. Resolving a reference may load its object.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& collected)
        : m_Collected(&collected) {}
    virtual int32_t GenerateInstanceID(int32_t instanceID, int metaFlags);

private:
    InstanceIDSet* m_Collected;
};
