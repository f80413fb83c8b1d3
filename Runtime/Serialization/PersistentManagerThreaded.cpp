// The persistent manager on the loading thread: whole files and lists of objects read there, and
// their integration on the main thread.
#include "Runtime/Serialization/PersistentManager.h"
#include <algorithm>
#include <chrono>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/PersistentManagerInternal.h"
#include "Runtime/Serialization/SerializedFile.h"

using PersistentManagerInternal::RegisterLoadedObject;

ThreadedAwakeEntry* PersistentManager::AddThreadedAwakeEntry(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    ThreadedAwakeEntry entry = { instanceID, 0, nullptr, 0 };
    m_ThreadedAwake.push_back(entry);
    ThreadedAwakeList::iterator added = --m_ThreadedAwake.end();
    // A second entry of the same ID takes the first one's place, as the tree's did.
    auto existing = m_ThreadedAwakeIndex->entries.insert(std::make_pair(instanceID, added));
    if (!existing.second)
        existing.first->second = added;
    m_ThreadedAwakeIndex->batch.insert(std::make_pair(instanceID, uint8_t(0)));
    return &*added;
}

void PersistentManager::FinishThreadedAwakeEntry(ThreadedAwakeEntry& entry, Object* object)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        entry.object = object;
    }
    if (object != nullptr)
        object->AwakeOnLoadingThread();
    const int32_t classID = object != nullptr ? object->GetClassID() : 0;
    // From here on the entry belongs to the main thread.
    Mutex::AutoLock lock(m_IntegrationMutex);
    entry.classID = classID;
    entry.completed = 1;
}

Object* PersistentManager::ReadThreadedEntry(SerializedFile& file, LocalIdentifierInFileType localID, int instanceID, bool checkType)
{
    ThreadedAwakeEntry* entry = AddThreadedAwakeEntry(instanceID);
    Object* object = nullptr;
    if (file.IsAvailable(localID))
    {
        const int classID = file.GetClassID(localID);
        object = CreateObjectFromClassID(classID, instanceID, kMemBaseObject, kCreateObjectFromNonMainThread);
        if (object == nullptr)
            ErrorString(Format("Could not produce class with ID %d", classID));
    }
    if (object != nullptr)
    {
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            entry->object = object;
        }
        file.ReadObject(localID, instanceID, kCreateObjectFromNonMainThread, checkType, &object);
    }
    FinishThreadedAwakeEntry(*entry, object);
    return object;
}

bool PersistentManager::IsInCurrentBatch(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_ThreadedAwakeIndex->batch.find(instanceID) != m_ThreadedAwakeIndex->batch.end();
}

void PersistentManager::SkipLoadedInstanceIDs(int* instanceIDs, int count)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (int i = 0; i < count; i++)
        {
            if (m_ThreadedAwakeIndex->entries.find(instanceIDs[i]) != m_ThreadedAwakeIndex->entries.end())
                instanceIDs[i] = 0;
        }
    }
    AutoLockObjectCreation lock;
    ClearLoadedInstanceIDs(instanceIDs, count);
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    dynamic_array<int> ids(kMemSerialization);
    ids.assign(instanceIDs, instanceIDs + count);
    SkipLoadedInstanceIDs(ids.data(), count);

    for (int i = 0; i < count; i++)
    {
        const int instanceID = ids[i];
        SerializedObjectIdentifier identifier;
        SerializedFile* file = nullptr;
        if (instanceID != 0 && !IsInCurrentBatch(instanceID))
            file = FileOfIdentifier(instanceID, identifier);
        if (file == nullptr)
        {
            LoadProgress::Advance(progress, 1);
            continue;
        }
        m_LoadingStack.push_back(identifier.serializedFileIndex);
        ReadThreadedEntry(*file, identifier.localIdentifierInFile, instanceID, true);
        LoadProgress::Advance(progress, 1);
        m_LoadingStack.pop_back();
    }

    Mutex::AutoLock integration(m_IntegrationMutex);
    m_ThreadedAwakeIndex->batch.clear();
}

void PersistentManager::LoadFileCompletelyThreaded(const core::string& path, const LocalIdentifierInFileType* localIDs, int* outInstanceIDs,
                                                   int count, bool preallocate, LoadProgress* progress)
{
    if (count < -1 || (count > 0 && localIDs == nullptr))
        return;
    Mutex::AutoLock lock(m_Mutex);
    const int fileIndex = InsertPathName(path, true);
    SerializedFile* file = GetSerializedFile(fileIndex);
    if (file == nullptr)
        return;

    SerializedFile::LocalIDs locals;
    if (count == -1)
    {
        file->GetAllFileIDs(locals);
        if (progress != nullptr)
            progress->total += (float)locals.size();
    }
    else
        locals.assign(localIDs, localIDs + count);
    const int objectCount = (int)locals.size();

    // IDs computed from the file's local IDs must neither wrap nor reach past the block.
    bool preallocated = false;
    if (preallocate && objectCount > 0)
    {
        LocalIdentifierInFileType highest = 0;
        bool allPositive = true;
        for (int i = 0; i < objectCount; i++)
        {
            allPositive = allPositive && locals[i] > 0;
            highest = std::max(highest, locals[i]);
        }
        preallocated = allPositive && m_Remapper->PreallocateIDs(fileIndex, highest);
    }

    dynamic_array<int> ids(kMemSerialization);
    ids.resize_initialized((uint32_t)objectCount, 0);
    for (int i = 0; i < objectCount; i++)
    {
        ids[i] = preallocated ? m_Remapper->PreallocatedInstanceID(fileIndex, locals[i])
                              : m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(fileIndex, locals[i]));
    }
    if (count >= 0 && outInstanceIDs != nullptr)
        std::copy(ids.begin(), ids.end(), outInstanceIDs);
    if (!preallocated)
        SkipLoadedInstanceIDs(ids.data(), objectCount);

    m_LoadingStack.push_back(fileIndex);
    for (int i = 0; i < objectCount; i++)
    {
        const int instanceID = ids[i];
        if (instanceID == 0 || IsInCurrentBatch(instanceID))
        {
            LoadProgress::Advance(progress, 1);
            continue;
        }
        ReadThreadedEntry(*file, locals[i], instanceID, !preallocated);
        LoadProgress::Advance(progress, 1);
    }
    m_LoadingStack.pop_back();

    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_ThreadedAwakeIndex->batch.clear();
    }
    if (preallocated)
        m_Remapper->ClearPreallocatedIDs();
}

void PersistentManager::IntegrateThreadedObjects(float budgetSeconds)
{
    if (!m_AllowIntegration.load() || !m_IntegrationMutex.TryLock())
        return;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    for (;;)
    {
        if (m_ThreadedAwake.empty())
        {
            m_IntegrationMutex.Unlock();
            m_ThreadedAwakeEmptied.Signal();
            return;
        }
        ThreadedAwakeEntry& entry = m_ThreadedAwake.front();
        if (!entry.completed)
        {
            m_IntegrationMutex.Unlock();
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            return;
        }
        Object* object = entry.object;
        m_ThreadedAwakeIndex->entries.erase(entry.instanceID);
        m_ThreadedAwake.pop_front();
        if (object != nullptr)
            RegisterLoadedObject(object);
        m_IntegrationMutex.Unlock();
        if (object != nullptr)
            object->AwakeFromLoad(kAwakeFromLoadQueue);

        if (!m_AllowIntegration.load() || !m_IntegrationMutex.TryLock())
            return;
        const std::chrono::duration<float> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() > budgetSeconds)
        {
            m_IntegrationMutex.Unlock();
            return;
        }
    }
}

void PersistentManager::AllowIntegrationAndWait(WakeEvent* integrationAllowed)
{
    m_AllowIntegration.store(true);
    if (integrationAllowed != nullptr)
        integrationAllowed->Signal();
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            if (m_ThreadedAwake.empty())
                break;
        }
        // A wake left from an earlier load only makes the list be looked at once more.
        m_ThreadedAwakeEmptied.WaitForSignal(0.1);
    }
    m_AllowIntegration.store(false);
}

void PersistentManager::CopyThreadedObjectsToAwakeQueue(LoadAwakeQueue& queue)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    // The queues are sized first, from the entries alone: the objects themselves, spread over
    // the heap, are not looked at.
    uint32_t counts[LoadAwakeQueue::kQueueCount] = {};
    for (ThreadedAwakeList::iterator i = m_ThreadedAwake.begin(); i != m_ThreadedAwake.end(); ++i)
    {
        if (i->completed && i->object != nullptr)
            counts[LoadAwakeQueue::QueueIndexForClassID(i->classID)]++;
    }
    queue.ReserveMore(counts);
    ThreadedAwakeList::iterator i = m_ThreadedAwake.begin();
    while (i != m_ThreadedAwake.end())
    {
        // An entry still being read stays with the loading thread, which writes to it.
        if (!i->completed)
        {
            ++i;
            continue;
        }
        if (i->object != nullptr)
            queue.Add(*i->object, i->instanceID, i->classID);
        m_ThreadedAwakeIndex->entries.erase(i->instanceID);
        i = m_ThreadedAwake.erase(i);
    }
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    LoadAwakeQueue queue(kMemTempAlloc);
    CopyThreadedObjectsToAwakeQueue(queue);
    queue.RegisterObjectsWithInstanceID();
    AwakeLoadedQueue(queue);
}

void PersistentManager::AwakeLoadedQueue(LoadAwakeQueue& queue)
{
    queue.AwakeFromLoadSortedByInstanceID(kAwakeFromLoadQueue);
}

bool PersistentManager::HasThreadedObjectsToIntegrate()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_ThreadedAwake.empty();
}

bool PersistentManager::IsThreadedLoading(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_ThreadedAwakeIndex->entries.find(instanceID) != m_ThreadedAwakeIndex->entries.end();
}
