// The one process-wide service that turns procedural materials into texture pixels: the kit
// context, the worker thread "DurozSubstanceThread" that runs every generation, the queues
// the main thread, the loading thread and scripts fill, and the per-frame step that hands
// finished pixels to the textures.
//
// A material goes: pending (no kit handle yet) -> linked -> request queue -> current request
// (the worker computes it) -> finished list -> integrated by Update on the main thread. Input
// changes of a linked material without a request wait in the change list until the next Update.
// Lock order: H before G before D; G before E before A before C.
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <vector>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Textures/Procedural/SubstanceTypes.h"

class ProceduralMaterial;
class ProceduralTexture;
class SubstanceArchive;
struct LoadProgress;

struct SubstanceRequest
{
    ProceduralMaterial* material = nullptr;
    SubstanceValues values;
    SubstanceResults results;
};

class SubstanceSystem
{
public:
    enum
    {
        kBatchSize = 40,
        kMaxIntegrationsPerUpdate = 41,
        kNoLimitIndex = 3
    };

    SubstanceSystem();
    // Stops the worker, then releases the kit context.
    ~SubstanceSystem();

    // Main thread.
    void Update(bool stop);
    void QueueForPreparation(ProceduralMaterial* material);
    void QueueForGeneration(ProceduralMaterial* material);
    void QueueClearCache(ProceduralMaterial* material);
    void QueueInputChange(ProceduralMaterial* material, const core::string& name, const SubstanceValue& value);
    void RegisterAnimatedMaterial(ProceduralMaterial* material);
    // Waits while the worker computes a material sharing the kit handle.
    void RemoveMaterial(ProceduralMaterial* material);
    // Drops the work of the texture's material; the material stays registered.
    void RemoveTextureMaterial(ProceduralTexture* texture);
    void RemovePackage(SubstanceArchive* archive);
    void StopQueuedComputations();
    // 0 and 3 all cores, 1 one core, 2 half of them.
    void SetProcessorUsage(int usage);
    int GetProcessorUsage() const { return m_ProcessorUsage.load(); }
    bool IsProcessing(ProceduralMaterial* material);
    bool IsLoadBatchDone();
    bool IsIdle();
    void WaitForLoadBatch(LoadProgress* progress);
    int WaitForMaterial(ProceduralMaterial* material);
    void IncrementLoadBatch() { m_LoadBatch.fetch_add(1); }
    // From the worker's wake-up until it has finished that batch.
    bool IsWakePending() const { return m_WakePending.load() != 0; }
    int GetLoadBatch() const { return m_LoadBatch.load(); }

    // Worker.
    void UpdateMemoryBudget(ProceduralMaterial* material, bool forComputation, bool raiseLevel);
    void ApplyGenerationBudget();
    // False without a current request.
    bool SetCurrentResults(const SubstanceResults& results);
    void ClearOutputMap();
    void MapOutput(uint32_t uid, ProceduralTexture* texture);
    ProceduralMaterial* GetCurrentMaterial();
    SubstanceKit::Context* GetContext() const { return m_Context; }

    // The kit's callbacks.
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* memory);
    static void OnInputImage(SubstanceKit::Handle* handle, void* reserved, unsigned inputIndex, unsigned reserved2, void* request);
    static void* OnEchoCallback(void* pointer, unsigned number);
    static void OnMemoryShortage();
    static void OnOutputCompleted(SubstanceKit::Handle* handle, unsigned outputIndex);

private:
    using Requests = std::list<SubstanceRequest*, stl_allocator<SubstanceRequest*, kMemSubstance>>;
    using Materials = std::vector<ProceduralMaterial*, stl_allocator<ProceduralMaterial*, kMemSubstance>>;
    using OutputMap = std::map<uint32_t, ProceduralTexture*, std::less<uint32_t>, stl_allocator<std::pair<const uint32_t, ProceduralTexture*>, kMemSubstance>>;

    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    static int ThreadMain(void* system);
    void ProcessNextRequest();
    void PrepareQueuedMaterials();
    void Integrate(SubstanceRequest* request);
    static void DeleteRequest(SubstanceRequest* request, bool freeResults);
    static SubstanceRequest* FindRequest(Requests& requests, ProceduralMaterial* material);
    static bool Contains(const Materials& materials, ProceduralMaterial* material);
    static void Remove(Materials& materials, ProceduralMaterial* material);
    // Deletes the material's requests of the lists and waits for the worker to leave it.
    void PurgeMaterial(ProceduralMaterial* material);
    void WakeWorker();

    SubstanceKit::Context* m_Context;
    OutputMap m_OutputMap;
    std::atomic<int> m_LoadBatch;
    Requests m_ChangeList;
    Requests m_RequestQueue;
    Requests m_FinishedList;
    Materials m_PendingMaterials;
    Thread m_Thread;
    SubstanceRequest* m_CurrentRequest;
    ProceduralMaterial* m_BudgetOwner;
    Materials m_AnimatedMaterials;
    std::atomic<int> m_ProcessorUsage;
    std::atomic<bool> m_Waiting;
    Semaphore m_Semaphore;
    std::atomic<int> m_WakePending;
    Mutex m_RequestQueueMutex;  // A
    Mutex m_FinishedMutex;      // B
    Mutex m_CurrentMutex;       // C
    Mutex m_PendingMutex;       // D
    Mutex m_ChangeListMutex;    // E
    Mutex m_BudgetMutex;        // F
    Mutex m_PreparationMutex;   // G
    Mutex m_AnimatedMutex;      // H
};

// Null before the class set-up of SubstanceArchive made it and after its clean-up.
SubstanceSystem* GetSubstanceSystem();
void CreateSubstanceSystem();
void DestroySubstanceSystem();
