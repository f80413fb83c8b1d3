// Where objects stored in files meet objects in memory: stable instance IDs for file objects,
// files opened on first reference, objects read on demand on the main thread or in batches on
// the loading thread and then handed to the main thread for their awake call.
//
// Lock order: the manager mutex, then the integration mutex, then the object-creation lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ScopedLock.h"
#include "Runtime/Core/Threads/WakeEvent.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Serialization/FileIdentifier.h"
#include "Runtime/Serialization/LoadingProgress.h"
#include "Runtime/Serialization/Remapper.h"
#include "Runtime/Serialization/ResourceImage.h"

class LoadAwakeQueue;
class Object;
class PersistentObjectSource;
class SerializedFile;

// As stored inside one file: local file ID 0 is the file itself, n the n-th external.
struct LocalSerializedObjectIdentifier
{
    LocalSerializedObjectIdentifier()
        : localSerializedFileIndex(0)
        , localIdentifierInFile(0) {}
    LocalSerializedObjectIdentifier(int32_t file, LocalIdentifierInFileType local)
        : localSerializedFileIndex(file)
        , localIdentifierInFile(local) {}
    int32_t localSerializedFileIndex;
    LocalIdentifierInFileType localIdentifierInFile;
};

// An object read on the loading thread, waiting for its main-thread awake.
struct ThreadedAwakeEntry
{
    int32_t instanceID;
    int32_t classID;   // the read object's, set with completed, so its queueing needs no look at it
    Object* object;    // null until read, or when reading failed
    uint8_t completed; // the loading thread is done with the entry
};

class PersistentManager
{
public:
    explicit PersistentManager(int cachedBlocksPerFile);
    virtual ~PersistentManager();

    // The path table; the caller holds the manager mutex. -1 when absent and not created.
    virtual int InsertFileIdentifier(const FileIdentifier& identifier, bool create) = 0;
    virtual int InsertPathName(const core::string& path, bool create) = 0;
    virtual core::string PathIDToPathName(int serializedFileIndex) = 0;
    virtual FileIdentifier PathIDToFileIdentifier(int serializedFileIndex) = 0;

    // Start-up only. An empty target removes the remap; an existing remap is kept.
    void SetPathRemap(const core::string& path, const core::string& remappedPath);
    core::string RemapToAbsolutePath(const core::string& path) const;

    int GetInstanceIDFromPathAndLocalID(const core::string& path, LocalIdentifierInFileType localID);
    int GetClassIDFromPathAndLocalID(const core::string& path, LocalIdentifierInFileType localID);

    // Reference transfer while an object is read or written; 0 and {0, 0} when no object is.
    int LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier);
    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(int instanceID);

    // Main thread: read, entered into the map and awoken.
    Object* ReadObject(int instanceID);
    // Loading thread: read outside the map; the main thread awakes it later.
    Object* ReadObjectThreaded(int instanceID);
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress);
    // count -1 reads every object of the file (localIDs and outInstanceIDs unused). With
    // preallocate the IDs are a block: the objects stop being tied to the file afterwards.
    void LoadFileCompletelyThreaded(const core::string& path, const LocalIdentifierInFileType* localIDs, int* outInstanceIDs,
                                    int count, bool preallocate, LoadProgress* progress);

    // Main thread, never blocks: awakes ready objects until the budget is spent.
    void IntegrateThreadedObjects(float budgetSeconds);
    void IntegrateAllThreadedObjects();
    void CopyThreadedObjectsToAwakeQueue(LoadAwakeQueue& queue);
    void AwakeLoadedQueue(LoadAwakeQueue& queue);
    // Loading thread: lets the main thread integrate and waits until it has integrated all.
    // The main thread's integration wakes the wait once it has emptied the list, and the list is
    // looked at every 0.1 s in any case. A given event is signalled once integration is allowed,
    // for a main thread that waits for the loading thread's hand-overs.
    void AllowIntegrationAndWait(WakeEvent* integrationAllowed = nullptr);
    bool HasThreadedObjectsToIntegrate();
    bool IsThreadedLoading(int instanceID);
    bool IsObjectAvailable(int instanceID);
    bool ReloadFromDisk(Object* object);

    // Opens the file on first use; null when it cannot be. The caller holds the manager mutex
    // while it uses the file.
    SerializedFile* GetSerializedFile(int serializedFileIndex);
    SerializedFile* GetSerializedFileForPath(const core::string& path);
    bool IsFileLoaded(const core::string& path);

    // Files opened under a name of the caller's choosing.
    bool LoadExternalStream(const core::string& name, const core::string& path);
    bool LoadExternalStreamAt(const core::string& name, const core::string& path, int options, size_t startOffset);
    // Blocks of SerializedFile::kMemoryBlockCacheSize bytes; they belong to the caller.
    bool LoadMemoryBlockStream(const core::string& name, uint8_t** blocks, size_t startOffset, size_t totalSize);
    void UnloadStream(const core::string& name);
    bool IsStreamLoaded(const core::string& name);
    void UnloadNonDirtyStreams();

    // Mode 1 also marks the object destroyed in its open file.
    void MakeObjectUnpersistent(int instanceID, int mode);
    bool RemoveObjectsOfFile(const core::string& path);
    void GetLoadedObjectsOfFile(const core::string& path, InstanceIDSet& objects);
    // After the global managers: file objects continue from 10002, run-time ones from -10002.
    void RaiseInstanceIDFloor();

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    // The caller holds the manager mutex.
    Remapper& GetRemapper() { return *m_Remapper; }

protected:
    // A new file index: its empty slot and name-space maps.
    void AddFileSlot();

    Mutex m_Mutex;

private:
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Sorted by key, searched by binary search.
    using SortedIndexMap = std::vector<std::pair<int32_t, int32_t>, stl_allocator<std::pair<int32_t, int32_t>, kMemSerialization>>;
    struct FileSlot
    {
        FileSlot()
            : file(nullptr) {}
        SerializedFile* file;
        ResourceImageGroup resourceImages;
        SortedIndexMap globalToLocal;
        SortedIndexMap localToGlobal;
    };
    using FileSlots = std::vector<FileSlot, stl_allocator<FileSlot, kMemSerialization>>;
    using PathRemaps = std::vector<std::pair<core::string, core::string>, stl_allocator<std::pair<core::string, core::string>, kMemSerialization>>;
    using StreamNames = std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemSerialization>>;
    using ThreadedAwakeList = std::list<ThreadedAwakeEntry, PoolNodeAllocator<ThreadedAwakeEntry>>;
    // The entries by instance ID and the IDs of the current batch, hash tables in the .cpp.
    struct ThreadedAwakeIndex;

    void BuildFileNameSpace(int serializedFileIndex);
    void CloseFile(int serializedFileIndex);
    void InstallFile(int serializedFileIndex, SerializedFile* file, const ResourceImageGroup& images);
    Object* ActivateThreadedObject(int instanceID, bool& hadEntry);
    ThreadedAwakeEntry* AddThreadedAwakeEntry(int instanceID);
    void FinishThreadedAwakeEntry(ThreadedAwakeEntry& entry, Object* object);
    // Reads on the loading thread into a new entry. The object is made known before its fields
    // are read, so references to it from inside its own read (back and self references) find it.
    Object* ReadThreadedEntry(SerializedFile& file, LocalIdentifierInFileType localID, int instanceID, bool checkType);
    bool IsInCurrentBatch(int instanceID);
    void SkipLoadedInstanceIDs(int* instanceIDs, int count);
    SerializedFile* FileOfIdentifier(int instanceID, SerializedObjectIdentifier& identifier);
    // The file to read the object from; null when it has none, or when an object is already
    // registered under the ID (a second one would be lost), which is then handed back in existing.
    SerializedFile* FileToReadObjectFrom(int instanceID, SerializedObjectIdentifier& identifier, Object*& existing);
    // Reads with the object's file on the loading stack, so its references resolve in that file.
    void ReadFromFile(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID, CreationMode mode,
                      bool checkType, Object*& object);
    // The slot at index is free; the caller holds the manager mutex.
    bool OpenExternalStream(int index, const core::string& name, const core::string& path, int options, size_t startOffset);

    FileSlots m_Files;
    Remapper* m_Remapper;
    PathRemaps m_PathRemaps;
    int m_CachedBlocksPerFile;
    dynamic_array<int32_t> m_LoadingStack;
    StreamNames m_LoadedStreams;
    Mutex m_IntegrationMutex;
    // Signalled when the main thread's integration has emptied the threaded list.
    WakeEvent m_ThreadedAwakeEmptied;
    Mutex m_StreamSetMutex;
    std::atomic<bool> m_AllowIntegration;
    PoolAllocator* m_ListPool;
    ThreadedAwakeList m_ThreadedAwake;
    ThreadedAwakeIndex* m_ThreadedAwakeIndex;
    PersistentObjectSource* m_ObjectSource;
};

// Keys files by their path name, ASCII letter case ignored.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cachedBlocksPerFile);
    ~PathNamePersistentManager() override;

    int InsertFileIdentifier(const FileIdentifier& identifier, bool create) override;
    int InsertPathName(const core::string& path, bool create) override;
    core::string PathIDToPathName(int serializedFileIndex) override;
    FileIdentifier PathIDToFileIdentifier(int serializedFileIndex) override;

private:
    using PathToIndex = std::map<core::string, int, std::less<core::string>, stl_allocator<std::pair<const core::string, int>, kMemSerialization>>;
    using IndexToPath = std::vector<core::string, stl_allocator<core::string, kMemSerialization>>;

    PathToIndex m_PathToIndex;
    IndexToPath m_IndexToPath;
};

// Holds the manager mutex for a scope, as callers outside the manager must to use its files.
using ScopedPersistentManagerLock = ScopedLock<PersistentManager>;

PersistentManager* GetPersistentManager();
void CreatePathNamePersistentManager();
void DeletePersistentManager();

bool IsBuiltinResourcesFile(const core::string& path);
// Start-up, after the manager exists: where the built-in resource files are found (in the
// data folder).
void SetupBuiltinResourceRemaps(const core::string& dataFolder);
