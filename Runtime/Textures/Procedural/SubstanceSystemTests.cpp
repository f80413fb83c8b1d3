// The procedural-texture system: its kit context, its queues and the worker, the per-frame
// integration and the removal of materials the worker may be using.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/LoadingProgress.h"
#include "Runtime/Textures/Procedural/ProceduralTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Holds the worker inside the kit's Start until released; only the first call waits.
    struct SystemTestGate
    {
        // Cleared by the first Start that reaches the hook, so later generations pass straight
        // through even while the gate is still closed.
        std::atomic<bool> armed{ true };
        // Set by the thread inside Start. Tests wait for it before queuing more work, because only
        // then is it certain which request is current and which are still queued.
        std::atomic<bool> entered{ false };
        std::atomic<bool> open{ false };
    };

    // Runs on the thread that calls Start and polls until the test opens the gate. A test that
    // sets this hook has to open the gate itself, or that Start never returns.
    void SystemTestHoldStart(SubstanceKit::Handle*, void* data)
    {
        SystemTestGate& gate = *static_cast<SystemTestGate*>(data);
        // The exchange reads and clears the flag in one step, so exactly one caller can find it
        // set.
        if (!gate.armed.exchange(false))
            return;
        gate.entered.store(true);
        while (!gate.open.load())
            Thread::Sleep(0.001);
    }

    // Bounded polling: after 20000 sleeps it gives up, so a broken worker makes the test fail
    // instead of hang.
    template<class Condition>
    bool SystemTestWaitFor(Condition condition)
    {
        for (int i = 0; i < 20000 && !condition(); i++)
            Thread::Sleep(0.001);
        // Asked once more after the loop, so a condition that came true during the last sleep
        // still counts.
        return condition();
    }

    class SubstanceSystemTest : public ProceduralTest
    {
    protected:
        // Returns a material that has been through its first generation, which leaves one upload
        // on its output. Uses EXPECT because a fatal assertion cannot be used in a function that
        // returns a value.
        ProceduralMaterial* LinkedMaterial(const char* name = "Bricks")
        {
            // Created once and then shared, so materials made in one test come from the same
            // package unless the test set its own beforehand.
            if (m_Package == nullptr)
                m_Package = MakePackage();
            ProceduralTexture* output = MakeOutput(20, 1, name);
            ProceduralMaterial* material = MakeMaterial(m_Package, { output }, PackageInputs(), kProceduralGenerate, name);
            EXPECT_TRUE(LoadAndGenerate(material));
            return material;
        }
        // Only sets the input. On a linked material the new value reaches a generation only if
        // RebuildTextures follows before the next Update.
        static void SetTint(ProceduralMaterial* material, float r, float g, float b, float a)
        {
            const float tint[4] = { r, g, b, a };
            material->SetProceduralVector("tint", tint);
        }
        static ProceduralTexture* OutputOf(ProceduralMaterial* material) { return material->GetTextures()[0]; }
        int GeneratedCount(const std::vector<ProceduralMaterial*>& materials)
        {
            int count = 0;
            // The first upload comes from LinkedMaterial, so a material counts from its second
            // upload on, when its rebuild has been integrated.
            for (ProceduralMaterial* material : materials)
                count += UploadsOf(OutputOf(material)->GetTextureID()).size() >= 2 ? 1 : 0;
            return count;
        }

        SubstanceArchive* m_Package = nullptr;
        // A member and not a local, because the worker keeps using the gate through the hook's
        // data pointer while the test body runs.
        SystemTestGate m_Gate;
    };
}

TEST_F(SubstanceSystemTest, TheContextGetsItsCallbacksInOrderAndTheWorkerItsName)
{
    // The existing system goes first and the log is cleared after that, so the log holds nothing
    // but the calls of the new creation.
    DestroySubstanceSystem();
    EXPECT_EQ(nullptr, GetSubstanceLoadHooks().update);
    SubstanceKit::ClearCallLog();
    CreateSubstanceSystem();
    // Position 0 requires the log to begin with this exact sequence: a missing, extra or reordered
    // call before its end fails the test.
    EXPECT_EQ(0u, KitLog().find("CreateContext\nSetCallback 5\nSetCallback 6\nSetCallback 9\nSetCallback 10\nSetCallback 3\nSetCallback 2\n")) << KitLog();
    EXPECT_NE(nullptr, GetSubstanceLoadHooks().update);
    EXPECT_EQ(1, GetSubstanceSystem()->GetProcessorUsage());
}

TEST_F(SubstanceSystemTest, ARequestQueuedTwiceStaysOneWithTheLatestValuePerName)
{
    ProceduralMaterial* material = LinkedMaterial();
    SubstanceSystem& system = *GetSubstanceSystem();
    SetTint(material, 1, 0, 0, 1);
    material->RebuildTextures();
    // The first request still waits in the queue, so green replaces red inside it, and the grey
    // value joins it under its own name.
    SetTint(material, 0, 1, 0, 1);
    material->SetProceduralFloat("grey", 0.5f);
    material->RebuildTextures();
    EXPECT_TRUE(system.IsProcessing(material));
    SubstanceKit::ClearCallLog();
    system.WaitForMaterial(material);
    EXPECT_EQ(1, CountLines(KitLog(), "Start 1")) << KitLog();
    // Four RGBA pixels, 16 bytes, all pure green: nothing of the red value that was queued first
    // is left.
    EXPECT_EQ((std::vector<uint8_t>{ 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255 }), LastPixelsOf(OutputOf(material)));
    EXPECT_FLOAT_EQ(0.5f, material->GetProceduralFloat("grey"));
}

TEST_F(SubstanceSystemTest, AChangeWithoutARebuildBeforeTheNextUpdateIsLost)
{
    ProceduralMaterial* material = LinkedMaterial();
    SubstanceSystem& system = *GetSubstanceSystem();
    const size_t uploads = UploadsOf(OutputOf(material)->GetTextureID()).size();
    SetTint(material, 1, 0, 0, 1);
    EXPECT_FALSE(system.IsIdle()) << "the change waits";
    // No request has taken the change over, so this Update discards it and the system becomes
    // idle.
    system.Update(false);
    EXPECT_TRUE(system.IsIdle());
    material->RebuildTextures();
    system.WaitForMaterial(material);
    float tint[4];
    material->GetProceduralVector("tint", tint);
    // The getter still returns the old 0, since a linked material's value changes with the
    // integration of its request and not when it is set.
    EXPECT_EQ(0.0f, tint[0]);
    EXPECT_EQ(uploads, UploadsOf(OutputOf(material)->GetTextureID()).size()) << "nothing changed, nothing integrated";

    // The same calls as before but without an Update in between: the rebuild moves the waiting
    // change into a request, and red arrives.
    SetTint(material, 1, 0, 0, 1);
    material->RebuildTextures();
    system.WaitForMaterial(material);
    EXPECT_EQ(255, LastPixelsOf(OutputOf(material))[0]);
}

TEST_F(SubstanceSystemTest, AnOutputOfAnotherTextureIsReportedAndAnUnmappedOneIgnored)
{
    ProceduralMaterial* material = LinkedMaterial();
    SubstanceSystem& system = *GetSubstanceSystem();
    ProceduralTexture* other = MakeOutput(21, 1, "Other");
    // A kit handle of our own on the system's context: its callbacks are the system's.
    SubstanceKit::LinkerContext* linkerContext = nullptr;
    SubstanceKit::LinkerHandle* linker = nullptr;
    SubstanceKit::Handle* handle = nullptr;
    const void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(0, SubstanceKit::LinkerContextCreate(&linkerContext, 0x10001, 19));
    ASSERT_EQ(0, SubstanceKit::LinkerHandleCreate(&linker, linkerContext));
    ASSERT_EQ(0, SubstanceKit::LinkerHandlePushAssemblyMemory(linker, ProceduralTestPackage(), std::strlen(ProceduralTestPackage())));
    ASSERT_EQ(0, SubstanceKit::LinkerHandleLink(linker, &data, &size));
    ASSERT_EQ(0, SubstanceKit::HandleInit(&handle, system.GetContext(), data, size, 0));
    system.ClearOutputMap();
    // The mismatch is deliberate: output 20 is mapped to a texture made for output 21, while
    // output 21 gets no entry at all.
    system.MapOutput(20, other);
    const uint32_t outputs[2] = { 20, 21 };
    ASSERT_EQ(0, SubstanceKit::PushOutputs(handle, 2, outputs, 2, 0));
    {
        LogEntryCapture log;
        // Called on the test's own thread, with the system's callbacks reporting into the capture
        // before the log is checked.
        ASSERT_EQ(0, SubstanceKit::Start(handle, 0));
        // Exactly one entry for two computed outputs: the unmapped output 21 has to stay silent.
        ASSERT_EQ(1u, log.Size()) << log.Describe();
        // Output ids are logged as eight hexadecimal digits, so 20 appears as 00000014.
        EXPECT_EQ(1, log.Count("Received Substance output 00000014 with no associated texture", kLogModeWarning)) << log.Describe();
    }
    // The map holds plain texture pointers, so the entry made here must not stay for later
    // generations.
    system.ClearOutputMap();
    // Released in the reverse order of creation: the handle was initialised from data that the
    // linker's link returned, so it goes before the linker.
    SubstanceKit::ReleaseHandle(handle);
    SubstanceKit::LinkerHandleRelease(linker);
    SubstanceKit::LinkerContextRelease(linkerContext);
    EXPECT_EQ(ProceduralTexture::kStateNothing, other->GetState());
    (void)material;
}

TEST_F(SubstanceSystemTest, ProcessorUsageChoosesTheCoresOfTheBudget)
{
    ProceduralMaterial* material = LinkedMaterial();
    SubstanceSystem& system = *GetSubstanceSystem();
    struct Case
    {
        int cores, usage;
        const char* codes;
    };
    // The number of leading 9s is the number of cores in use. Half is rounded down but never below
    // one: 4 cores give 2, 3 cores give 1, and a single core still gives 1.
    const Case cases[] = { { 4, 1, "9111" }, { 4, 2, "9911" }, { 4, 0, "9999" }, { 4, 3, "9999" }, { 1, 2, "9111" }, { 3, 2, "9111" } };
    for (const Case& c : cases)
    {
        SetProcessorCountForTesting(c.cores);
        system.SetProcessorUsage(c.usage);
        SubstanceKit::ClearCallLog();
        // Outside a computation the memory budget is 1 byte whatever the cores, hence the 1 in
        // front of the codes.
        system.UpdateMemoryBudget(material, false, false);
        EXPECT_EQ(1, CountLines(KitLog(), std::string("SetResources 1 ") + c.codes)) << c.cores << " cores, usage " << c.usage << "\n" << KitLog();
    }
    // For a computation the cache level's budget applies, 1 byte becoming 64 MiB.
    system.SetProcessorUsage(0);
    SubstanceKit::ClearCallLog();
    system.UpdateMemoryBudget(material, true, false);
    // The last case left the processor count at 3, yet all four codes are 9: usage 0 does not
    // limit the codes to the count. 67108864 is 64 * 1024 * 1024.
    EXPECT_EQ(1, CountLines(KitLog(), "SetResources 67108864 9999")) << KitLog();
    material->SetCacheLevel(7);
    SubstanceKit::ClearCallLog();
    // The last argument raises the cache level by one step, 7 to 8, before the budget is sent.
    system.UpdateMemoryBudget(material, true, true);
    EXPECT_EQ(8, material->GetCacheLevel());
    EXPECT_EQ(1, CountLines(KitLog(), "SetResources 67108864 9999")) << KitLog();
    EXPECT_EQ(0, CountLines(KitLog(), "Start 0")) << "raising the level starts nothing";
}

TEST_F(SubstanceSystemTest, OneUpdateIntegratesAtMostFortyOneRequests)
{
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 45; i++)
        materials.push_back(LinkedMaterial());
    SubstanceSystem& system = *GetSubstanceSystem();
    for (ProceduralMaterial* material : materials)
    {
        SetTint(material, 0, 0, 1, 1);
        material->RebuildTextures();
    }
    // Set only after all 45 first generations are over; otherwise one of those would use up the
    // gate's single hold.
    SubstanceKit::SetStartHook(&SystemTestHoldStart, &m_Gate);
    // The worker takes the first batch of 40 and is held at once: nothing is finished yet.
    system.Update(false);
    ASSERT_TRUE(SystemTestWaitFor([&] { return m_Gate.entered.load(); }));
    EXPECT_EQ(0, GeneratedCount(materials));
    m_Gate.open.store(true);
    // The worker has finished its batch of 40, so 40 results wait for integration and 5 requests
    // are still queued.
    ASSERT_TRUE(SystemTestWaitFor([&] { return !system.IsWakePending(); }));
    // While the next Update integrates, the worker finishes the other five.
    bool waited = false;
    // Called from inside the integration. Blocking the first upload gives the worker time to add
    // its five results to the list this same Update is emptying.
    m_Device.onUpload2D = [&] {
        if (waited)
            return;
        waited = true;
        // Five starts alone would not do, since the last one could still be running; the cleared
        // wake flag shows that the batch is complete.
        SystemTestWaitFor([&] { return CountLines(KitLog(), "Start 1") >= 5 && !system.IsWakePending(); });
    };
    // Must come before the Update that wakes the worker, so that the starts counted in the upload
    // hook are those of the second batch only.
    SubstanceKit::ClearCallLog();
    system.Update(false);
    EXPECT_TRUE(waited);
    // All 45 results are ready, but the limit stops the loop after 41: the 40 of the first batch
    // and one of the second. The other 4 need the next Update.
    EXPECT_EQ(41, GeneratedCount(materials));
    m_Device.onUpload2D = nullptr;
    system.Update(false);
    EXPECT_EQ(45, GeneratedCount(materials));
}

TEST_F(SubstanceSystemTest, UpdateWithTheStopFlagEmptiesTheQueue)
{
    ProceduralMaterial* first = LinkedMaterial("First");
    ProceduralMaterial* second = LinkedMaterial("Second");
    SubstanceSystem& system = *GetSubstanceSystem();
    SubstanceKit::SetStartHook(&SystemTestHoldStart, &m_Gate);
    SetTint(first, 1, 0, 0, 1);
    first->RebuildTextures();
    system.Update(false);
    // Ensures that the first request has left the queue, so the stopping Update can reach only the
    // second one.
    ASSERT_TRUE(SystemTestWaitFor([&] { return m_Gate.entered.load(); }));
    SetTint(second, 1, 0, 0, 1);
    second->RebuildTextures();
    EXPECT_TRUE(system.IsProcessing(second));
    // The queue is emptied, but the request the worker is already computing is kept and integrated
    // later.
    system.Update(true);
    EXPECT_FALSE(system.IsProcessing(second));
    m_Gate.open.store(true);
    system.WaitForMaterial(first);
    EXPECT_EQ(255, LastPixelsOf(OutputOf(first))[0]);
    float tint[4];
    second->GetProceduralVector("tint", tint);
    EXPECT_EQ(0.0f, tint[0]) << "its change went with its request";
    // The only upload is the one from LinkedMaterial.
    EXPECT_EQ(1u, UploadsOf(OutputOf(second)->GetTextureID()).size());
}

TEST_F(SubstanceSystemTest, RemovingAMaterialWaitsWhileTheWorkerComputesOneSharingItsHandle)
{
    m_Package = MakePackage();
    ProceduralMaterial* first = MakeMaterial(m_Package, { MakeOutput(20, 1, "A") }, PackageInputs(), kProceduralGenerate, "First");
    ProceduralMaterial* second = MakeMaterial(m_Package, { MakeOutput(20, 1, "B") }, PackageInputs(), kProceduralGenerate, "Second");
    // Both are awakened before either is waited for, which lets them be linked together and share
    // a handle record. LinkedMaterial would finish one before starting the other.
    first->AwakeFromLoad(kAwakeLoadedOnMainThread);
    second->AwakeFromLoad(kAwakeLoadedOnMainThread);
    SubstanceSystem& system = *GetSubstanceSystem();
    system.WaitForMaterial(first);
    system.WaitForMaterial(second);
    ASSERT_NE(nullptr, first->GetHandleRecord());
    ASSERT_EQ(first->GetHandleRecord(), second->GetHandleRecord()) << "linked in one batch";

    SubstanceKit::SetStartHook(&SystemTestHoldStart, &m_Gate);
    SetTint(first, 1, 0, 0, 1);
    first->RebuildTextures();
    system.Update(false);
    ASSERT_TRUE(SystemTestWaitFor([&] { return m_Gate.entered.load(); }));
    std::atomic<bool> released(false);
    // The removal below blocks this thread, so another one has to open the gate.
    std::thread opener([&] {
        Thread::Sleep(0.05);
        // Set before the gate opens: once the worker can go on, the flag is already true, so a
        // removal that waited correctly cannot see it false.
        released.store(true);
        m_Gate.open.store(true);
    });
    DestroySingleObject(second);
    EXPECT_TRUE(released.load()) << "the removal returned while the worker still used the handle";
    // Joined before the test ends, because the thread refers to the local flag and an unjoined
    // std::thread terminates the program when destroyed.
    opener.join();
    system.WaitForMaterial(first);
    EXPECT_EQ(255, LastPixelsOf(OutputOf(first))[0]);
}

TEST_F(SubstanceSystemTest, RemovingAMaterialDropsAllItsFinishedRequests)
{
    ProceduralMaterial* material = LinkedMaterial();
    // Fetched now because the material no longer exists when the uploads are compared.
    ProceduralTexture* output = OutputOf(material);
    SubstanceSystem& system = *GetSubstanceSystem();
    SubstanceKit::SetStartHook(&SystemTestHoldStart, &m_Gate);
    SetTint(material, 1, 0, 0, 1);
    material->RebuildTextures();
    system.Update(false);
    ASSERT_TRUE(SystemTestWaitFor([&] { return m_Gate.entered.load(); }));
    SetTint(material, 0, 1, 0, 1);
    // The first request is already being computed, so this makes a second one instead of merging
    // with it.
    material->RebuildTextures();
    m_Gate.open.store(true);
    // The worker takes the second request within the same wake-up, so both are finished without
    // another Update.
    ASSERT_TRUE(SystemTestWaitFor([&] { return !system.IsWakePending(); }));
    ASSERT_TRUE(system.IsProcessing(material)) << "two requests wait for integration";
    const size_t uploads = UploadsOf(output->GetTextureID()).size();
    DestroySingleObject(material);
    // A request left in the finished list would be integrated here, for a material that is gone,
    // and would show up as a further upload.
    system.Update(false);
    EXPECT_EQ(uploads, UploadsOf(output->GetTextureID()).size());
    EXPECT_TRUE(system.IsIdle());
}

TEST_F(SubstanceSystemTest, WaitingForTheLoadBatchCountsPreparedMaterials)
{
    SubstanceSystem& system = *GetSubstanceSystem();
    // Done before the materials are made, as they take over the batch number current at that
    // moment.
    system.IncrementLoadBatch();
    m_Package = MakePackage();
    ProceduralMaterial* first = MakeMaterial(m_Package, { MakeOutput(20) }, PackageInputs());
    ProceduralMaterial* second = MakeMaterial(m_Package, { MakeOutput(20) }, PackageInputs());
    EXPECT_EQ(system.GetLoadBatch(), first->GetLoadBatch());
    // Making the materials is not enough to hold up the batch; they count once
    // AwakeOnLoadingThread has queued them.
    EXPECT_TRUE(system.IsLoadBatchDone());
    first->AwakeOnLoadingThread();
    second->AwakeOnLoadingThread();
    EXPECT_FALSE(system.IsLoadBatchDone());
    float published = 0.0f;
    LoadProgress progress(&published, 0.5f, 2.0f);
    system.WaitForLoadBatch(&progress);
    EXPECT_TRUE(system.IsLoadBatchDone());
    EXPECT_FLOAT_EQ(4.0f, progress.total);
    EXPECT_FLOAT_EQ(2.0f, progress.done);
    // The two materials raise the total from 2 to 4, and both are done: 2 / 4 of the 0.5 share is
    // 0.25.
    EXPECT_FLOAT_EQ(0.25f, published);
    EXPECT_NE(nullptr, first->GetKitHandle());
    EXPECT_NE(nullptr, second->GetKitHandle());
}

TEST_F(SubstanceSystemTest, AChangeBeforeTheLinkAppliesAtOnceAndReachesTheFirstGeneration)
{
    ProceduralMaterial* busy = LinkedMaterial("Busy");
    SubstanceSystem& system = *GetSubstanceSystem();
    SubstanceKit::SetStartHook(&SystemTestHoldStart, &m_Gate);
    SetTint(busy, 0, 1, 0, 1);
    busy->RebuildTextures();
    system.Update(false);
    ASSERT_TRUE(SystemTestWaitFor([&] { return m_Gate.entered.load(); }));

    // The worker is held: the new material waits to be linked.
    ProceduralMaterial* waiting = MakeMaterial(m_Package, { MakeOutput(20, 1, "Waiting") }, PackageInputs(), kProceduralGenerate, "Waiting");
    waiting->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // Waiting for a link already counts as processing, although there is neither a kit handle nor
    // a request.
    ASSERT_TRUE(system.IsProcessing(waiting));
    ASSERT_EQ(nullptr, waiting->GetKitHandle());
    SetTint(waiting, 1, 0, 0, 1);
    float tint[4];
    waiting->GetProceduralVector("tint", tint);
    EXPECT_EQ(1.0f, tint[0]) << "no request exists to carry it";
    system.Update(false);
    waiting->GetProceduralVector("tint", tint);
    EXPECT_EQ(1.0f, tint[0]) << "an applied value is not a change the next Update drops";

    m_Gate.open.store(true);
    system.WaitForMaterial(busy);
    system.WaitForMaterial(waiting);
    const std::vector<uint8_t> pixels = LastPixelsOf(OutputOf(waiting));
    // Fatal, because the next line reads four bytes from the start of the vector.
    ASSERT_EQ(16u, pixels.size());
    EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 0, 255 }), std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4));
    EXPECT_EQ(255, LastPixelsOf(OutputOf(busy))[1]);
}

TEST_F(SubstanceSystemTest, AnimatedMaterialsTakeTheGameTimeOnlyFromAnUpdateThatGoesOn)
{
    const char kAnimated[] = "kitpackage 1\n"
                             "graph Bricks\n"
                             "input 10 3 tint\n"
                             "input 15 0 $time\n"
                             "output 20 2 2 color 10\n";
    m_Package = MakePackage(kAnimated);
    ProceduralMaterial* material =
        MakeMaterial(m_Package, { MakeOutput(20) }, { MakeInput("tint", 3, 10, { 20 }), MakeInput("$time", 0, 15, { 20 }) });
    material->SetFlags(kProceduralFlagAnimated);
    TimeManager* time = Create<TimeManager>();
    SetTimeManager(time);
    struct Restore
    {
        // Runs on every exit, also when a failed ASSERT leaves the test early, so the global
        // pointer does not outlast the test.
        ~Restore() { SetTimeManager(nullptr); }
    } restore;
    time->SetTime(2.0);
    SubstanceSystem& system = *GetSubstanceSystem();
    // The wait of the first generation sets the waiting flag: its Updates animate nothing.
    ASSERT_TRUE(LoadAndGenerate(material));
    // Still 0 although the game time was already 2 during the whole first generation.
    EXPECT_EQ(0.0f, material->GetProceduralFloat("$time"));
    EXPECT_FALSE(system.IsProcessing(material));

    system.Update(true);
    EXPECT_FALSE(system.IsProcessing(material)) << "a stopping Update does not animate";
    system.Update(false);
    EXPECT_TRUE(system.IsProcessing(material)) << "the time change comes with a rebuild";
    system.WaitForMaterial(material);
    EXPECT_FLOAT_EQ(2.0f, material->GetProceduralFloat("$time"));

    // Within the update rate nothing is sent.
    time->SetTime(2.01);
    system.Update(false);
    // Only 0.01 has passed since the time value last sent, too little for another rebuild.
    EXPECT_FALSE(system.IsProcessing(material));
}
