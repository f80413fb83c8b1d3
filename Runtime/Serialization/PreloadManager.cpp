#include "Runtime/Serialization/PreloadManager.h"
#include <chrono>
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/LoadingProgress.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadData.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/UnloadUnusedAssetsImmediate.h"

namespace
{
    const unsigned kPreloadThreadStackSize = 524288;
    const int kPreloadThreadProcessor = 1;

    PreloadManager* gPreloadManager = nullptr;
    PreloadThreadScriptingHooks gScriptingHooks = {};

    // Stops the thread at process exit when no one did before: a waiting thread cannot be
    // joined otherwise.
    RegisterRuntimeInitializeAndCleanup gPreloadManagerRegistration(nullptr, DeletePreloadManager, 1000);

    // Waits of the loading thread inside the runtime's blocking region, when it is attached.
    class BlockingWaitScope
    {
    public:
        explicit BlockingWaitScope(bool attached)
            : m_Entered(attached && gScriptingHooks.enterBlockingWait != nullptr && gScriptingHooks.leaveBlockingWait != nullptr)
        {
            if (m_Entered)
                m_Cookie = gScriptingHooks.enterBlockingWait(&m_StackMarker);
        }
        ~BlockingWaitScope()
        {
            if (m_Entered)
                gScriptingHooks.leaveBlockingWait(m_Cookie, &m_StackMarker);
        }
        BlockingWaitScope(const BlockingWaitScope&) = delete;
        BlockingWaitScope& operator=(const BlockingWaitScope&) = delete;

    private:
        bool m_Entered;
        void* m_Cookie = nullptr;
        void* m_StackMarker = nullptr;
    };

    void BeginProceduralLoad()
    {
        if (SubstanceLoadHooks& substance = GetSubstanceLoadHooks(); substance.incrementLoadBatch != nullptr)
            substance.incrementLoadBatch();
    }

    void FinishProceduralLoad(LoadProgress* progress)
    {
        if (SubstanceLoadHooks& substance = GetSubstanceLoadHooks(); substance.waitForLoadBatch != nullptr)
            substance.waitForLoadBatch(progress);
    }
}

PreloadLevelOperation::PreloadLevelOperation(const core::string& levelPath, const core::string& assetsPath, int levelIndex,
                                             PreloadOperationKind kind, bool synchronous, LevelIntegration integrate)
    : m_AllowSceneActivation(true)
    , m_PreloadList(kMemDynamicArray)
    , m_LevelIndex(levelIndex)
    , m_LevelPath(levelPath)
    , m_AssetsPath(assetsPath)
    , m_Kind(kind)
    , m_Synchronous(synchronous)
    , m_Integrate(integrate)
    , m_AwakeQueue(levelPath.empty() ? nullptr : DUROZ_NEW(LoadAwakeQueue, kMemManager)(kMemManager))
{
}

PreloadLevelOperation::~PreloadLevelOperation()
{
    DUROZ_DELETE(m_AwakeQueue, kMemManager);
}

void PreloadLevelOperation::SelectLevelObjects(dynamic_array<int32_t>& localIDs)
{
    PersistentManager& persistent = *GetPersistentManager();
    persistent.Lock();
    if (SerializedFile* file = persistent.GetSerializedFileForPath(m_LevelPath))
    {
        SerializedFile::LocalIDs all;
        file->GetAllFileIDs(all);
        for (size_t i = 0; i < all.size(); i++)
        {
            const int classID = file->GetClassID(all[i]);
            if (IsDerivedFrom(classID, kClassID_GlobalGameManager))
                continue;
            // An added level keeps the current level's managers, except that its lightmaps
            // are merged in.
            if (IsDerivedFrom(classID, kClassID_LevelGameManager) && m_Kind == kLoadLevelAdditive && classID != kClassID_LightmapSettings)
                continue;
            localIDs.push_back(all[i]);
        }
    }
    persistent.Unlock();
}

void PreloadLevelOperation::Perform()
{
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
    {
        SetProgress(1.0f);
        SetDone();
        return;
    }
    BeginProceduralLoad();

    if (!m_AssetsPath.empty())
    {
        int preloadDataID = persistent->GetInstanceIDFromPathAndLocalID(m_AssetsPath, 1);
        Object* object = InstanceIDToObjectThreadSafe(preloadDataID);
        if (object != nullptr && object->IsDerivedFrom(kClassID_PreloadData))
        {
            const PreloadData::Assets& assets = static_cast<PreloadData*>(object)->m_Assets;
            m_PreloadList.clear();
            for (size_t i = 0; i < assets.size(); i++)
                m_PreloadList.push_back(assets[i].GetInstanceID());
        }
    }

    dynamic_array<int32_t> selected(kMemTempAlloc);
    if (!m_LevelPath.empty())
        SelectLevelObjects(selected);

    LoadProgress progress(GetProgressPointer(), 0.9f, (float)(m_PreloadList.size() + selected.size()));
    persistent->LoadObjectsThreaded(m_PreloadList.data(), (int)m_PreloadList.size(), &progress);

    if (m_LevelPath.empty())
    {
        persistent->AllowIntegrationAndWait(&GetPreloadManager().GetMainThreadWake());
        FinishProceduralLoad(&progress);
        SetProgress(1.0f);
        SetDone();
        return;
    }

    if (!m_AssetsPath.empty())
        persistent->LoadFileCompletelyThreaded(m_AssetsPath, nullptr, nullptr, -1, false, &progress);
    persistent->AllowIntegrationAndWait(&GetPreloadManager().GetMainThreadWake());
    persistent->Lock();
    persistent->LoadFileCompletelyThreaded(m_LevelPath, selected.data(), nullptr, (int)selected.size(), true, &progress);
    persistent->CopyThreadedObjectsToAwakeQueue(*m_AwakeQueue);
    persistent->Unlock();
    FinishProceduralLoad(&progress);
    SetProgress(0.9f);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    UploadPendingTextures();
    if (m_Integrate != nullptr && m_AwakeQueue != nullptr)
        m_Integrate(m_LevelIndex, m_LevelPath, *m_AwakeQueue);
    m_PreloadList.clear();
    DUROZ_DELETE(m_AwakeQueue, kMemManager);
    m_AwakeQueue = nullptr;
    SetProgress(1.0f);
    SetDone();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssetsImmediate(true);
    SetProgress(1.0f);
    SetDone();
}

PreloadManager::PreloadManager()
    : m_WorkSemaphore(DUROZ_NEW(Semaphore, kMemThread)())
    , m_Current(nullptr)
    , m_AwaitingIntegration(nullptr)
    , m_ScriptingDomain(nullptr)
    , m_Stopping(false)
    , m_CompleteEachFrame(false)
{
    m_Thread.SetName("DurozPreload");
}

PreloadManager::~PreloadManager()
{
    Stop();
    DUROZ_DELETE(m_WorkSemaphore, kMemThread);
}

void PreloadManager::SignalWork()
{
    Mutex::AutoLock lock(m_QueueMutex);
    m_WorkSemaphore->Signal();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
    m_WorkSemaphore->Signal();
}

PreloadManagerOperation* PreloadManager::PickNextOperation()
{
    Operations::iterator best = m_Queue.begin();
    for (Operations::iterator it = m_Queue.begin(); it != m_Queue.end(); ++it)
    {
        if ((*it)->GetPriority() > (*best)->GetPriority())
            best = it;
    }
    PreloadManagerOperation* operation = *best;
    m_Queue.erase(best);
    return operation;
}

void SetPreloadThreadScriptingHooks(const PreloadThreadScriptingHooks* hooks)
{
    gScriptingHooks = hooks != nullptr ? *hooks : PreloadThreadScriptingHooks();
}

int PreloadManager::Run(void* userData)
{
    static_cast<PreloadManager*>(userData)->RunLoop();
    return 0;
}

void PreloadManager::RunLoop()
{
    // Loads create managed objects: once the runtime exists the thread works inside it.
    const bool attached = m_ScriptingDomain != nullptr && gScriptingHooks.attachCurrentThread != nullptr &&
        gScriptingHooks.attachCurrentThread(m_ScriptingDomain);
    m_ScriptingDomain = nullptr;

    while (!m_Thread.IsQuitSignaled())
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty())
        {
            // A fresh semaphore drops the signals of operations already taken.
            DUROZ_DELETE(m_WorkSemaphore, kMemThread);
            m_WorkSemaphore = DUROZ_NEW(Semaphore, kMemThread)();
            Semaphore* work = m_WorkSemaphore;
            m_QueueMutex.Unlock();
            {
                BlockingWaitScope blocking(attached);
                work->WaitForSignal();
            }
            continue;
        }
        PreloadManagerOperation* operation = PickNextOperation();
        m_Current = operation;
        m_QueueMutex.Unlock();

        m_LoadingMutex.Lock();
        operation->Perform();
        if (operation->NeedsMainThreadIntegration())
        {
            m_AwaitingIntegration.store(operation, std::memory_order_seq_cst);
            m_LoadingMutex.Unlock();
            m_MainThreadWake.Signal();
            {
                // The main thread integrates meanwhile, with a full collection after a level.
                BlockingWaitScope blocking(attached);
                m_IntegrationSemaphore.WaitForSignal();
            }
            m_LoadingMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_Finished.push_back(operation);
        m_Current = nullptr;
        m_QueueMutex.Unlock();
        m_LoadingMutex.Unlock();
        m_MainThreadWake.Signal();
    }

    if (attached && gScriptingHooks.detachCurrentThread != nullptr)
        gScriptingHooks.detachCurrentThread();
}

void PreloadManager::StartThreadIfNeeded()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_Stopping || m_Thread.IsRunning() || m_Queue.empty())
        return;
    m_ScriptingDomain = gScriptingHooks.getCurrentDomain != nullptr ? gScriptingHooks.getCurrentDomain() : nullptr;
    m_Thread.Run(&PreloadManager::Run, this, kPreloadThreadStackSize, kPreloadThreadProcessor);
}

float PreloadManager::GetIntegrationBudget(int priority)
{
    switch (priority)
    {
        case Thread::kLowPriority: return 0.002f;
        case Thread::kBelowNormalPriority: return 0.004f;
        case Thread::kNormalPriority: return 0.010f;
        case Thread::kHighPriority: return 0.050f;
        default: return 0.004f;
    }
}

void PreloadManager::UpdatePreloadingSingleStep(bool stopping)
{
    Thread::Sleep(0.001);
    StartThreadIfNeeded();

    UploadPendingTextures();
    const SubstanceLoadHooks& substance = GetSubstanceLoadHooks();
    if (substance.isLoadBatchDone != nullptr && substance.update != nullptr && !substance.isLoadBatchDone())
        substance.update(stopping);

    if (PersistentManager* persistent = GetPersistentManager())
        persistent->IntegrateThreadedObjects(GetIntegrationBudget(GetThreadPriority()));

    PreloadManagerOperation* awaiting = m_AwaitingIntegration.load(std::memory_order_seq_cst);
    if (awaiting != nullptr && (awaiting->GetAllowSceneActivation() || stopping))
    {
        m_AwaitingIntegration.store(nullptr, std::memory_order_seq_cst);
        awaiting->IntegrateMainThread();
        m_IntegrationSemaphore.Signal();
    }

    ProcessFinishedOperations();
}

void PreloadManager::ProcessFinishedOperations()
{
    Operations finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        finished.swap(m_Finished);
    }
    for (size_t i = 0; i < finished.size(); i++)
    {
        finished[i]->InvokeCoroutine();
        finished[i]->Release();
    }
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (size_t i = 0; i < m_Queue.size() && !mustComplete; i++)
            mustComplete = m_Queue[i]->MustCompleteNextFrame();
        if (m_Current != nullptr && m_Current->MustCompleteNextFrame())
            mustComplete = true;
    }
    if (mustComplete)
        WaitForPreloadQueue();
    else if (m_CompleteEachFrame)
        CompleteQueuedOperations();
    else
        UpdatePreloadingSingleStep(false);
}

void PreloadManager::CompleteQueuedOperations()
{
    // Bounded, so that an operation waiting on something outside (a stream still downloading)
    // slows the run rather than stopping it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    UpdatePreloadingSingleStep(false);
    while (IsLoadingOrQueued() && std::chrono::steady_clock::now() < giveUp)
    {
        PreloadManagerOperation* awaiting = m_AwaitingIntegration.load(std::memory_order_seq_cst);
        if (awaiting != nullptr && !awaiting->GetAllowSceneActivation())
            break;
        UpdatePreloadingSingleStep(false);
    }
    ProcessFinishedOperations();
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (m_LoadingMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Current != nullptr || !m_Queue.empty();
}

void PreloadManager::LockPreloading()
{
    while (!m_LoadingMutex.TryLock())
    {
        UpdatePreloadingSingleStep(false);
        Thread::Sleep(0.004);
    }
}

void PreloadManager::UnlockPreloading()
{
    m_LoadingMutex.Unlock();
}

void PreloadManager::Stop()
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_Stopping = true;
    }
    m_Thread.SignalQuit();
    while (m_Thread.IsRunning())
    {
        UpdatePreloadingSingleStep(true);
        SignalWork();
        Thread::Sleep(0.01);
    }
    m_Thread.WaitForExit(false);
    ProcessFinishedOperations();

    Operations cancelled;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        cancelled.swap(m_Queue);
        m_ScriptingDomain = nullptr;
        m_Stopping = false;
    }
    for (size_t i = 0; i < cancelled.size(); i++)
    {
        cancelled[i]->CleanCoroutine();
        cancelled[i]->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = DUROZ_NEW(PreloadManager, kMemManager)();
    return *gPreloadManager;
}

void DeletePreloadManager()
{
    if (gPreloadManager == nullptr)
        return;
    PreloadManager* manager = gPreloadManager;
    manager->Stop();
    gPreloadManager = nullptr;
    DUROZ_DELETE(manager, kMemManager);
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}

void WaitForPreloadQueue()
{
    PreloadManager& manager = GetPreloadManager();
    while (manager.IsLoadingOrQueued())
    {
        manager.UpdatePreloadingSingleStep(false);
        PersistentManager* persistent = GetPersistentManager();
        // At most 20 ms, and no longer than until the loading thread hands something over.
        if (persistent == nullptr || !persistent->HasThreadedObjectsToIntegrate())
            manager.GetMainThreadWake().WaitForSignal(0.02);
    }
}

PreloadLevelOperation* QueuePreloadLevelOperation(const core::string& levelPath, const core::string& assetsPath, int levelIndex,
                                                  PreloadOperationKind kind, bool synchronous, LevelIntegration integrate)
{
    PreloadLevelOperation* operation =
        DUROZ_NEW(PreloadLevelOperation, kMemManager)(levelPath, assetsPath, levelIndex, kind, synchronous, integrate);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

PreloadLevelOperation* CreateFinishedPreloadOperation()
{
    PreloadLevelOperation* operation = DUROZ_NEW(PreloadLevelOperation, kMemManager)(core::string(), core::string(), -1, kLoadResource, false, nullptr);
    operation->SetProgress(1.0f);
    operation->SetDone();
    return operation;
}

PreloadManagerOperation* LoadResourceAsync(const core::string& path)
{
    ResourceManager* resources = GetResourceManagerPtr();
    if (resources == nullptr)
        return CreateFinishedPreloadOperation();
    ResourceManager::Range range = path.empty() ? resources->GetAll() : resources->GetPathRange(path);
    if (range.first == range.second)
        return CreateFinishedPreloadOperation();
    ResourceManager::InstanceIDs collected;
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
        resources->CollectDependencies(it->second.GetInstanceID(), collected);
    PreloadLevelOperation* operation = DUROZ_NEW(PreloadLevelOperation, kMemManager)(core::string(), core::string(), -1, kLoadResource, false, nullptr);
    for (ResourceManager::InstanceIDs::const_iterator it = collected.begin(); it != collected.end(); ++it)
        operation->GetPreloadList().push_back(*it);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

PreloadManagerOperation* QueueUnloadUnusedAssetsOperation()
{
    UnloadUnusedAssetsOperation* operation = DUROZ_NEW(UnloadUnusedAssetsOperation, kMemManager)();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
