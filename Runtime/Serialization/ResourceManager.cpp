/*
 * Finds engine objects by name in two ways. Built-in resources come from a table that is created
 * at runtime initialization, filled once from a fixed list, sorted, and then searched by name and
 * class. Project resources come from ResourceManager: a multimap from path to asset supplies the
 * candidates, each is resolved and its dependent assets loaded, and a match callback picks the
 * object or component to return. The dependency entries are kept in a vector ordered by instance
 * ID and searched by bisection, so whatever changes that vector has to sort it again.
 */
#include "Runtime/Serialization/ResourceManager.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PersistentManager.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ResourceManager)
DUROZ_IMPLEMENT_SERIALIZE(ResourceManager)

namespace
{
    BuiltinResourceTable* gBuiltinResources = nullptr;

    void CreateBuiltinResourceTable()
    {
        gBuiltinResources = DUROZ_NEW(BuiltinResourceTable, kMemResource)();
    }

    void DestroyBuiltinResourceTable()
    {
        DUROZ_DELETE(gBuiltinResources, kMemResource);
        gBuiltinResources = nullptr;
    }

    // The table is created empty by the first callback. Its rows come later, from
    // FillBuiltinResourceTable, because registering them needs the persistent manager.
    RegisterRuntimeInitializeAndCleanup gBuiltinResourceRegistration(CreateBuiltinResourceTable, DestroyBuiltinResourceTable, 0);

    // Names alone are not unique: "Arial.ttf" is listed as a Material, a Font and a Texture2D, so
    // the class ID decides between equal names. SetFilled sorts and GetResource bisects with this
    // same order; if the two differed, listed entries would be missed.
    bool LessEntry(const BuiltinResourceTable::Entry& a, const BuiltinResourceTable::Entry& b)
    {
        int order = strcmp(a.name, b.name);
        if (order != 0)
            return order < 0;
        return a.classID < b.classID;
    }

    struct BuiltinResourceRow
    {
        int localID;
        const char* name;
        const char* className;
    };

    // In registration order.
    const BuiltinResourceRow kBuiltinResources[] = {
        { 17, "Internal-ErrorShader.shader", "Shader" },
        { 60, "Shadow-ScreenBlur.shader", "Shader" },
        { 61, "Camera-DepthTexture.shader", "Shader" },
        { 62, "Camera-DepthNormalTexture.shader", "Shader" },
        { 63, "Internal-PrePassLighting.shader", "Shader" },
        { 64, "Internal-PrePassCollectShadows.shader", "Shader" },
        { 65, "Internal-CombineDepthNormals.shader", "Shader" },
        { 66, "Internal-BlitCopy.shader", "Shader" },
        { 67, "Shadow-ScreenBlurRotated.shader", "Shader" },
        { 68, "Internal-Clear.shader", "Shader" },
        { 102, "Internal-Flare.shader", "Shader" },
        { 105, "Internal-Halo.shader", "Shader" },
        { 10001, "Soft.psd", "Texture2D" },
        { 9000, "Internal-GUITextureClip.shader", "Shader" },
        { 9001, "Internal-GUITextureClipText.shader", "Shader" },
        { 9002, "Internal-GUITexture.shader", "Shader" },
        { 9003, "Internal-GUITextureBlit.shader", "Shader" },
        { 10100, "Arial.ttf", "Material" },
        { 10101, "Font.shader", "Shader" },
        { 10102, "Arial.ttf", "Font" },
        { 10103, "Arial.ttf", "Texture2D" },
        { 10202, "Cube.fbx", "Mesh" },
        { 10206, "New-Cylinder.fbx", "Mesh" },
        { 10207, "New-Sphere.fbx", "Mesh" },
        { 10208, "New-Capsule.fbx", "Mesh" },
        { 10209, "New-Plane.fbx", "Mesh" },
        { 10210, "Quad.fbx", "Mesh" },
        { 10211, "icosphere.fbx", "Mesh" },
        { 10212, "icosahedron.fbx", "Mesh" },
        { 10213, "pyramid.fbx", "Mesh" },
        { 10200, "Sphere.fbx", "Mesh" },
        { 10203, "Cylinder.fbx", "Mesh" },
        { 10204, "Plane.fbx", "Mesh" },
        { 10205, "Capsule.fbx", "Mesh" },
        { 10401, "EscToExit_back.png", "Texture2D" },
        { 10402, "EscToExit_text.png", "Texture2D" },
        { 10411, "WarningSign.psd", "Texture2D" },
        { 10753, "Sprites-Default.shader", "Shader" },
        { 10754, "Sprites-Default.mat", "Material" },
        { 11000, "RiziVoru/RiziVoru.guiskin", "MonoBehaviour" },
        { 11001, "RiziVoru/box.png", "Texture2D" },
        { 11002, "RiziVoru/button active.png", "Texture2D" },
        { 11003, "RiziVoru/button hover.png", "Texture2D" },
        { 11004, "RiziVoru/button on hover.png", "Texture2D" },
        { 11005, "RiziVoru/button on.png", "Texture2D" },
        { 11006, "RiziVoru/button.png", "Texture2D" },
        { 11007, "RiziVoru/horizontal scrollbar thumb.png", "Texture2D" },
        { 11008, "RiziVoru/horizontal scrollbar.png", "Texture2D" },
        { 11009, "RiziVoru/horizontalslider.png", "Texture2D" },
        { 11010, "RiziVoru/slider thumb active.png", "Texture2D" },
        { 11011, "RiziVoru/slider thumb.png", "Texture2D" },
        { 11012, "RiziVoru/slidert humb hover.png", "Texture2D" },
        { 11013, "RiziVoru/toggle active.png", "Texture2D" },
        { 11014, "RiziVoru/toggle hover.png", "Texture2D" },
        { 11015, "RiziVoru/toggle on hover.png", "Texture2D" },
        { 11016, "RiziVoru/toggle on.png", "Texture2D" },
        { 11017, "RiziVoru/toggle on active.png", "Texture2D" },
        { 11018, "RiziVoru/toggle.png", "Texture2D" },
        { 11019, "RiziVoru/vertical scrollbar thumb.png", "Texture2D" },
        { 11020, "RiziVoru/vertical scrollbar.png", "Texture2D" },
        { 11021, "RiziVoru/verticalslider.png", "Texture2D" },
        { 11022, "RiziVoru/window on.png", "Texture2D" },
        { 11023, "RiziVoru/window.png", "Texture2D" },
        { 11024, "RiziVoru/textfield.png", "Texture2D" },
        { 11025, "RiziVoru/textfield on.png", "Texture2D" },
        { 11026, "RiziVoru/textfield hover.png", "Texture2D" },
        { 11998, "DeveloperConsole", "MonoScript" },
        { 11999, "UserAuthorizationDialog", "MonoScript" },
        { 12000, "Terrain", "MonoScript" },
        { 12001, "GUISkin", "MonoScript" }
    };

    // The order of m_DependentAssets, shared by the sort and by the bisection in FindDependency.
    bool LessByObjectID(const ResourceManager::Dependency& a, const ResourceManager::Dependency& b)
    {
        return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
    }

    // The object itself when it is of the class, else a game object's component of it.
    Object* OfClassOrComponent(Object* object, int classID)
    {
        if (object == nullptr)
            return nullptr;
        // Tested before the component search, so a request for the GameObject class gives the game
        // object itself.
        if (object->IsDerivedFrom(classID))
            return object;
        if (object->IsDerivedFrom(kClassID_GameObject))
            return static_cast<Duroz::GameObject*>(object)->QueryComponentImplementation(classID);
        return nullptr;
    }
}

BuiltinResourceTable::BuiltinResourceTable()
    : m_Entries(kMemResource)
    , m_Filled(false)
{
}

const char* BuiltinResourceTable::GetResourcePath()
{
    return "Library/duroz default resources";
}

// The entry keeps the name pointer, not a copy of the text, so the string must outlive the table,
// as the literals in kBuiltinResources do.
void BuiltinResourceTable::Register(int localID, const char* name, const char* className)
{
    Entry entry;
    entry.name = name;
    entry.classID = StringToClassID(className);
    entry.localID = localID;
    PersistentManager* persistent = GetPersistentManager();
    // An ID of 0 is stored as it is; GetResource later reports such an entry as a failed load
    // without trying to resolve it.
    entry.instanceID = persistent != nullptr ? persistent->GetInstanceIDFromPathAndLocalID(GetResourcePath(), localID) : 0;
    m_Entries.push_back(entry);
}

void BuiltinResourceTable::SetFilled()
{
    // The sort has to come before the flag, because GetResource bisects as soon as m_Filled is
    // set. An entry registered after this point would sit unsorted at the end and could be missed.
    std::sort(m_Entries.begin(), m_Entries.end(), LessEntry);
    m_Filled = true;
}

// A listed resource that doesn't resolve, or resolves to an object of another class, is logged as
// an error. A call before SetFilled or with a null name returns null without a message.
Object* BuiltinResourceTable::GetResource(int classID, const char* name)
{
    if (!m_Filled || name == nullptr)
        return nullptr;
    // LessEntry reads only name and class ID, so the other two fields can be zero. The search
    // gives the first entry not below the key, which may be a different one: "Cube" as a Mesh
    // stops at "Cube.fbx". That is why both class and name are compared again.
    Entry key = { name, classID, 0, 0 };
    const Entry* found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, LessEntry);
    if (found == m_Entries.end() || found->classID != classID || strcmp(found->name, name) != 0)
        return nullptr;
    Object* object = found->instanceID != 0 ? ResolveInstanceID(found->instanceID) : nullptr;
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    ErrorString(core::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}

// Usable only between the registered create and destroy callbacks; outside them the pointer is
// null, and it isn't tested here.
BuiltinResourceTable& GetBuiltinResourceTable()
{
    return *gBuiltinResources;
}

void FillBuiltinResourceTable()
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    // Without this, a second call would append all rows again behind the sorted ones.
    if (table.IsFilled())
        return;
    for (const BuiltinResourceRow& row : kBuiltinResources)
        table.Register(row.localID, row.name, row.className);
    table.SetFilled();
}

ResourceManager::ResourceManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

// Only the requested path is lowered, while keys are compared as stored, so a key with ASCII
// capitals can't be found this way. Several assets may share a path, and the range covers them
// all; an unknown path gives an empty range.
ResourceManager::Range ResourceManager::GetPathRange(const core::string& path) const
{
    return m_Container.equal_range(ToLowerCopy(path));
}

ResourceManager::Range ResourceManager::GetAll() const
{
    return Range(m_Container.begin(), m_Container.end());
}

// The key needs only its object set, since the comparison reads nothing else. The result points
// into the vector and holds only until m_DependentAssets next changes. Null means the asset has no
// entry, which the callers take as having no dependencies.
const ResourceManager::Dependency* ResourceManager::FindDependency(int instanceID) const
{
    Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    DependentAssets::const_iterator found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, LessByObjectID);
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::LoadDependencies(int instanceID)
{
    // The set lasts for one request. Nothing is remembered between requests, so every call
    // resolves the dependencies afresh.
    InstanceIDs visited;
    LoadDependencies(instanceID, visited);
}

void ResourceManager::LoadDependencies(int instanceID, InstanceIDs& visited)
{
    if (visited.count(instanceID) != 0)
        return;
    const Dependency* entry = FindDependency(instanceID);
    if (entry == nullptr)
        return;
    // Marked before the descent, which is what ends cycles: if A lists B and B lists A, the walk
    // enters A, then B, and returns at once on reaching A again.
    visited.insert(instanceID);
    // The entry's array stays put: loading assets never changes this manager.
    for (size_t i = 0; i < entry->m_Dependencies.size(); i++)
    {
        const PPtr<Object>& dependency = entry->m_Dependencies[i];
        // Called for its loading effect alone. A dependency that can't be loaded doesn't stop the
        // loop, and its own entry is still followed, because the walk goes by instance ID and not
        // by object.
        dependency.Resolve();
        LoadDependencies(dependency.GetInstanceID(), visited);
    }
}

void ResourceManager::CollectDependencies(int instanceID, InstanceIDs& collected) const
{
    // The insertion gathers the result and also stops the walk at IDs seen before, so cycles end.
    // One set can be passed for several assets in turn, but an ID put in by other means hides its
    // dependencies, as its entry is then not followed.
    if (!collected.insert(instanceID).second)
        return;
    const Dependency* entry = FindDependency(instanceID);
    if (entry == nullptr)
        return;
    for (size_t i = 0; i < entry->m_Dependencies.size(); i++)
        CollectDependencies(entry->m_Dependencies[i].GetInstanceID(), collected);
}

void ResourceManager::AddResource(const core::string& path, PPtr<Object> asset)
{
    // A path can be added more than once. The new pair goes behind those with an equal key, and
    // LoadResource tries them in that order.
    m_Container.insert(std::make_pair(path, asset));
}

void ResourceManager::SetDependencies(PPtr<Object> asset, const References& dependencies)
{
    Dependency entry;
    entry.m_Object = asset;
    entry.m_Dependencies = dependencies;
    m_DependentAssets.push_back(entry);
    // Sorting after each addition keeps FindDependency usable between calls, at the cost of one
    // sort per asset.
    SortDependentAssets();
}

void ResourceManager::SortDependentAssets()
{
    // Being stable, the sort leaves the earlier of two entries for one asset in front, and that is
    // the one FindDependency returns.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), LessByObjectID);
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Container);
    TRANSFER(m_DependentAssets);
    // Instance IDs are given out at run time in the order objects are first mentioned, so the
    // order in the data can't be relied on for the bisection.
    if (transfer.IsReading())
        SortDependentAssets();
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerFromContext(ManagerContext::kResourceManager));
}

// The pointer isn't tested, so this is for callers that know the managers are loaded. The lookups
// below use the pointer form and treat null as nothing found.
ResourceManager& GetResourceManager()
{
    return *GetResourceManagerPtr();
}

namespace
{
    // Here userData is the address of the class ID parameter of the calling overload. That is
    // enough because the walk finishes before the overload returns.
    Object* MatchClassOrComponent(Object& object, void* userData)
    {
        return OfClassOrComponent(&object, *static_cast<const int*>(userData));
    }
}

// Stops at the first object that match accepts, so later entries of the path are not loaded.
// Entries that don't resolve are passed over; those that match turns down have already been loaded
// along with their dependencies.
Object* LoadResource(const core::string& path, ResourceMatch match, void* userData)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ResourceManager::Range range = manager->GetPathRange(path);
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
    {
        Object* object = it->second.Resolve();
        if (object == nullptr)
            continue;
        manager->LoadDependencies(object->GetInstanceID());
        if (Object* answer = match(*object, userData))
            return answer;
    }
    return nullptr;
}

void LoadAllResources(const core::string& path, ResourceMatch match, void* userData, dynamic_array<Object*>& out)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return;
    ResourceManager::Range range = manager->GetAll();
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
    {
        // Belonging to a folder is decided key by key, so the whole container is walked. The test
        // comes before Resolve to keep entries outside the folder from being loaded.
        if (!IsPathInside(it->first, path))
            continue;
        Object* object = it->second.Resolve();
        if (object == nullptr)
            continue;
        manager->LoadDependencies(object->GetInstanceID());
        if (Object* answer = match(*object, userData))
            out.push_back(answer);
    }
}

Object* LoadResource(const core::string& path, int classID)
{
    return LoadResource(path, &MatchClassOrComponent, &classID);
}

void LoadAllResources(const core::string& path, int classID, dynamic_array<Object*>& out)
{
    LoadAllResources(path, &MatchClassOrComponent, &classID, out);
}
