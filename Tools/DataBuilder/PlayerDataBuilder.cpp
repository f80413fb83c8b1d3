/*
 * Assembles the player's data files in memory and writes them to a folder. A SerializedFileBuilder
 * stands for one file: it creates and owns objects, gives them local IDs in its writer and numbers
 * the other files they refer to. PlayerDataBuilder combines builders for the main data, shared
 * assets, built-in resources and levels. Its constructor makes the global managers, but they are
 * stored only in Write, so they can be changed or removed until then. Tags and layers pass through
 * tables shared by the whole process, which Write fills just before the main data is written and
 * resets right after.
 */
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include <algorithm>
#include "Runtime/Core/Utility/EngineVersion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Serialization/PreloadData.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/FontSource.h"
#include "Tools/DataBuilder/SourceFile.h"

namespace
{
    // References to other files hold IDs that no live object has.
    const int kFirstExternalInstanceID = 1000000000;

    // Ties a manager's class, looked up by name at run time, to its fixed local ID in mainData.
    // The table's order is the order of both creation and storing.
    struct GlobalManagerSlot
    {
        const char* className;
        int localID;
    };
    // Every global manager the player loads; those whose class this build lacks are left out.
    const GlobalManagerSlot kGlobalManagers[] = {
        { "PlayerSettings", PlayerDataBuilder::kPlayerSettingsID },
        { "InputManager", PlayerDataBuilder::kInputManagerID },
        { "TagManager", PlayerDataBuilder::kTagManagerID },
        { "TimeManager", PlayerDataBuilder::kTimeManagerID },
        { "BuildSettings", PlayerDataBuilder::kBuildSettingsID },
        { "GraphicsSettings", PlayerDataBuilder::kGraphicsSettingsID },
        { "QualitySettings", PlayerDataBuilder::kQualitySettingsID },
        { "ResourceManager", PlayerDataBuilder::kResourceManagerID },
        { "AudioManager", PlayerDataBuilder::kAudioManagerID },
        { "ScriptMapper", PlayerDataBuilder::kScriptMapperID },
        { "DelayedCallManager", PlayerDataBuilder::kDelayedCallManagerID },
        { "PhysicsManager", PlayerDataBuilder::kPhysicsManagerID },
        { "NetworkManager", PlayerDataBuilder::kNetworkManagerID },
        { "MasterServerInterface", PlayerDataBuilder::kMasterServerInterfaceID },
        { "NavMeshLayers", PlayerDataBuilder::kNavMeshLayersID },
        { "Physics2DSettings", PlayerDataBuilder::kPhysics2DSettingsID }
    };
}

SerializedFileBuilder::SerializedFileBuilder()
    : m_NextExternalID(kFirstExternalInstanceID)
{
}

SerializedFileBuilder::~SerializedFileBuilder()
{
    // Game objects go with their hierarchies, then whatever is left, the last made first: a
    // script goes before the scripting manager it was made under, whose map of script caches
    // holds a reference to each until the script lets its cache go.
    for (int instanceID : m_Objects)
    {
        // Instance IDs are kept rather than pointers because destroying one hierarchy can take
        // other objects on the list with it; a fresh lookup does not touch the freed ones.
        Object* object = FindObjectByInstanceIDLocked(instanceID);
        if (object != nullptr && object->IsDerivedFrom(kClassID_GameObject))
            DestroyGameObjectHierarchy(*static_cast<Duroz::GameObject*>(object));
    }
    for (std::vector<int>::const_reverse_iterator it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroySingleObject(FindObjectByInstanceIDLocked(*it));
}

// Makes an object that this builder owns but that is in no file until Store gives it a local ID.
// Returns null, with nothing recorded, when the class cannot be created.
Object* SerializedFileBuilder::Create(int classID, const char* name)
{
    Object* object = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    // Reset comes before the name is set, so that setting defaults cannot override the name.
    object->Reset();
    if (name != nullptr)
        object->SetName(name);
    // The destructor destroys what is on this list.
    m_Objects.push_back(object->GetInstanceID());
    return object;
}

void SerializedFileBuilder::Store(LocalIdentifierInFileType localID, Object& object)
{
    m_Writer.AddObject(localID, object);
}

Object* SerializedFileBuilder::Add(int classID, LocalIdentifierInFileType localID, const char* name)
{
    Object* object = Create(classID, name);
    if (object != nullptr)
        Store(localID, *object);
    return object;
}

Duroz::GameObject& SerializedFileBuilder::AddGameObject(LocalIdentifierInFileType localID, const char* name)
{
    Duroz::GameObject& gameObject = Add<Duroz::GameObject>(localID, name);
    // The Transform takes the next local ID, so a game object uses up two: one added at 10 has its
    // Transform at 11, and the caller must leave 11 free.
    Attach(gameObject, Add<Transform>(localID + 1));
    return gameObject;
}

void SerializedFileBuilder::Attach(Duroz::GameObject& gameObject, Duroz::Component& component)
{
    gameObject.AddComponentNoNotify(component);
}

int SerializedFileBuilder::ExternalFileID(const std::string& path)
{
    // A path is added to the writer once; later references to the same file reuse its number.
    std::map<std::string, int>::iterator file = m_ExternalFiles.find(path);
    if (file == m_ExternalFiles.end())
    {
        FileIdentifier identifier;
        identifier.pathName = path.c_str();
        file = m_ExternalFiles.insert(std::make_pair(path, m_Writer.AddExternal(identifier))).first;
    }
    return file->second;
}

// Makes a reference to an object in another file without loading it: the made-up instance ID
// stands in the PPtr, and the writer maps it to the file and local ID. Each call takes a new ID,
// even for a target used before: 1000000000, then 1000000002, and so on.
PPtr<Object> SerializedFileBuilder::External(const std::string& path, LocalIdentifierInFileType localID)
{
    const int instanceID = m_NextExternalID;
    m_NextExternalID += 2;
    m_Writer.AddExternalObject(instanceID, ExternalFileID(path), localID);
    return PPtr<Object>::FromInstanceID(instanceID);
}

// Like External, but for an instance ID the caller already has, so existing references to it are
// written as pointing into the other file.
void SerializedFileBuilder::Reference(int instanceID, const std::string& path, LocalIdentifierInFileType localID)
{
    m_Writer.AddExternalObject(instanceID, ExternalFileID(path), localID);
}

bool SerializedFileBuilder::Write(const std::string& path)
{
    return m_Writer.WriteToFile(path.c_str());
}

PlayerDataBuilder::PlayerDataBuilder()
{
    for (const GlobalManagerSlot& slot : kGlobalManagers)
    {
        const int classID = StringToClassID(slot.className);
        // An unknown class name gives a negative ID. Such a manager gets no map entry, and Write
        // passes over it.
        Object* manager = classID >= 0 ? mainData.Create(classID) : nullptr;
        if (manager != nullptr)
            m_GlobalManagers[classID] = manager;
    }
    // Kept at hand because Preload appends to this object until the files are written.
    m_PreloadData = &sharedAssets.Add<PreloadData>(1);
    // The data is this engine's: behaviour code compares the version against its own.
    auto build = m_GlobalManagers.find(BuildSettings::kClassID);
    // Looked up with find, as indexing the map would add a null manager when the class is absent.
    if (build != m_GlobalManagers.end())
        static_cast<BuildSettings*>(build->second)->m_Version = kEngineVersion;
}

// Only keeps the manager out of mainData when Write runs. The object stays alive in its builder,
// and naming a class twice does no harm.
void PlayerDataBuilder::RemoveGlobalManager(int classID)
{
    m_Removed.push_back(classID);
}

bool PlayerDataBuilder::AddDefaultBuiltinResources()
{
    // Built-ins already present count as success, so a repeated call does not add them twice.
    if (!m_Builtins.empty())
        return true;
    return BuiltinResources::Add(builtinResources, m_Builtins);
}

bool PlayerDataBuilder::AddBuiltinSkin(std::string& error)
{
    return BuiltinResources::AddSkin(builtinResources, m_Builtins, error);
}

// The default font is dynamic and renders with Liberation Sans Regular, metric twin of the
// family it is named after.
void PlayerDataBuilder::MakeDefaultFont(Font& font, Object* texture)
{
    font.SetFontSize(16);
    if (texture != nullptr)
        font.SetTexture(PPtr<Texture>::FromInstanceID(texture->GetInstanceID()));
    std::vector<char> data;
    ReadSourceFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", data);
    std::string error;
    // If no dynamic font can be made from the data, the font is still marked as dynamic, and it
    // gets its name below in either case.
    if (!FontSource::MakeDynamicFont(font, data, 0, error))
        font.SetConvertCase(Font::kDynamicFont);
    Font::FontNames names;
    names.push_back("Arial");
    font.SetFontNames(names);
}

void PlayerDataBuilder::Preload(PPtr<Object> asset)
{
    m_PreloadData->m_Assets.push_back(asset);
}

SerializedFileBuilder& PlayerDataBuilder::AddLevel(const std::string& fileName)
{
    // Indexing adds an empty pointer for a new name, which is filled below. A name used before
    // returns the same builder, so a level can be built up over several calls.
    std::unique_ptr<SerializedFileBuilder>& level = m_Levels[fileName];
    if (!level)
        level.reset(new SerializedFileBuilder());
    return *level;
}

// The TagManager writes the process's tables: they hold the project's data while it is written.
void PlayerDataBuilder::WriteTagManagerTables()
{
    RegisterDefaultTagsAndLayers();
    // A tag's number comes from its place in the list, so tags[2] becomes kFirstUserTag + 2 and
    // reordering the list renumbers the tags. Layers carry their own numbers as map keys.
    for (size_t i = 0; i < tags.size(); i++)
        RegisterTag(TagManager::kFirstUserTag + (int)i, tags[i].c_str());
    for (std::map<int, std::string>::const_iterator it = userLayers.begin(); it != userLayers.end(); ++it)
        RegisterLayer(it->first, it->second.c_str());
    static_cast<TagManager*>(m_GlobalManagers[kClassID_TagManager])->SetSortingLayers(sortingLayers);
}

bool PlayerDataBuilder::Write(const std::string& dataFolder)
{
    for (const GlobalManagerSlot& slot : kGlobalManagers)
    {
        // A class this build lacks is not in the map, so its local ID stays unused and the other
        // managers keep theirs.
        const int classID = StringToClassID(slot.className);
        if (m_GlobalManagers.count(classID) != 0 && std::find(m_Removed.begin(), m_Removed.end(), classID) == m_Removed.end())
            mainData.Store(slot.localID, *m_GlobalManagers[classID]);
    }
    // Must come before mainData is written, since the TagManager takes its tags and layers from
    // the tables at that point.
    WriteTagManagerTables();
    bool written = mainData.Write(dataFolder + "/mainData");
    // Puts the defaults back so that the project's tags and layers do not stay in the process
    // after the write.
    RegisterDefaultTagsAndLayers();

    // The call stands left of && so that it runs even after an earlier failure. The other files
    // are still attempted, and the result is true only if all succeeded.
    written = sharedAssets.Write(dataFolder + "/sharedassets0.assets") && written;
    written = builtinResources.Write(dataFolder + "/duroz default resources") && written;
    for (std::map<std::string, std::unique_ptr<SerializedFileBuilder>>::iterator it = m_Levels.begin(); it != m_Levels.end(); ++it)
        written = it->second->Write(dataFolder + "/" + it->first) && written;
    return written;
}
