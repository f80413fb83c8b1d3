// Builds the player's data files from engine objects made in code, written with the engine's
// own serialized-file writer: a data folder with "mainData" (the global managers and the first
// level's objects), "sharedassets0.assets" with its PreloadData, and the built-in resource
// file. The engine's classes must be registered first.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Tools/DataBuilder/BuiltinResources.h"

namespace Duroz
{
    class Component;
    class GameObject;
}

// One serialized file. The objects it makes are destroyed with it.
class SerializedFileBuilder
{
public:
    SerializedFileBuilder();
    ~SerializedFileBuilder();

    // Created from code and reset; named when a name is given. Null for a class that cannot
    // be produced. Create leaves the object out of the file until it is stored.
    Object* Create(int classID, const char* name = nullptr);
    void Store(LocalIdentifierInFileType localID, Object& object);
    Object* Add(int classID, LocalIdentifierInFileType localID, const char* name = nullptr);
    template<class T>
    T& Add(LocalIdentifierInFileType localID, const char* name = nullptr) { return *static_cast<T*>(Add(T::kClassID, localID, name)); }
    // A game object with a Transform; the Transform takes the next local ID.
    Duroz::GameObject& AddGameObject(LocalIdentifierInFileType localID, const char* name);
    // Attached without awakes or messages, as stored.
    void Attach(Duroz::GameObject& gameObject, Duroz::Component& component);
    // Stands for the object of another file (by path, as the persistent manager names it).
    PPtr<Object> External(const std::string& path, LocalIdentifierInFileType localID);
    // References to a live object that another file stores are written into that file.
    void Reference(int instanceID, const std::string& path, LocalIdentifierInFileType localID);

    bool Write(const std::string& path);

private:
    int ExternalFileID(const std::string& path);

    SerializedFileBuilder(const SerializedFileBuilder&) = delete;
    SerializedFileBuilder& operator=(const SerializedFileBuilder&) = delete;

    SerializedFileWriter m_Writer;
    std::vector<int> m_Objects;
    std::map<std::string, int> m_ExternalFiles;
    int m_NextExternalID;
};

class PlayerDataBuilder
{
public:
    // Where each global manager of "mainData" is stored.
    enum GlobalManagerLocalID
    {
        kPlayerSettingsID = 1,
        kInputManagerID = 2,
        kTagManagerID = 3,
        kTimeManagerID = 4,
        kBuildSettingsID = 5,
        kGraphicsSettingsID = 6,
        kQualitySettingsID = 7,
        kResourceManagerID = 8,
        kMonoManagerID = 9,
        kAudioManagerID = 10,
        kScriptMapperID = 11,
        kDelayedCallManagerID = 12,
        kPhysicsManagerID = 13,
        kNetworkManagerID = 14,
        kMasterServerInterfaceID = 15,
        kNavMeshLayersID = 16,
        kPhysics2DSettingsID = 17,
        kFirstLevelObjectID = 100
    };

    // "mainData" gets every global manager but the MonoManager (the content's assemblies decide
    // it); "sharedassets0.assets" gets an empty PreloadData.
    PlayerDataBuilder();

    // The project's tags (numbered from 20000), user layers (8 to 31) and sorting layers that
    // the TagManager stores.
    std::vector<std::string> tags;
    std::map<int, std::string> userLayers;
    TagManager::SortingLayers sortingLayers;

    SerializedFileBuilder mainData;
    SerializedFileBuilder sharedAssets;
    SerializedFileBuilder builtinResources;

    // Leaves a global manager out of "mainData"; call before Write.
    void RemoveGlobalManager(int classID);
    // The engine's built-in resources (BuiltinResources.h), once; false when one could not be
    // made.
    bool AddDefaultBuiltinResources();
    // The built-in GUI skin, after them and once the engine assembly is loaded; false with
    // the reason when it could not be made.
    bool AddBuiltinSkin(std::string& error);
    const std::vector<BuiltinResource>& GetBuiltinResources() const { return m_Builtins; }
    static void MakeDefaultFont(Font& font, Object* texture);
    // The PreloadData of the shared assets lists these.
    void Preload(PPtr<Object> asset);
    // A level file of its own (named "level%d" in a build).
    SerializedFileBuilder& AddLevel(const std::string& fileName);

    // The data folder gets "mainData", "sharedassets0.assets", the level files, and
    // "duroz default resources" (the application folder's "Data/duroz default resources" is the
    // data folder's when the data folder is "<application folder>/Data").
    bool Write(const std::string& dataFolder);

    template<class T>
    T& GetGlobalManager() { return *static_cast<T*>(m_GlobalManagers[T::kClassID]); }
    Object& GetGlobalManager(int classID) { return *m_GlobalManagers[classID]; }

private:
    void WriteTagManagerTables();

    std::map<int, Object*> m_GlobalManagers;
    std::vector<int> m_Removed;
    class PreloadData* m_PreloadData;
    std::map<std::string, std::unique_ptr<SerializedFileBuilder>> m_Levels;
    std::vector<BuiltinResource> m_Builtins;
};
