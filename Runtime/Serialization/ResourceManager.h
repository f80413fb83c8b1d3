// Two lookups from a name to an engine object: the table of the engine's built-in resources
// (by name and class, in the built-in resource file), and the project's Resources index (by
// path, with each asset's dependencies).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/TransferBase.h"

class BuiltinResourceTable
{
public:
    struct Entry
    {
        const char* name;
        int32_t classID;
        int32_t localID;
        int32_t instanceID;
    };

    BuiltinResourceTable();

    // "Library/duroz default resources"
    static const char* GetResourcePath();

    // The instance ID comes from the persistent manager; nothing is loaded.
    void Register(int localID, const char* name, const char* className);
    // Sorts by name, then class ID; lookups answer from then on.
    void SetFilled();
    bool IsFilled() const { return m_Filled; }

    // Loads the resource on first use. An unlisted name gives null silently.
    Object* GetResource(int classID, const char* name);
    template<class T>
    T* GetResource(const char* name) { return static_cast<T*>(GetResource(T::kClassID, name)); }

    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<Entry> m_Entries;
    bool m_Filled;
};

BuiltinResourceTable& GetBuiltinResourceTable();
// Once, during graphics start-up, after the persistent manager and its remaps exist.
void FillBuiltinResourceTable();

class ResourceManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    // Keys compare byte-wise; equal keys stay in the order read.
    using Container = std::multimap<core::string, PPtr<Object>, std::less<core::string>, stl_allocator<std::pair<const core::string, PPtr<Object>>, kMemResource>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;
    using References = std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemResource>>;
    using InstanceIDs = std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemTempAlloc>>;

    struct Dependency
    {
        PPtr<Object> m_Object;
        References m_Dependencies;

        static const char* GetTypeString() { return "ResourceManager_Dependency"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Object);
            TRANSFER(m_Dependencies);
        }
    };
    using DependentAssets = std::vector<Dependency, stl_allocator<Dependency, kMemResource>>;

    ResourceManager(MemoryLabel label, CreationMode mode);

    bool HasClassProperty() const override { return true; }

    // The entries whose key equals the ASCII-lowered path.
    Range GetPathRange(const core::string& path) const;
    Range GetAll() const;

    // Resolves (loads) the asset's dependent assets, recursively; each once.
    void LoadDependencies(int instanceID);
    // The asset and its dependent assets, recursively, without loading anything.
    void CollectDependencies(int instanceID, InstanceIDs& collected) const;

    // For the tools that make the data: keys are stored as given (in lower case).
    void AddResource(const core::string& path, PPtr<Object> asset);
    void SetDependencies(PPtr<Object> asset, const References& dependencies);

    const Container& GetContainer() const { return m_Container; }
    const DependentAssets& GetDependentAssets() const { return m_DependentAssets; }

private:
    const Dependency* FindDependency(int instanceID) const;
    void LoadDependencies(int instanceID, InstanceIDs& visited);
    void SortDependentAssets();

    Container m_Container;
    DependentAssets m_DependentAssets;
};

// Slot 12; null before the global managers are loaded.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

// Resources lookups by engine class: the first entry of the path whose object (loaded, with its
// dependencies) is of the class, or a game object with a component of it; null when none is.
Object* LoadResource(const core::string& path, int classID);
// Every entry inside the folder path (ASCII case ignored; the whole container for ""), in
// container order, by the same class rule.
void LoadAllResources(const core::string& path, int classID, dynamic_array<Object*>& out);

// The same walks with the caller's rule (the scripting bindings test managed types): the answer
// for a loaded object is the object, one of its components, or null to go on.
using ResourceMatch = Object* (*)(Object& object, void* userData);
Object* LoadResource(const core::string& path, ResourceMatch match, void* userData);
void LoadAllResources(const core::string& path, ResourceMatch match, void* userData, dynamic_array<Object*>& out);

template<class T>
struct SerializeTraits;

// A multimap travels like a map: a count, then the pairs in order.
template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
{
    using value_type = std::pair<Key, Value>;
    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    static void Transfer(std::multimap<Key, Value, Compare, Allocator>& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};
