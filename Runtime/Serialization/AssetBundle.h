// An asset bundle: a web-file container whose packed files are serialized files, one of which
// holds the AssetBundle object, a table from asset names to the bundle's objects. Bundles open
// from memory, from an uncompressed container file and from finished downloads; their packed
// files are registered with the persistent manager under their directory names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/AsyncOperation.h"
#include "Runtime/Serialization/TransferBase.h"
// The multimap transfer: the container travels as a "map" whose equal keys are all kept.
#include "Runtime/Serialization/ResourceManager.h"

class DurozWebStream;
class PersistentManager;
using MonoClass = struct _MonoClass;
class WWW;

struct AssetBundleScriptInfo
{
    AssetBundleScriptInfo()
        : hash(0) {}

    core::string className;
    core::string nameSpace;
    core::string assemblyName;
    uint32_t hash;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(className);
        TRANSFER(nameSpace);
        TRANSFER(assemblyName);
        TRANSFER(hash);
    }
};

// A packed file of a bundle read from a container file: its offset in that file.
struct AssetBundleFileEntry
{
    core::string name;
    size_t offset;
    size_t size;
};
using AssetBundleFileEntries = std::vector<AssetBundleFileEntry, stl_allocator<AssetBundleFileEntry, kMemFile>>;
using AssetBundleFileNames = std::vector<core::string, stl_allocator<core::string, kMemFile>>;

// Under the persistent manager's lock: every named file is new to the manager and
// registerFile(manager, index) registers it, or none of them stays registered.
enum PackedFileRegistration
{
    kPackedFilesRegistered,
    kPackedFileAlreadyLoaded,
    kPackedFileNotRegistered
};
PackedFileRegistration RegisterPackedFiles(const AssetBundleFileNames& names,
                                           const std::function<bool(PersistentManager&, size_t)>& registerFile);

// The packed files of a bundle loaded from the bundle cache.
struct AssetBundleCachedFiles
{
    int version;
    AssetBundleFileNames names;
};

class AssetBundle : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    struct AssetInfo
    {
        AssetInfo()
            : preloadIndex(0)
            , preloadSize(0) {}

        int32_t preloadIndex;
        int32_t preloadSize;
        PPtr<Object> asset;

        static const char* GetTypeString() { return "AssetInfo"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(preloadIndex);
            TRANSFER(preloadSize);
            TRANSFER(asset);
        }
    };

    using PreloadTable = std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemSerialization>>;
    typedef std::multimap<core::string, AssetInfo, std::less<core::string>,
                          stl_allocator<std::pair<const core::string, AssetInfo>, kMemSerialization>>
        AssetMap;
    using Range = std::pair<AssetMap::const_iterator, AssetMap::const_iterator>;
    using ScriptCompatibility = std::vector<AssetBundleScriptInfo, stl_allocator<AssetBundleScriptInfo, kMemSerialization>>;
    using ClassCompatibility = std::vector<std::pair<int32_t, uint32_t>, stl_allocator<std::pair<int32_t, uint32_t>, kMemSerialization>>;
    using ObjectList = std::vector<Object*, stl_allocator<Object*, kMemTempAlloc>>;

    AssetBundle(MemoryLabel label, CreationMode mode);
    ~AssetBundle() override;

    bool HasClassProperty() const override { return true; }

    // The caller lower-cases the name (ASCII letters only).
    Range GetContainerRange(const core::string& name) const;
    // The first asset of that name (any letter case) that is, or has a component, of the class.
    Object* Load(const core::string& name, int classID);
    // Every match of the whole container, in container order.
    void LoadAll(int classID, ObjectList& objects);
    // The same by the runtime class of a managed type: an asset matches when its managed object
    // is of that class or a subclass, a game object also through its components.
    Object* Load(const core::string& name, MonoClass* type);
    void LoadAll(MonoClass* type, ObjectList& objects);
    bool Contains(const core::string& name) const;
    Object* GetMainAsset();
    // The error text names the bundle; warnings are logged per mismatching script or class.
    bool CheckCompatibility(const core::string& name, core::string& error) const;

    // Takes one reference (null releases the held one).
    void SetWebStream(DurozWebStream* stream);
    DurozWebStream* GetWebStream() const { return m_WebStream; }
    // Owned from here on; null frees the held record.
    void SetCachedFiles(AssetBundleCachedFiles* files);
    const AssetBundleCachedFiles* GetCachedFiles() const { return m_CachedFiles; }
    void SetFileEntries(AssetBundleFileEntries* entries);
    const AssetBundleFileEntries* GetFileEntries() const { return m_FileEntries; }

    uint32_t m_RuntimeCompatibility;
    ScriptCompatibility m_ScriptCompatibility;
    ClassCompatibility m_ClassCompatibility;
    AssetInfo m_MainAsset;
    PreloadTable m_PreloadTable;
    AssetMap m_Container;

private:
    struct TypeMatch;
    void CollectAssetsOfType(AssetMap::const_iterator begin, AssetMap::const_iterator end, const TypeMatch& type,
                             ObjectList& objects, bool stopAtFirst);

    DurozWebStream* m_WebStream;
    AssetBundleCachedFiles* m_CachedFiles;
    AssetBundleFileEntries* m_FileEntries;
};

// Made from a container in memory and loaded on the preload thread; the result is the
// bundle's instance ID.
class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    AssetBundleCreateRequest(const void* data, size_t length);
    ~AssetBundleCreateRequest() override;

    float GetProgress() override;
    void Perform() override;
    void IntegrateMainThread() override;
    bool NeedsMainThreadIntegration() override { return true; }
    bool MustCompleteNextFrame() override { return false; }

    int GetBundleInstanceID() const { return m_BundleInstanceID; }
    AssetBundle* GetAssetBundle() const;
    void SetCheckCompatibility(bool check) { m_CheckCompatibility = check; }

private:
    DurozWebStream* m_WebStream;
    int m_BundleInstanceID;
    bool m_CheckCompatibility;
};

// The bundle of that instance ID (loaded if need be); null for anything else.
AssetBundle* ResolveAssetBundle(int instanceID);
AssetBundle* CreateAssetBundleFromMemoryImmediate(const void* data, size_t length, bool checkCompatibility);
// Reads an uncompressed ("DurozRaw") container in place.
AssetBundle* CreateAssetBundleFromFile(const core::string& path);
// Waits for the download; null when its data may not be used.
AssetBundle* GetAssetBundleFromWWW(WWW& download);
// Main thread. A stream yields its bundle once; later calls return the same object.
AssetBundle* ExtractAssetBundle(DurozWebStream* stream, const core::string& name, bool checkCompatibility);
// After the packed files are registered: the bundle object stored in the first file, or a
// fresh one. Takes ownership of entries.
AssetBundle* LoadAssetBundleFromPersistentManager(const core::string& name, const core::string& firstFileName,
                                                  AssetBundleFileEntries* entries, DurozWebStream* stream,
                                                  bool checkCompatibility);
// What the scripting bridge knows of a loaded script class: its serialization hash. False when
// no such class is loaded; without a lookup, scripts are not checked.
typedef bool (*AssetBundleScriptHashLookup)(const core::string& className, const core::string& nameSpace,
                                            const core::string& assemblyName, uint32_t& hash);
void SetAssetBundleScriptHashLookup(AssetBundleScriptHashLookup lookup);
// Whether the object's managed object (made when missing) is of the class or a subclass; the
// scripting bridge installs it. Without it nothing matches a managed type.
using AssetBundleScriptingClassMatch = bool (*)(Object& object, MonoClass* klass);
void SetAssetBundleScriptingClassMatch(AssetBundleScriptingClassMatch match);

// Unloads (or detaches) the objects of every packed file, destroys the bundle object and
// removes the packed files from the persistent manager.
void UnloadAssetBundle(AssetBundle* bundle, bool unloadLoadedObjects);

// The asset's dependencies through the preload thread; empty name: the main asset. The caller
// holds one reference.
PreloadManagerOperation* LoadAssetBundleAssetAsync(AssetBundle& bundle, const core::string& name);
// The same on the calling thread.
void PreloadAssetBundleAsset(AssetBundle& bundle, const core::string& name);
