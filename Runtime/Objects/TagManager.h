// Tag names and numbers, the names of the 32 layers and the sorting layers of 2D rendering.
// The tag and layer tables are process-wide; each load of the manager rebuilds them from the
// defaults plus the stored data.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/TransferBase.h"

struct SortingLayerEntry
{
    SortingLayerEntry()
        : userID(0)
        , uniqueID(0)
        , flags(0) {}
    SortingLayerEntry(const char* name_, uint32_t userID_, uint32_t uniqueID_)
        : name(name_)
        , userID(userID_)
        , uniqueID(uniqueID_)
        , flags(0) {}

    core::string name;
    uint32_t userID; // 0: the default layer
    uint32_t uniqueID;
    uint8_t flags; // not stored

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(userID);
        TRANSFER(uniqueID);
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kLayerCount = 32,
        kBuiltinLayerCount = 8,
        kFirstUserTag = 20000,
        kLastUserTag = 30000
    };
    using SortingLayers = std::vector<SortingLayerEntry, stl_allocator<SortingLayerEntry, kMemBaseObject>>;

    TagManager(MemoryLabel label, CreationMode mode);

    bool HasClassProperty() const override { return true; }

    // -1 for an unknown name.
    static int StringToTag(const core::string& name);
    // "" for an unknown number.
    static const core::string& TagToString(int tag);
    static int StringToLayer(const core::string& name);
    // Numbers of 32 and up are an error and give "".
    static const core::string& LayerToString(int layer);

    // Indices are relative to the default layer: 0 is the default, negative ones lie before it.
    const core::string& GetSortingLayerName(int index) const;
    uint32_t GetSortingLayerUserID(int index) const;
    int GetSortingLayerIndexFromUniqueID(uint32_t uniqueID) const;
    uint32_t GetSortingLayerUniqueIDFromUserID(uint32_t userID) const;
    int GetSortingLayerIndexFromName(const core::string& name) const;

    const SortingLayers& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    // Keeps the entries and finds the default layer among them, adding one when none has userID 0.
    void SetSortingLayers(const SortingLayers& layers);
    void ResetSortingLayers();

private:
    void FindDefaultSortingLayer();
    int AbsoluteSortingLayerIndex(int index) const;

    SortingLayers m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

// Empties the tables and registers the default tags and layers; resets the manager's sorting
// layers when one exists.
void RegisterDefaultTagsAndLayers();
// An existing mapping is never replaced; duplicates are logged.
void RegisterTag(int tag, const core::string& name);
void RegisterLayer(int layer, const core::string& name);

// The manager of global slot 2, or null.
TagManager* GetTagManagerPtr();
TagManager& GetTagManager();
