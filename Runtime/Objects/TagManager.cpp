/*
 * Maps tag and layer names to numbers and back through shared tables, and keeps a list of sorting
 * layers in each manager. The runtime initialisation callback creates the tables and fills in the
 * defaults; before that and after cleanup, lookups find nothing and registrations do nothing.
 * Registration keeps the first mapping, so a rebuild has to clear the tables first. Transfer fills
 * the tables when reading and takes the names back from them when writing, so the manager object
 * itself holds no tags or layer names.
 */
#include "Runtime/Objects/TagManager.h"
#include <cstdio>
#include <map>
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(TagManager)
DUROZ_IMPLEMENT_SERIALIZE(TagManager)

namespace
{
    using NameToNumber = std::map<core::string, int, std::less<core::string>, stl_allocator<std::pair<const core::string, int>, kMemBaseObject>>;
    using NumberToName = std::map<int, core::string, std::less<int>, stl_allocator<std::pair<const int, core::string>, kMemBaseObject>>;

    struct TagAndLayerTables
    {
        // The two tag maps are filled independently and can disagree: with Player at 6,
        // registering tag 9 as Player leaves the name at 6 but gives number 9 the name too.
        NameToNumber tagByName;
        NumberToName tagByNumber;
        NameToNumber layerByName;
        core::string layerNames[TagManager::kLayerCount];
    };

    TagAndLayerTables* gTables = nullptr;

    // Until a TagManager is loaded the defaults apply.
    void CreateTagAndLayerTables()
    {
        // Has to be assigned before the next call, which returns at once while gTables is null.
        gTables = DUROZ_NEW(TagAndLayerTables, kMemBaseObject)();
        RegisterDefaultTagsAndLayers();
    }

    void DestroyTagAndLayerTables()
    {
        DUROZ_DELETE(gTables, kMemBaseObject);
        gTables = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup gTablesRegistration(CreateTagAndLayerTables, DestroyTagAndLayerTables, 0);

    const core::string& EmptyName()
    {
        // Static because callers get a reference that must outlive the call.
        static const core::string empty;
        return empty;
    }

    int LogContext()
    {
        TagManager* manager = GetTagManagerPtr();
        return manager != nullptr ? manager->GetInstanceID() : 0;
    }

    void LogAlreadyRegistered(const char* prefix, const core::string& name)
    {
        DUROZ_LOG_ENTRY(core::string(prefix) + name + " already registered", kLogModeLog, LogContext());
    }

    // Inserts name -> number unless present; logs a present non-empty name.
    void InsertName(NameToNumber& map, const core::string& name, int number, const char* prefix)
    {
        // insert leaves an existing entry alone and reports false. Blank names are not logged,
        // since each unnamed user layer in stored data registers the same empty name.
        if (!map.insert(std::make_pair(name, number)).second && !name.empty())
            LogAlreadyRegistered(prefix, name);
    }
}

void RegisterTag(int tag, const core::string& name)
{
    if (gTables == nullptr)
        return;
    InsertName(gTables->tagByName, name, tag, "Default GameObject Tag: ");
    // Runs even when the name was refused above, so one call can log twice.
    if (!gTables->tagByNumber.insert(std::make_pair(tag, name)).second)
        LogAlreadyRegistered("Default GameObject Tag for name: ", name);
}

void RegisterLayer(int layer, const core::string& name)
{
    if (gTables == nullptr || layer < 0 || layer >= TagManager::kLayerCount)
        return;
    InsertName(gTables->layerByName, name, layer, "Default GameObject BitMask: ");
    if (gTables->layerNames[layer].empty())
        gTables->layerNames[layer] = name;
    else
        LogAlreadyRegistered("Default GameObject BitMask for name: ", name);
}

void RegisterDefaultTagsAndLayers()
{
    if (gTables == nullptr)
        return;
    // Cleared first because registration never replaces an entry; old project names would
    // otherwise survive and block new ones.
    gTables->tagByName.clear();
    gTables->tagByNumber.clear();
    gTables->layerByName.clear();
    for (int i = 0; i < TagManager::kLayerCount; i++)
        gTables->layerNames[i].clear();
    if (TagManager* manager = GetTagManagerPtr())
        manager->ResetSortingLayers();

    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerFromContext(ManagerContext::kTagManager));
}

// Dereferences without a check, so the slot must hold a manager; use GetTagManagerPtr when it may
// be empty.
TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}

TagManager::TagManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_DefaultSortingLayerIndex(0)
{
    ResetSortingLayers();
}

int TagManager::StringToTag(const core::string& name)
{
    if (gTables == nullptr)
        return -1;
    NameToNumber::const_iterator found = gTables->tagByName.find(name);
    return found != gTables->tagByName.end() ? found->second : -1;
}

const core::string& TagManager::TagToString(int tag)
{
    if (gTables == nullptr)
        return EmptyName();
    NumberToName::const_iterator found = gTables->tagByNumber.find(tag);
    return found != gTables->tagByNumber.end() ? found->second : EmptyName();
}

int TagManager::StringToLayer(const core::string& name)
{
    if (gTables == nullptr)
        return -1;
    NameToNumber::const_iterator found = gTables->layerByName.find(name);
    return found != gTables->layerByName.end() ? found->second : -1;
}

const core::string& TagManager::LayerToString(int layer)
{
    if (layer < 0 || layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return EmptyName();
    }
    return gTables != nullptr ? gTables->layerNames[layer] : EmptyName();
}

int TagManager::AbsoluteSortingLayerIndex(int index) const
{
    // With the default at position 1 of 3 entries, index -1 gives 0 and index 1 gives 2; index 2
    // gives 3, which is past the end and becomes -1.
    int absolute = index + m_DefaultSortingLayerIndex;
    return absolute >= 0 && absolute < (int)m_SortingLayers.size() ? absolute : -1;
}

const core::string& TagManager::GetSortingLayerName(int index) const
{
    int absolute = AbsoluteSortingLayerIndex(index);
    return absolute >= 0 ? m_SortingLayers[absolute].name : EmptyName();
}

uint32_t TagManager::GetSortingLayerUserID(int index) const
{
    int absolute = AbsoluteSortingLayerIndex(index);
    return absolute >= 0 ? m_SortingLayers[absolute].userID : 0u;
}

int TagManager::GetSortingLayerIndexFromUniqueID(uint32_t uniqueID) const
{
    // ID 0 gives the default layer wherever that sits, without a search. An unknown ID also ends
    // at 0, so the result does not tell the two apart.
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); i++)
    {
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return (int)i - m_DefaultSortingLayerIndex;
    }
    return 0;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromUserID(uint32_t userID) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); i++)
    {
        if (m_SortingLayers[i].userID == userID)
            return m_SortingLayers[i].uniqueID;
    }
    return 0;
}

int TagManager::GetSortingLayerIndexFromName(const core::string& name) const
{
    if (name.empty())
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); i++)
    {
        if (m_SortingLayers[i].name == name)
            return (int)i - m_DefaultSortingLayerIndex;
    }
    return 0;
}

void TagManager::SetSortingLayers(const SortingLayers& layers)
{
    m_SortingLayers = layers;
    FindDefaultSortingLayer();
}

void TagManager::ResetSortingLayers()
{
    m_SortingLayers.clear();
    m_SortingLayers.push_back(SortingLayerEntry("Default", 0, 0));
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::FindDefaultSortingLayer()
{
    for (size_t i = 0; i < m_SortingLayers.size(); i++)
    {
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultSortingLayerIndex = (int)i;
            return;
        }
    }
    // Inserting at the front moves the stored entries up by one, so they get the relative indices
    // 1, 2 and so on.
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry("Default", 0, 0));
    m_DefaultSortingLayerIndex = 0;
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // No object references.
    if (transfer.IsRemapPPtrTransfer())
        return;

    using Names = std::vector<core::string, stl_allocator<core::string, kMemTempAlloc>>;
    Names tags;
    if (transfer.IsWriting() && gTables != nullptr)
    {
        // Covers 20000 to 30000 inclusive in ascending order, leaving out the built-in tags. Only
        // names are stored; reading numbers them by position, so project tags must run from
        // kFirstUserTag without gaps to keep their numbers.
        NumberToName::const_iterator first = gTables->tagByNumber.lower_bound(kFirstUserTag);
        NumberToName::const_iterator last = gTables->tagByNumber.upper_bound(kLastUserTag);
        for (NumberToName::const_iterator it = first; it != last; ++it)
            tags.push_back(it->second);
        // Ends the list with an empty name unless it already has one. Reading registers that name
        // as well, so the next write finds it and adds no second.
        if (tags.empty() || !tags.back().empty())
            tags.push_back(core::string());
    }
    transfer.Transfer(tags, "tags", 0x800);
    if (transfer.IsReading())
    {
        // Sorting layers of the manager in the global slot are reset here too, which is why
        // m_SortingLayers has to be transferred after this.
        RegisterDefaultTagsAndLayers();
        for (size_t i = 0; i < tags.size(); i++)
            RegisterTag(kFirstUserTag + (int)i, tags[i]);
    }

    for (int layer = 0; layer < kLayerCount; layer++)
    {
        core::string name;
        if (transfer.IsWriting() && gTables != nullptr)
            name = gTables->layerNames[layer];
        char fieldName[32];
        snprintf(fieldName, sizeof(fieldName), layer < kBuiltinLayerCount ? "Builtin Layer %d" : "User Layer %d", layer);
        transfer.Transfer(name, fieldName, layer < kBuiltinLayerCount ? 0x10 : 0);
        // Built-in names are transferred to keep the field sequence but dropped on reading, so a
        // stored new name for layer 2 leaves Ignore Raycast in place.
        if (transfer.IsReading() && layer >= kBuiltinLayerCount)
            RegisterLayer(layer, name);
    }

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    if (transfer.IsReading())
        FindDefaultSortingLayer();
}
