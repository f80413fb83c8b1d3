// Background loading: one worker thread, "DurozPreload", runs the file reading of queued
// operations (level loads, Resources loads, unloading unused assets); the main thread, once
// per frame, awakes what the thread has read within a time budget, runs the operations' main-
// thread part and completes finished operations.
//
// Lock order: the queue and loading mutexes, then the persistent manager's.
#pragma once

#include <atomic>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/WakeEvent.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/AsyncOperation.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"

using MonoDomain = struct _MonoDomain;

// Loads create managed objects, so once the runtime exists the loading thread works inside it.
// The scripting bridge installs these while its runtime runs; without them the thread runs
// outside any runtime.
struct PreloadThreadScriptingHooks
{
    // On the main thread when the loading thread starts: the domain to work in, or null.
    MonoDomain* (*getCurrentDomain)();
    // On the loading thread: false when it could not be attached.
    bool (*attachCurrentThread)(MonoDomain* domain);
    void (*detachCurrentThread)();
    // Around each wait of the attached loading thread, so a collection need not wait for it:
    // enter gives a cookie for leave; the marker lives in the waiting frame.
    void* (*enterBlockingWait)(void** stackMarker);
    void (*leaveBlockingWait)(void* cookie, void** stackMarker);
};
// Null removes them.
void SetPreloadThreadScriptingHooks(const PreloadThreadScriptingHooks* hooks);

enum PreloadOperationKind
{
    kLoadLevel = 0,
    kLoadLevelAdditive = 1,
    kLoadMainData = 2,
    kLoadAssetBundleAsset = 3,
    kLoadResource = 6
};

// The main thread's integration of a loaded level's objects, given by whoever queues the load
// (the player's level loading); null integrates nothing.
using LevelIntegration = void (*)(int levelIndex, const core::string& levelPath, LoadAwakeQueue& queue);

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    PreloadLevelOperation(const core::string& levelPath, const core::string& assetsPath, int levelIndex,
                          PreloadOperationKind kind, bool synchronous, LevelIntegration integrate);
    ~PreloadLevelOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }

    // Loading thread: the preload list, then (for levels) the shared assets and the level.
    void Perform() override;
    // Main thread: hands the level's objects to its integration.
    void IntegrateMainThread() override;
    bool NeedsMainThreadIntegration() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_Synchronous; }

    // Instance IDs loaded before anything else.
    dynamic_array<int>& GetPreloadList() { return m_PreloadList; }
    PreloadOperationKind GetKind() const { return m_Kind; }
    const core::string& GetLevelPath() const { return m_LevelPath; }
    // The local IDs of the level file this kind of load reads; the file must be open.
    void SelectLevelObjects(dynamic_array<int32_t>& localIDs);

private:
    std::atomic<bool> m_AllowSceneActivation;
    dynamic_array<int> m_PreloadList;
    int m_LevelIndex;
    core::string m_LevelPath;
    core::string m_AssetsPath;
    PreloadOperationKind m_Kind;
    bool m_Synchronous;
    LevelIntegration m_Integrate;
    // What the loading thread read, for a level until the main thread has integrated it. A
    // finished operation may wait long for its last release (a behaviour's operation object goes
    // only with a collection), so it keeps no more than its result.
    LoadAwakeQueue* m_AwakeQueue;
};

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    // Unloads with the walk of managed references.
    void IntegrateMainThread() override;
    bool NeedsMainThreadIntegration() override { return true; }
};

class PreloadManager
{
public:
    PreloadManager();
    // Stops the thread first.
    ~PreloadManager();

    // Any thread; the manager holds a reference until the operation completes.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per frame: blocks while a synchronous operation is queued.
    void UpdatePreloading();
    void UpdatePreloadingSingleStep(bool stopping);
    bool IsLoadingOrQueued();
    // A run on a capture clock: each frame's update finishes what is queued (short of a level
    // held for activation), so the frame an asynchronous load ends on never depends on the
    // machine's speed.
    void SetCompleteEachFrame(bool complete) { m_CompleteEachFrame = complete; }
    // Keeps the thread out of any operation in between.
    void LockPreloading();
    void UnlockPreloading();
    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    // Only while the thread runs.
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    // Finished operations complete; queued ones are cancelled.
    void Stop();
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    // The integration budget of a thread priority, in seconds.
    static float GetIntegrationBudget(int priority);

    // Signalled by the loading thread whenever it hands something to the main thread (objects
    // to integrate, an operation to integrate or complete), so that WaitForPreloadQueue takes
    // it up at once rather than after its 20 ms.
    WakeEvent& GetMainThreadWake() { return m_MainThreadWake; }

private:
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    using Operations = std::vector<PreloadManagerOperation*, stl_allocator<PreloadManagerOperation*, kMemManager>>;

    static int Run(void* userData);
    void RunLoop();
    // Under the queue mutex: the highest priority, the earliest among equals.
    PreloadManagerOperation* PickNextOperation();
    void ProcessFinishedOperations();
    void CompleteQueuedOperations();
    void StartThreadIfNeeded();
    void SignalWork();

    Thread m_Thread;
    Semaphore* m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    WakeEvent m_MainThreadWake;
    Mutex m_QueueMutex;
    Mutex m_LoadingMutex;
    Operations m_Queue;
    Operations m_Finished;
    PreloadManagerOperation* m_Current;
    std::atomic<PreloadManagerOperation*> m_AwaitingIntegration;
    MonoDomain* m_ScriptingDomain;
    // No thread is started while the manager stops.
    bool m_Stopping;
    bool m_CompleteEachFrame;
};

// Created on first use, not started.
PreloadManager& GetPreloadManager();
void DeletePreloadManager();
void StopPreloadManager();
// Main thread: until nothing is queued or loading.
void WaitForPreloadQueue();

// The caller holds one reference of each returned operation.
PreloadLevelOperation* QueuePreloadLevelOperation(const core::string& levelPath, const core::string& assetsPath,
                                                  int levelIndex, PreloadOperationKind kind, bool synchronous,
                                                  LevelIntegration integrate);
// The Resources entries of the path (all for ""), with their dependencies; already done when
// nothing matches.
PreloadManagerOperation* LoadResourceAsync(const core::string& path);
PreloadManagerOperation* QueueUnloadUnusedAssetsOperation();
PreloadLevelOperation* CreateFinishedPreloadOperation();
