/*
 * Turns requests for procedural materials into uploaded textures, computing on one worker thread
 * and uploading from Update. A material without a kit handle waits in the pending list until the
 * worker links its batch. Its request then goes through the request queue, the current slot and
 * the finished list, while input changes gather in the change list until a generation is asked
 * for. Each list has its own mutex, and searches follow the order of travel so that a moving
 * request is not missed. The kit's callbacks find their request through the current slot.
 */
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

#include <algorithm>
#include "Platform/Foundation/ProcessorInfo.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Player/TextureHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/LoadingProgress.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceLinker.h"

namespace
{
    // Null before CreateSubstanceSystem and after DestroySubstanceSystem. Kit callbacks that need
    // the system check for null, whereas the hooks below do not and must be installed just while
    // it exists.
    SubstanceSystem* gSubstanceSystem = nullptr;

    const uint32_t kSubstanceContextVersion = 0x10003;
    // Stands in during a computation when SubstanceCacheBudget gives 1. The number is 64 x 1024 x
    // 1024.
    const uint32_t kSubstanceComputationBudget = 67108864;

    void SubstanceHookUpdate() { GetSubstanceSystem()->Update(false); }
    void SubstanceHookUpdateWithStop(bool stop) { GetSubstanceSystem()->Update(stop); }
    void SubstanceHookIncrementLoadBatch() { GetSubstanceSystem()->IncrementLoadBatch(); }
    bool SubstanceHookIsLoadBatchDone() { return GetSubstanceSystem()->IsLoadBatchDone(); }
    void SubstanceHookWaitForLoadBatch(LoadProgress* progress) { GetSubstanceSystem()->WaitForLoadBatch(progress); }

    // The holder of a result map owns its pixels. Clearing the map after the loop leaves no freed
    // pointers behind for a second call.
    void SubstanceFreeResults(SubstanceResults& results)
    {
        for (auto& entry : results)
            FreeWithLabel(entry.second.pixels, kMemSubstance);
        results.clear();
    }
}

SubstanceSystem* GetSubstanceSystem()
{
    return gSubstanceSystem;
}

void CreateSubstanceSystem()
{
    if (gSubstanceSystem != nullptr)
        return;
    // The instance has to exist before the hooks are set, since they use it without a check.
    gSubstanceSystem = DUROZ_NEW(SubstanceSystem, kMemSubstance)();
    GetSubstanceLoadHooks() = SubstanceLoadHooks{ &SubstanceHookIncrementLoadBatch, &SubstanceHookIsLoadBatchDone, &SubstanceHookUpdateWithStop,
                                                  &SubstanceHookWaitForLoadBatch };
    GetSubstanceSystemHooks().update = &SubstanceHookUpdate;
}

void DestroySubstanceSystem()
{
    if (gSubstanceSystem == nullptr)
        return;
    // Hooks go first, so that no new call enters a system being torn down. The global is cleared
    // last: a computation still running looks the system up through it until the destructor has
    // joined the worker.
    GetSubstanceSystemHooks().update = nullptr;
    GetSubstanceLoadHooks() = SubstanceLoadHooks{};
    SubstanceSystem* system = gSubstanceSystem;
    DUROZ_DELETE(system, kMemSubstance);
    gSubstanceSystem = nullptr;
}

SubstanceSystem::SubstanceSystem()
    : m_Context(nullptr)
    , m_LoadBatch(0)
    , m_CurrentRequest(nullptr)
    , m_BudgetOwner(nullptr)
    , m_ProcessorUsage(1)
    , m_Waiting(false)
    , m_WakePending(0)
{
    SubstanceKit::CreateContext(&m_Context, this, kSubstanceContextVersion, 0);
    // The casts bring every callback to one type, so the compiler no longer checks the signatures.
    // A change to one of these functions must be matched by hand to what the kit passes.
    SubstanceKit::SetCallback(m_Context, SubstanceKit::kCallbackMalloc, reinterpret_cast<SubstanceKit::Callback>(&OnMalloc));
    SubstanceKit::SetCallback(m_Context, SubstanceKit::kCallbackFree, reinterpret_cast<SubstanceKit::Callback>(&OnFree));
    SubstanceKit::SetCallback(m_Context, SubstanceKit::kCallbackInputImage, reinterpret_cast<SubstanceKit::Callback>(&OnInputImage));
    SubstanceKit::SetCallback(m_Context, SubstanceKit::kCallbackEcho, reinterpret_cast<SubstanceKit::Callback>(&OnEchoCallback));
    SubstanceKit::SetCallback(m_Context, SubstanceKit::kCallbackMemoryShortage, reinterpret_cast<SubstanceKit::Callback>(&OnMemoryShortage));
    SubstanceKit::SetCallback(m_Context, SubstanceKit::kCallbackOutputCompleted, reinterpret_cast<SubstanceKit::Callback>(&OnOutputCompleted));
    m_Thread.SetName("DurozSubstanceThread");
    // Started once the context and callbacks are ready. The worker gets the instance as its
    // argument because gSubstanceSystem is not set yet, and it sleeps on the semaphore until
    // Update signals.
    m_Thread.Run(&SubstanceSystem::ThreadMain, this, 0, -1);
    m_Thread.SetPriority(Thread::kLowPriority);
}

SubstanceSystem::~SubstanceSystem()
{
    // Quit is set before the signal. The other way round the worker could wake, see no quit and go
    // back to sleep, and the wait for its exit would not end.
    m_Thread.SignalQuit();
    m_Semaphore.Signal();
    m_Thread.WaitForExit(false);
    // Released after the thread has ended, because the worker computes with this context.
    if (m_Context != nullptr)
        SubstanceKit::ReleaseContext(m_Context);
    m_Context = nullptr;
    // No locks are needed against the worker here, as it has exited. The current slot needs no
    // clean-up: the worker empties it before it returns from a request.
    for (Requests* list : { &m_ChangeList, &m_RequestQueue, &m_FinishedList })
    {
        for (SubstanceRequest* request : *list)
            DeleteRequest(request, true);
        list->clear();
    }
}

int SubstanceSystem::ThreadMain(void* data)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(data);
    while (!system.m_Thread.IsQuitSignaled())
    {
        system.m_Semaphore.WaitForSignal();
        // The destructor's signal wakes the worker just to leave, so the flag is read again before
        // any work.
        if (system.m_Thread.IsQuitSignaled())
            break;
        // One signal covers up to kBatchSize requests. A call that finds the queue empty returns
        // early, so a short queue costs little.
        for (int i = 0; i < kBatchSize; i++)
            system.ProcessNextRequest();
        // Reset after the batch, which lets WakeWorker signal again. The weak exchange can fail
        // without cause, hence the loop. Work queued in the meantime is found by the next Update,
        // which sees a system that is not idle.
        int pending = system.m_WakePending.load();
        while (!system.m_WakePending.compare_exchange_weak(pending, 0))
        {
        }
    }
    return 0;
}

// Links waiting materials first, so that a request made by that link can be taken in the same
// call. Then one request is computed from start to end.
void SubstanceSystem::ProcessNextRequest()
{
    PrepareQueuedMaterials();
    SubstanceRequest* request = nullptr;
    {
        // Both locks are held while the request moves from the queue to the slot. A search that
        // looks in the queue and then in the slot therefore meets it in one of them.
        Mutex::AutoLock queueLock(m_RequestQueueMutex);
        if (m_RequestQueue.empty())
            return;
        Mutex::AutoLock currentLock(m_CurrentMutex);
        request = m_RequestQueue.front();
        m_CurrentRequest = request;
        m_RequestQueue.pop_front();
    }
    ProceduralMaterial* material = request->material;
    // Values gathered by QueueInputChange are applied here, on the worker, just before they are
    // used.
    for (const auto& value : request->values)
        material->SetInputValue(value.first, value.second);
    // The map serves one computation. An old entry could lead a UID to a texture of the material
    // computed before.
    ClearOutputMap();
    const bool integrate = material->StartComputation(request->results);
    // The last material of a batch brings the budget back from computing to the requested cache
    // size and frees the image inputs. This comes before the slot is emptied, because
    // PurgeMaterial returns after that and the material may be gone.
    if (material->HasFlags(kProceduralFlagBatchEnd))
    {
        UpdateMemoryBudget(material, false, false);
        material->FreeImageInputBuffers();
        material->ClearFlags(kProceduralFlagBatchEnd);
    }
    // The request leaves the current slot and enters the finished list in one step under the
    // current-request lock: the main thread may integrate and delete it at once, and readers
    // that look at the current request, then at the finished list, always find it in one.
    {
        Mutex::AutoLock currentLock(m_CurrentMutex);
        if (integrate)
        {
            Mutex::AutoLock lock(m_FinishedMutex);
            m_FinishedList.push_back(request);
        }
        m_CurrentRequest = nullptr;
    }
    // An integrated request belongs to the finished list now and may already be deleted, so it
    // must not be touched here.
    if (!integrate)
        DeleteRequest(request, true);
}

void SubstanceSystem::PrepareQueuedMaterials()
{
    {
        // A short look that avoids the preparation mutex when nothing waits.
        Mutex::AutoLock lock(m_PendingMutex);
        if (m_PendingMaterials.empty())
            return;
    }
    // Held through the whole link. RemoveMaterial and RemovePackage take it too, so no material of
    // the batch can be removed while PackSubstances works on it.
    Mutex::AutoLock preparation(m_PreparationMutex);
    Materials batch;
    {
        Mutex::AutoLock lock(m_PendingMutex);
        // A copy, so the materials stay in the pending list during the link and IsProcessing keeps
        // returning true for them.
        batch = m_PendingMaterials;
    }
    if (batch.empty())
        return;
    PackSubstances(batch);
    for (ProceduralMaterial* material : batch)
    {
        const int behavior = material->GetLoadingBehavior();
        // In play mode the two do-nothing behaviours are linked but not generated, unless
        // QueueForGeneration has set the flag that asks for it.
        const bool playingDoNothing = IsWorldPlaying() && (behavior == kProceduralDoNothing || behavior == kProceduralDoNothingAndCache);
        if (!material->HasFlags(kProceduralFlagBroken) && (material->HasFlags(kProceduralFlagGenerateInPlayMode) || !playingDoNothing))
            QueueForGeneration(material);
        Mutex::AutoLock lock(m_PendingMutex);
        // Removed after the request is queued: a reader that looks at the pending list and then at
        // the queue finds the material in one of them.
        Remove(m_PendingMaterials, material);
    }
    batch.back()->SetFlags(kProceduralFlagBatchEnd);
}

// A material with a handle is already linked and one marked broken cannot be, so both are turned
// away. Changes still waiting are written into the material, so that the link and first generation
// see them.
void SubstanceSystem::QueueForPreparation(ProceduralMaterial* material)
{
    if (material == nullptr || material->HasFlags(kProceduralFlagBroken) || material->GetKitHandle() != nullptr)
        return;
    SubstanceRequest* changes = nullptr;
    {
        Mutex::AutoLock lock(m_ChangeListMutex);
        changes = FindRequest(m_ChangeList, material);
        if (changes != nullptr)
            m_ChangeList.remove(changes);
    }
    // Applied outside the change-list lock: script calls take the input mutex before it.
    if (changes != nullptr)
    {
        for (const auto& value : changes->values)
            material->SetInputValue(value.first, value.second);
        DeleteRequest(changes, true);
    }
    Mutex::AutoLock lock(m_PendingMutex);
    // A material asked for twice must enter the batch once.
    if (!Contains(m_PendingMaterials, material))
        m_PendingMaterials.push_back(material);
}

void SubstanceSystem::QueueForGeneration(ProceduralMaterial* material)
{
    if (material == nullptr || material->HasFlags(kProceduralFlagBroken))
        return;
    if (material->GetKitHandle() == nullptr)
    {
        // Linking comes first, and the request itself would be lost on the way. In play mode the
        // flag remembers it for the do-nothing behaviours, which PrepareQueuedMaterials would
        // otherwise skip.
        const int behavior = material->GetLoadingBehavior();
        if (IsWorldPlaying() && (behavior == kProceduralDoNothing || behavior == kProceduralDoNothingAndCache))
            material->SetFlags(kProceduralFlagGenerateInPlayMode);
        QueueForPreparation(material);
        return;
    }
    // Change list before request queue, as in QueueInputChange; the opposite order in one place
    // could lock two threads against each other.
    Mutex::AutoLock changeLock(m_ChangeListMutex);
    Mutex::AutoLock queueLock(m_RequestQueueMutex);
    // One waiting request is enough, as later changes are added to it. A request being computed is
    // not looked for, so a new one can follow it.
    if (FindRequest(m_RequestQueue, material) != nullptr)
        return;
    if (SubstanceRequest* changes = FindRequest(m_ChangeList, material))
    {
        // The request moves with all its values: two changes followed by one rebuild are computed
        // once.
        m_ChangeList.remove(changes);
        m_RequestQueue.push_back(changes);
        return;
    }
    // Without changes the request carries no values and computes the material with those it has.
    SubstanceRequest* request = new SubstanceRequest();
    request->material = material;
    m_RequestQueue.push_back(request);
}

// Goes through a normal generation. The batch-end flag makes the worker apply the requested cache
// size and free the image inputs afterwards.
void SubstanceSystem::QueueClearCache(ProceduralMaterial* material)
{
    if (material == nullptr)
        return;
    material->SetFlags(kProceduralFlagBatchEnd);
    QueueForGeneration(material);
}

// Puts the value where the next computation will find it. A later value for the same name replaces
// the earlier one, so setting one input to 1 and then 2 before a rebuild computes with 2.
void SubstanceSystem::QueueInputChange(ProceduralMaterial* material, const core::string& name, const SubstanceValue& value)
{
    if (material == nullptr || material->HasFlags(kProceduralFlagBroken))
        return;
    if (material->GetKitHandle() == nullptr)
    {
        material->SetInputValue(name, value);
        return;
    }
    // Held to the end, so QueueForGeneration cannot move the request from one list to the other
    // between the two searches.
    Mutex::AutoLock changeLock(m_ChangeListMutex);
    {
        Mutex::AutoLock queueLock(m_RequestQueueMutex);
        if (SubstanceRequest* queued = FindRequest(m_RequestQueue, material))
        {
            queued->values[name] = value;
            return;
        }
    }
    if (SubstanceRequest* waiting = FindRequest(m_ChangeList, material))
    {
        waiting->values[name] = value;
        return;
    }
    Mutex::AutoLock pendingLock(m_PendingMutex);
    // The material has its handle but has not left the pending list yet, so its request is still
    // to come and will use the value set here.
    if (Contains(m_PendingMaterials, material))
    {
        material->SetInputValue(name, value);
        return;
    }
    // Waits in the change list until QueueForGeneration moves it on; the next Update drops it if
    // that does not happen.
    SubstanceRequest* request = new SubstanceRequest();
    request->material = material;
    request->values[name] = value;
    m_ChangeList.push_back(request);
}

void SubstanceSystem::RegisterAnimatedMaterial(ProceduralMaterial* material)
{
    if (material == nullptr || !material->HasFlags(kProceduralFlagAnimated))
        return;
    Mutex::AutoLock lock(m_AnimatedMutex);
    if (!Contains(m_AnimatedMaterials, material))
        m_AnimatedMaterials.push_back(material);
}

// Follows the path of a request, so one that moves on during the purge is met further along. The
// worker must not call this for the material it is computing: the wait would be for itself.
void SubstanceSystem::PurgeMaterial(ProceduralMaterial* material)
{
    {
        Mutex::AutoLock changeLock(m_ChangeListMutex);
        for (auto it = m_ChangeList.begin(); it != m_ChangeList.end();)
        {
            if ((*it)->material != material)
            {
                ++it;
                continue;
            }
            // Deletes the request, not the list node, so the iterator is still valid for the
            // erase.
            DeleteRequest(*it, true);
            it = m_ChangeList.erase(it);
        }
    }
    {
        Mutex::AutoLock queueLock(m_RequestQueueMutex);
        for (auto it = m_RequestQueue.begin(); it != m_RequestQueue.end();)
        {
            if ((*it)->material != material)
            {
                ++it;
                continue;
            }
            DeleteRequest(*it, true);
            it = m_RequestQueue.erase(it);
        }
    }
    // The worker may be computing this material or one linked with it.
    SubstanceHandleRecord* record = material->GetHandleRecord();
    for (;;)
    {
        bool busy = false;
        {
            // The lock is given up before the sleep, since the worker needs it to empty the slot.
            Mutex::AutoLock lock(m_CurrentMutex);
            if (m_CurrentRequest != nullptr)
            {
                ProceduralMaterial* current = m_CurrentRequest->material;
                busy = current == material || (record != nullptr && current->GetHandleRecord() == record);
            }
        }
        if (!busy)
            break;
        Thread::Sleep(0.001);
    }
    // Every finished request of the material goes, not only the first.
    Mutex::AutoLock finishedLock(m_FinishedMutex);
    for (auto it = m_FinishedList.begin(); it != m_FinishedList.end();)
    {
        if ((*it)->material != material)
        {
            ++it;
            continue;
        }
        DeleteRequest(*it, true);
        it = m_FinishedList.erase(it);
    }
}

// The material leaves the animated and pending lists before the purge; otherwise an animation step
// or a link could queue it again behind the purge. The flag at the end makes a second call do
// nothing.
void SubstanceSystem::RemoveMaterial(ProceduralMaterial* material)
{
    if (material == nullptr || material->HasFlags(kProceduralFlagRemoved))
        return;
    if (material->HasFlags(kProceduralFlagAnimated))
    {
        Mutex::AutoLock lock(m_AnimatedMutex);
        Remove(m_AnimatedMaterials, material);
    }
    {
        Mutex::AutoLock animatedLock(m_AnimatedMutex);
        // Waits for a link in progress. The order animated, preparation, pending is the same in
        // RemovePackage.
        Mutex::AutoLock preparationLock(m_PreparationMutex);
        Mutex::AutoLock pendingLock(m_PendingMutex);
        Remove(m_PendingMaterials, material);
    }
    PurgeMaterial(material);
    {
        Mutex::AutoLock lock(m_BudgetMutex);
        // ApplyGenerationBudget reads the owner's handle, so a removed material must not stay
        // there.
        if (m_BudgetOwner == material)
            m_BudgetOwner = nullptr;
    }
    material->SetFlags(kProceduralFlagRemoved);
}

// Results are keyed by texture, so requests that may refer to this one have to go. All requests of
// its material are dropped, but the material stays registered.
void SubstanceSystem::RemoveTextureMaterial(ProceduralTexture* texture)
{
    if (texture == nullptr)
        return;
    if (ProceduralMaterial* material = texture->GetProceduralMaterial())
    {
        if (!material->HasFlags(kProceduralFlagRemoved))
            PurgeMaterial(material);
    }
}

// Does for all materials of the package what RemoveMaterial does for one, in the same order, but
// sets no removed flag on them.
void SubstanceSystem::RemovePackage(SubstanceArchive* archive)
{
    auto ofArchive = [archive](ProceduralMaterial* material) { return material->GetPackage() == archive; };
    {
        Mutex::AutoLock animatedLock(m_AnimatedMutex);
        m_AnimatedMaterials.erase(std::remove_if(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), ofArchive), m_AnimatedMaterials.end());
        Mutex::AutoLock preparationLock(m_PreparationMutex);
        Mutex::AutoLock pendingLock(m_PendingMutex);
        m_PendingMaterials.erase(std::remove_if(m_PendingMaterials.begin(), m_PendingMaterials.end(), ofArchive), m_PendingMaterials.end());
    }
    // Takes one list with its mutex at a time, and the lock ends with each call, so none is held
    // during the wait below.
    auto purge = [&](Requests& list, Mutex& mutex) {
        Mutex::AutoLock lock(mutex);
        for (auto it = list.begin(); it != list.end();)
        {
            if (!ofArchive((*it)->material))
            {
                ++it;
                continue;
            }
            DeleteRequest(*it, true);
            it = list.erase(it);
        }
    };
    purge(m_ChangeList, m_ChangeListMutex);
    purge(m_RequestQueue, m_RequestQueueMutex);
    for (;;)
    {
        bool busy = false;
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            busy = m_CurrentRequest != nullptr && ofArchive(m_CurrentRequest->material);
        }
        if (!busy)
            break;
        Thread::Sleep(0.001);
    }
    purge(m_FinishedList, m_FinishedMutex);
    Mutex::AutoLock lock(m_BudgetMutex);
    if (m_BudgetOwner != nullptr && ofArchive(m_BudgetOwner))
        m_BudgetOwner = nullptr;
}

// Drops what has not begun. The current request runs on, and finished ones stay for Update.
void SubstanceSystem::StopQueuedComputations()
{
    Mutex::AutoLock lock(m_RequestQueueMutex);
    for (SubstanceRequest* request : m_RequestQueue)
        DeleteRequest(request, true);
    m_RequestQueue.clear();
}

// The priority changes at once: normal for 2 and 3, low otherwise. The core table follows with the
// next UpdateMemoryBudget.
void SubstanceSystem::SetProcessorUsage(int usage)
{
    m_ProcessorUsage.store(usage);
    m_Thread.SetPriority(usage == 2 || usage == 3 ? Thread::kNormalPriority : Thread::kLowPriority);
}

void SubstanceSystem::WakeWorker()
{
    int idle = 0;
    // Signals just on the step from 0 to 1. Ten updates during one batch add one signal at most,
    // so the semaphore does not pile up wake-ups.
    if (m_WakePending.compare_exchange_strong(idle, 1))
        m_Semaphore.Signal();
}

// Old changes are dropped before the animations run, so those made by UpdateAnimation survive this
// call. With stop set, finished results are still uploaded before the queue is emptied.
void SubstanceSystem::Update(bool stop)
{
    if (!IsIdle())
        WakeWorker();
    {
        // Changes no rebuild followed are dropped.
        Mutex::AutoLock lock(m_ChangeListMutex);
        for (SubstanceRequest* request : m_ChangeList)
            DeleteRequest(request, true);
        m_ChangeList.clear();
    }
    // The wait functions call Update in a loop. Animations could queue new requests each time and
    // keep the wait from ending.
    if (!m_Waiting.load() && !stop)
    {
        if (TimeManager* time = GetTimeManagerPtr())
        {
            const float now = (float)time->GetCurTime();
            Mutex::AutoLock lock(m_AnimatedMutex);
            const Materials animated = m_AnimatedMaterials;
            for (ProceduralMaterial* material : animated)
                material->UpdateAnimation(now);
        }
    }
    // The limit spreads many results over several updates; the rest stay in the list. The lock is
    // taken for each request and not held during the upload, so the worker can go on adding.
    for (int integrated = 0; integrated < kMaxIntegrationsPerUpdate;)
    {
        SubstanceRequest* request = nullptr;
        {
            Mutex::AutoLock lock(m_FinishedMutex);
            if (m_FinishedList.empty())
                break;
            request = m_FinishedList.front();
            m_FinishedList.pop_front();
        }
        Integrate(request);
        integrated++;
    }
    if (stop)
        StopQueuedComputations();
}

void SubstanceSystem::Integrate(SubstanceRequest* request)
{
    for (auto& entry : request->results)
    {
        // An entry without pixels has nothing to upload and leaves its texture as it is.
        if (entry.second.pixels != nullptr)
            entry.first->UploadOutput(entry.second);
    }
    DeleteRequest(request, true);
}

// The caller must take the request out of its list. With freeResults false the pixels are left to
// the caller as well.
void SubstanceSystem::DeleteRequest(SubstanceRequest* request, bool freeResults)
{
    if (request == nullptr)
        return;
    if (freeResults)
        SubstanceFreeResults(request->results);
    delete request;
}

// Takes no lock, like Contains and Remove below: the caller holds the mutex of the list.
SubstanceRequest* SubstanceSystem::FindRequest(Requests& requests, ProceduralMaterial* material)
{
    for (SubstanceRequest* request : requests)
    {
        if (request->material == material)
            return request;
    }
    return nullptr;
}

bool SubstanceSystem::Contains(const Materials& materials, ProceduralMaterial* material)
{
    return std::find(materials.begin(), materials.end(), material) != materials.end();
}

void SubstanceSystem::Remove(Materials& materials, ProceduralMaterial* material)
{
    materials.erase(std::remove(materials.begin(), materials.end(), material), materials.end());
}

// Locks one list at a time, so the answer can be out of date on return. Waiting changes count as
// work here, unlike in IsProcessing.
bool SubstanceSystem::IsIdle()
{
    {
        Mutex::AutoLock lock(m_PendingMutex);
        if (!m_PendingMaterials.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_ChangeListMutex);
        if (!m_ChangeList.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_RequestQueueMutex);
        if (!m_RequestQueue.empty())
            return false;
    }
    // In the order requests travel: the current one before the finished list.
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_CurrentRequest != nullptr)
            return false;
    }
    Mutex::AutoLock lock(m_FinishedMutex);
    return m_FinishedList.empty();
}

// Leaves out the change list: its requests are not computed until a generation is asked for, and a
// wait for them could last until Update drops them.
bool SubstanceSystem::IsProcessing(ProceduralMaterial* material)
{
    {
        Mutex::AutoLock lock(m_PendingMutex);
        if (Contains(m_PendingMaterials, material))
            return true;
    }
    {
        Mutex::AutoLock lock(m_RequestQueueMutex);
        if (FindRequest(m_RequestQueue, material) != nullptr)
            return true;
    }
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_CurrentRequest != nullptr && m_CurrentRequest->material == material)
            return true;
    }
    Mutex::AutoLock lock(m_FinishedMutex);
    return FindRequest(m_FinishedList, material) != nullptr;
}

bool SubstanceSystem::IsLoadBatchDone()
{
    // Read once, so all lists are compared with the same number even if a new batch starts
    // meanwhile. Materials of other batches do not hold up the answer.
    const int batch = m_LoadBatch.load();
    auto inBatch = [batch](const SubstanceRequest* request) { return request->material->GetLoadBatch() == batch; };
    {
        Mutex::AutoLock lock(m_PendingMutex);
        for (ProceduralMaterial* material : m_PendingMaterials)
        {
            if (material->GetLoadBatch() == batch)
                return false;
        }
    }
    for (auto list : { std::make_pair(&m_ChangeList, &m_ChangeListMutex), std::make_pair(&m_RequestQueue, &m_RequestQueueMutex) })
    {
        Mutex::AutoLock lock(*list.second);
        if (std::any_of(list.first->begin(), list.first->end(), inBatch))
            return false;
    }
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_CurrentRequest != nullptr && inBatch(m_CurrentRequest))
            return false;
    }
    Mutex::AutoLock lock(m_FinishedMutex);
    return std::none_of(m_FinishedList.begin(), m_FinishedList.end(), inBatch);
}

void SubstanceSystem::WaitForLoadBatch(LoadProgress* progress)
{
    // Keeps animations out of Update for the length of the wait.
    m_Waiting.store(true);
    size_t count = 0;
    {
        Mutex::AutoLock lock(m_PendingMutex);
        count = m_PendingMaterials.size();
    }
    if (progress != nullptr)
        progress->total += (float)count;
    while (!IsLoadBatchDone())
    {
        // Uploads are left to the main thread. A wait on another thread just polls and depends on
        // the main thread's updates to wake the worker and empty the finished list.
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        if (progress != nullptr)
        {
            size_t current = 0;
            {
                Mutex::AutoLock lock(m_PendingMutex);
                current = m_PendingMaterials.size();
            }
            // Advances by the drop since the last look: from 5 pending to 3 gives 2. If more were
            // added the step is 0, and the test keeps the unsigned difference from wrapping.
            LoadProgress::Advance(progress, count > current ? (float)(count - current) : 0.0f);
            count = current;
        }
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false);
}

// Returns at once for a material that is not being processed; the result is 0 in either case.
int SubstanceSystem::WaitForMaterial(ProceduralMaterial* material)
{
    m_Waiting.store(true);
    while (IsProcessing(material))
    {
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false);
    return 0;
}

// Sets the cores and memory of the material's handle. For a computation the budget comes from the
// current cache level, otherwise from the requested cache size. Without a handle nothing happens.
void SubstanceSystem::UpdateMemoryBudget(ProceduralMaterial* material, bool forComputation, bool raiseLevel)
{
    SubstanceKit::Handle* handle = material != nullptr ? material->GetKitHandle() : nullptr;
    if (handle == nullptr)
        return;
    SubstanceKit::ResourceRecord resources = {};
    const int cores = GetProcessorCount();
    // With 8 cores half is 4, and with 1 core the division gives 0, which is raised to 1. Usage 2
    // then gives entries 0 to 3 the value 9 and the rest 1; usage 1 does so for entry 0 alone, and
    // other values give 9 throughout.
    int half = cores < 1 ? 0 : cores / 2;
    half = half < 1 ? 1 : half;
    const int usage = m_ProcessorUsage.load();
    for (int i = 0; i < 32; i++)
        resources.cores[i] = ((usage == 2 && i >= half) || (usage == 1 && i > 0)) ? 1 : 9;
    if (raiseLevel)
        material->SetCacheLevel(material->GetCacheLevel() + 1);
    if (forComputation)
    {
        const uint32_t budget = SubstanceCacheBudget(material->GetCacheLevel());
        resources.memoryBudget = budget == 1 ? kSubstanceComputationBudget : budget;
    }
    else
        resources.memoryBudget = SubstanceCacheBudget(material->GetRequestedCacheSize());
    if (SubstanceKit::SetResources(handle, 0, &resources, nullptr, 0) != 0)
        ErrorStringObject("Failed to set substance memory budget", material->GetInstanceID());
    // A raised level comes from the memory-shortage callback, in the middle of a computation, so
    // no second Start is made then.
    if (!raiseLevel && SubstanceKit::Start(handle, 0) != 0)
        ErrorString("Failed to update substance memory budget");
}

// The current material is fetched before the budget lock, so the two mutexes are not nested. A
// former owner on another handle goes back to its requested size; one on the same handle is simply
// replaced.
void SubstanceSystem::ApplyGenerationBudget()
{
    ProceduralMaterial* current = GetCurrentMaterial();
    if (current == nullptr)
        return;
    Mutex::AutoLock lock(m_BudgetMutex);
    if (m_BudgetOwner != nullptr && m_BudgetOwner->GetKitHandle() != current->GetKitHandle())
        UpdateMemoryBudget(m_BudgetOwner, false, false);
    m_BudgetOwner = current;
    UpdateMemoryBudget(current, true, false);
}

// On true the request owns the pixels and frees them when it is deleted. On false nothing was
// stored and they stay with the caller.
bool SubstanceSystem::SetCurrentResults(const SubstanceResults& results)
{
    Mutex::AutoLock lock(m_CurrentMutex);
    if (m_CurrentRequest == nullptr)
        return false;
    m_CurrentRequest->results = results;
    return true;
}

void SubstanceSystem::ClearOutputMap()
{
    m_OutputMap.clear();
}

// The map has no lock, so it must be filled on the worker before the kit completes the outputs. A
// UID mapped twice leads to the later texture.
void SubstanceSystem::MapOutput(uint32_t uid, ProceduralTexture* texture)
{
    m_OutputMap[uid] = texture;
}

// The pointer is used after the lock is gone. That holds during a computation, because
// PurgeMaterial waits until the slot is empty.
ProceduralMaterial* SubstanceSystem::GetCurrentMaterial()
{
    Mutex::AutoLock lock(m_CurrentMutex);
    return m_CurrentRequest != nullptr ? m_CurrentRequest->material : nullptr;
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    // Alignment is at least 16: a request for 8 gets 16, one for 32 keeps 32. The label must match
    // the one in OnFree and SubstanceFreeResults.
    void* memory = AllocateWithLabel(size, alignment < 16 ? 16 : alignment, kMemSubstance, 0, "", __LINE__);
    if (memory == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void* memory)
{
    FreeWithLabel(memory, kMemSubstance);
}

void SubstanceSystem::OnInputImage(SubstanceKit::Handle*, void*, unsigned inputIndex, unsigned, void* request)
{
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterial* material = system != nullptr ? system->GetCurrentMaterial() : nullptr;
    if (material != nullptr && request != nullptr)
        material->ApplyTextureInput(inputIndex, *static_cast<const SubstanceImageRequest*>(request));
}

void* SubstanceSystem::OnEchoCallback(void* pointer, unsigned)
{
    return pointer;
}

// Raises the cache level by one step for each shortage and sets the larger level's budget, until
// kNoLimitIndex is reached.
void SubstanceSystem::OnMemoryShortage()
{
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterial* material = system != nullptr ? system->GetCurrentMaterial() : nullptr;
    if (material != nullptr && material->GetCacheLevel() != kNoLimitIndex)
        system->UpdateMemoryBudget(material, true, true);
}

void SubstanceSystem::OnOutputCompleted(SubstanceKit::Handle* handle, unsigned outputIndex)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    SubstanceKit::OutputDesc description = {};
    if (SubstanceKit::DescribeOutput(handle, outputIndex, &description) != 0)
        return;
    // Outputs nobody mapped for this computation are passed over without a message.
    auto found = system->m_OutputMap.find(description.uid);
    if (found == system->m_OutputMap.end())
        return;
    ProceduralTexture* texture = found->second;
    // The texture's UID can differ from the one it was mapped under, and the pixels would then be
    // for another output.
    if (texture->GetOutputUID() != description.uid)
    {
        core::string message;
        FormatString(message, "Received Substance output %08x with no associated texture", description.uid);
        WarningString(message);
        return;
    }
    Mutex::AutoLock lock(system->m_CurrentMutex);
    SubstanceRequest* request = system->m_CurrentRequest;
    if (request == nullptr)
        return;
    SubstanceTextureBuffer buffer = {};
    if (SubstanceKit::GetOutputs(handle, SubstanceKit::kOutputsByUID, description.uid, 1, &buffer) != 0)
    {
        ErrorStringObject("Failed to retrieve substance texture data", request->material->GetInstanceID());
        return;
    }
    // Reached after the pixels were fetched, so a failure leaves an earlier result in place. A new
    // entry starts with null pixels; an output completed twice has its first pixels freed before
    // the new ones replace them.
    SubstanceTextureBuffer& entry = request->results[texture];
    FreeWithLabel(entry.pixels, kMemSubstance);
    entry = buffer;
}
